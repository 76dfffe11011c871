#include "platform/sys/share_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <initializer_list>

namespace xpp {

namespace {
// Reserved offsets far past any data. Each open holds a shared lock on the markers of what it does and
// denies; a gate byte, held exclusively while an open checks and takes its markers, makes that one step.
constexpr off_t kBase = 0x5A59000000000000LL;
constexpr off_t kGate = kBase;
constexpr off_t kReadAccess = kBase + 1;
constexpr off_t kWriteAccess = kBase + 2;
constexpr off_t kDenyRead = kBase + 3;
constexpr off_t kDenyWrite = kBase + 4;

struct flock lockAt(off_t at, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return fl;
}

// True when another open description holds any lock on byte `at`.
bool held(int fd, off_t at) {
    struct flock fl = lockAt(at, F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

bool hold(int fd, off_t at, short type, int cmd = F_OFD_SETLK) {
    struct flock fl = lockAt(at, type);
    while (::fcntl(fd, cmd, &fl) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// The gate is taken when the descriptor can write; a read-only descriptor (a file this process may not
// write) checks without it.
class Gate {
  public:
    explicit Gate(int fd, bool canWrite)
        : fd_(fd), taken_(canWrite && hold(fd, kGate, F_WRLCK, F_OFD_SETLKW)) {}
    ~Gate() {
        if (taken_) hold(fd_, kGate, F_UNLCK);
    }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

  private:
    int fd_;
    bool taken_;
};
}  // namespace

bool acquireShareLocks(int fd, const ShareMode& mode) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    const int access = flags & O_ACCMODE;
    Gate gate(fd, access != O_RDONLY);
    if ((mode.read && held(fd, kDenyRead)) || (mode.write && held(fd, kDenyWrite)) ||
        (mode.denyRead && held(fd, kReadAccess)) || (mode.denyWrite && held(fd, kWriteAccess))) {
        errno = EAGAIN;
        return false;
    }
    // Shared locks need a descriptor that can read; one opened write-only has checked only.
    if (access == O_WRONLY) return true;
    const struct {
        bool want;
        off_t at;
    } markers[] = {{mode.read, kReadAccess},
                   {mode.write, kWriteAccess},
                   {mode.denyRead, kDenyRead},
                   {mode.denyWrite, kDenyWrite}};
    for (const auto& m : markers) {
        if (m.want && !hold(fd, m.at, F_RDLCK)) {
            int e = errno;
            struct flock all = lockAt(kReadAccess, F_UNLCK);
            all.l_len = 4;
            ::fcntl(fd, F_OFD_SETLK, &all);
            errno = e;
            return false;
        }
    }
    return true;
}

bool shareLocksHeld(int fd) {
    for (off_t at : {kReadAccess, kWriteAccess, kDenyRead, kDenyWrite})
        if (held(fd, at)) return true;
    return false;
}

}  // namespace xpp
