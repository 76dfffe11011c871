// The end of a child process as a descriptor (pidfd) that turns readable when the child ends, so that a wait
// for it sleeps until then instead of asking again in rounds. Closed when the object goes.
#pragma once

#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace zytest {

class ChildEnd {
  public:
    explicit ChildEnd(pid_t pid) : fd_(pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1) {}
    ~ChildEnd() {
        if (fd_ >= 0) ::close(fd_);
    }
    ChildEnd(const ChildEnd&) = delete;
    ChildEnd& operator=(const ChildEnd&) = delete;

    // -1 when the kernel has no pidfd for it (then the caller asks in rounds).
    int fd() const { return fd_; }
    // Sleeps until the child ends or `ms` pass; false when the kernel gave no descriptor (nothing was
    // waited).
    bool waitMs(int ms) const {
        if (fd_ < 0) return false;
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, ms);
        return true;
    }

  private:
    int fd_;
};

}  // namespace zytest
