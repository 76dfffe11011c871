#include "support/memory_sharer.h"

#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>

namespace zytest {

namespace {

struct SharerStart {
    int limitSeconds = 0;
    std::atomic<bool> closed{false};
};

// Runs in the sharer, on its own stack in the shared memory. Only system calls: the sharer has no thread
// of the C library's own.
int sharerMain(void* arg) {
    auto* start = static_cast<SharerStart*>(arg);
    if (::syscall(SYS_close_range, 0u, UINT_MAX, 0u) != 0)
        for (long fd = 0; fd < 65536; ++fd) ::syscall(SYS_close, fd);
    ::alarm(unsigned(start->limitSeconds));
    start->closed.store(true);
    for (;;) ::pause();
}

}  // namespace

int startMemorySharer(int limitSeconds) {
    // Both live in the memory the sharer keeps: it never gives them back.
    static SharerStart start;
    alignas(16) static char stack[64 * 1024];
    start.limitSeconds = limitSeconds;
    start.closed.store(false);
    const int pid = ::clone(sharerMain, stack + sizeof stack, CLONE_VM | SIGCHLD, &start);
    if (pid < 0) return -1;
    // Its descriptors are gone before the caller goes on (a sharer that does not get there is no use).
    for (int i = 0; !start.closed.load(); ++i) {
        if (i == 100000) {
            ::kill(pid, SIGKILL);
            return -1;
        }
        ::usleep(100);
    }
    return pid;
}

}  // namespace zytest
