/*
 * Takes flock locks without waiting and ties one to an object that owns the descriptor.
 */
#include "platform/sys/whole_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace xpp {

bool lockWholeFile(int fd, bool exclusive) {
    while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        // A call interrupted by a signal is retried; other failures leave errno for the caller.
        if (errno != EINTR) return false;
    }
    return true;
}

WholeFileLock::WholeFileLock(const std::string& path, bool exclusive) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    held_ = lockWholeFile(fd_, exclusive);
    if (!held_) {
        // Saved before release(), whose close() may overwrite errno.
        error_ = errno;
        refused_ = error_ == EWOULDBLOCK;
        release();
    }
}

WholeFileLock::~WholeFileLock() {
    release();
}

WholeFileLock::WholeFileLock(WholeFileLock&& o) noexcept
    : fd_(o.fd_), held_(o.held_), refused_(o.refused_), error_(o.error_) {
    // Without this the source's destructor would close the descriptor now owned here.
    o.fd_ = -1;
    o.held_ = false;
}

WholeFileLock& WholeFileLock::operator=(WholeFileLock&& o) noexcept {
    if (this != &o) {
        release();
        fd_ = o.fd_;
        held_ = o.held_;
        refused_ = o.refused_;
        error_ = o.error_;
        o.fd_ = -1;
        o.held_ = false;
    }
    return *this;
}

void WholeFileLock::release() {
    // Closing the only descriptor of the open file description drops its lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = false;
}

}  // namespace xpp
