// A process that shares the calling process's memory and none of its descriptors. The system may drop a
// killed process's memory, and with it the files that memory maps, a while after the process was reaped,
// on its own workers; a memory sharer keeps it for as long as a test needs, so that what outlives a killed
// process through its maps is seen every time.
#pragma once

namespace zytest {

// Starts the sharer from the calling process (a child of the test, which it outlives when that child is
// killed). It holds no descriptor once this returns, and ends by itself after `limitSeconds`. Answers its
// process id, or -1 when it cannot be started. End it with kill(pid, SIGKILL).
int startMemorySharer(int limitSeconds = 60);

}  // namespace zytest
