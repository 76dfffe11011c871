// A test switch of the order files: while it is set, NTX and CDX files pause after every write of their
// bytes, holding whatever lock they hold, so that a test can meet a writer halfway through a change from
// another process. Off (no pause, one relaxed load per write) unless a test sets it.
#pragma once

#include <chrono>

namespace xpp {

// Program-wide. Zero (the default) turns the pauses off.
void setOrderWritePauseForTesting(std::chrono::microseconds pause);
// Called by the order files after each write.
void pauseAfterOrderWrite();

}  // namespace xpp
