// The project-ID counter: LASTID of SETTINGS record 1.
#pragma once

#include <string>

namespace zy {

// Hands out the next project ID: LASTID + 1 (an empty text or one that is no number counts as 0) as a whole
// number right-aligned in ten characters, stored into LASTID under the lock of record 1, which is released
// and committed. A refused lock is tried again after a pause of a tenth of a second on the program's clock
// (app_clock.h); after the 101st refusal the time of day ("hh:mm:ss") comes back and LASTID is unchanged.
// A SETTINGS table without records gets its record 1 appended first (refused: the time of day as well).
// REQUIRES: SETTINGS open in the calling thread (else the "unknown alias" run-time error). Leaves SETTINGS on
// record 1 and the current area as it was.
std::string NewID();

}  // namespace zy
