// Thread identity: THREADID(). The program's first thread that asks is 1, every other thread gets the
// next number the first time it asks (threads started by Thread get theirs at start).
#pragma once

namespace xpp {

int threadId();

}  // namespace xpp
