// Thread identity: THREADID(). The program's first thread that asks is 1, every other thread gets the
// next number the first time it asks (threads started by Thread get theirs at start).
#pragma once

namespace xpp {

int threadId();

// Takes the next thread number for a thread about to start (Thread::start).
int reserveThreadId();
// Gives the calling thread the number `id` from reserveThreadId(). REQUIRES: the thread has not asked
// threadId() yet.
void adoptThreadId(int id);

}  // namespace xpp
