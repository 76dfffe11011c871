/*
 * Forks children that try or hold file locks, because another process's view of a lock can only be
 * had from another process. A probe answers with one byte over a pipe, and that child ends at
 * once. A holder reports over one pipe whether it got its lock, then blocks reading a second; when
 * the parent closes its end, the child ends and the kernel drops its locks.
 */
#include "support/child_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "support/inherited_fds.h"

namespace zytest {

namespace {

// LOCK_NB makes a conflict fail at once instead of blocking. Only a call interrupted by a signal
// is repeated; other errors count as not obtained.
bool tryFlock(int fd, int how) {
    while (::flock(fd, how | LOCK_NB) != 0)
        if (errno != EINTR) return false;
    return true;
}

// Runs `probe` in a child; its one-byte answer comes back through a pipe.
template <typename Probe>
char runProbe(Probe probe) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        closeInherited(out[1], -1);
        char c = probe();
        (void)!::write(out[1], &c, 1);
        ::_exit(0);
    }
    ::close(out[1]);
    char c = '?';
    if (::read(out[0], &c, 1) != 1) c = '?';
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // '?' covers a child that ended without answering as well as a probe that could not run. The
    // throw comes after waitpid, so no zombie is left.
    if (c == '?') throw std::runtime_error("lock probe failed");
    return c;
}

// Starts a child that runs `take` and then holds what it took until the parent closes `release` (or ends);
// answers whether the child holds.
template <typename Take>
bool startHolder(Take take, int& pid, int& release) {
    int ready[2], let[2];
    if (::pipe(ready) != 0 || ::pipe(let) != 0) throw std::runtime_error("pipe failed");
    pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The child's copy of let[1] has to go: while it stayed open, the read below would never
        // see end of file.
        closeInherited(ready[1], let[0]);
        char c = take() ? 'L' : 'X';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(let[0], &c, 1);  // returns when the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(let[0]);
    release = let[1];
    char c = 'X';
    // A child that ended without a word gives a read of 0 bytes, which counts as not holding.
    if (::read(ready[0], &c, 1) != 1) c = 'X';
    ::close(ready[0]);
    return c == 'L';
}

// Lets a holder go and waits for its end.
void endHolder(int pid, int release) {
    // Close before waiting: the child sits in its read until then, so the other order would hang.
    if (release >= 0) ::close(release);
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

}  // namespace

FlockSeen flockSeenByChild(const std::string& path) {
    const char c = runProbe([&path] {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return '?';
        // LOCK_EX succeeds only when nobody holds a lock. If it fails and LOCK_SH succeeds, the
        // holders are shared ones.
        if (tryFlock(fd, LOCK_EX)) return 'N';
        return tryFlock(fd, LOCK_SH) ? 'S' : 'X';
    });
    return c == 'N' ? FlockSeen::None : c == 'S' ? FlockSeen::Shared : FlockSeen::Exclusive;
}

bool byteLockedForChild(const std::string& path, std::uint64_t offset) {
    return rangeLockedForChild(path, offset, 1);
}

bool rangeLockedForChild(const std::string& path, std::uint64_t offset, std::uint64_t length) {
    return runProbe([&path, offset, length] {
               int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
               if (fd < 0) return '?';
               struct flock fl {};
               fl.l_type = F_WRLCK;
               fl.l_whence = SEEK_SET;
               fl.l_start = off_t(offset);
               // A length of 0 means to fcntl everything from `offset` on, however far the file
               // grows.
               fl.l_len = off_t(length);
               if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return '?';
               // F_OFD_GETLK takes no lock: it sets l_type to F_UNLCK when the write lock would
               // fit, else describes a lock in the way.
               return fl.l_type == F_UNLCK ? 'N' : 'L';
           }) == 'L';
}

ChildFlock::ChildFlock(const std::string& path, bool exclusive) {
    held_ = startHolder(
        [&] {
            // Left open on purpose: the lock lasts as long as this descriptor, that is until the
            // child ends.
            int fd = ::open(path.c_str(), O_RDONLY);
            return fd >= 0 && tryFlock(fd, exclusive ? LOCK_EX : LOCK_SH);
        },
        pid_, release_);
}

ChildFlock::~ChildFlock() {
    endHolder(pid_, release_);
}

ChildByteLock::ChildByteLock(const std::string& path, std::uint64_t offset, std::uint64_t length,
                             std::uint64_t writeAt, const std::string& bytes) {
    held_ = startHolder(
        [&] {
            int fd = ::open(path.c_str(), O_RDWR);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = off_t(offset);
            fl.l_len = off_t(length);
            // F_SETLK locks belong to the process and are not inherited over fork, so the child
            // takes them itself. Closing any descriptor of this file there would drop them.
            bool ok = fd >= 0 && tryFlock(fd, LOCK_SH) && ::fcntl(fd, F_SETLK, &fl) == 0;
            if (ok && !bytes.empty())
                ok = ::pwrite(fd, bytes.data(), bytes.size(), off_t(writeAt)) == ssize_t(bytes.size());
            return ok;
        },
        pid_, release_);
}

ChildByteLock::~ChildByteLock() {
    endHolder(pid_, release_);
}

}  // namespace zytest
