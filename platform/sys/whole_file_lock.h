// Whole-file BSD locks (`flock`), the open-mode locks other xBase programs on Linux take: shared for a shared
// open, exclusive for an exclusive one. They belong to the open file description, so two opens of one file
// in this process exclude each other as two processes do, and closing one open leaves the other's lock.
// They do not see byte-range (fcntl) locks, nor those them.
#pragma once

#include <string>

namespace xpp {

// One attempt (never waits) to lock the whole file open as `fd`, exclusively or shared. False with errno
// EWOULDBLOCK when another open holds a lock that excludes this one, or with the system's errno.
bool lockWholeFile(int fd, bool exclusive);

// A lock on the whole file `path` through a descriptor of its own, held until the object goes.
class WholeFileLock {
  public:
    WholeFileLock() = default;
    // Opens `path` (read-only) and makes one attempt to lock it.
    WholeFileLock(const std::string& path, bool exclusive);
    ~WholeFileLock();
    WholeFileLock(WholeFileLock&& o) noexcept;
    WholeFileLock& operator=(WholeFileLock&& o) noexcept;
    WholeFileLock(const WholeFileLock&) = delete;
    WholeFileLock& operator=(const WholeFileLock&) = delete;

    bool held() const { return held_; }
    // Another open holds the file in a way that excludes this lock.
    bool refused() const { return refused_; }
    // errno of a failed open or lock (0 when held).
    int error() const { return error_; }

  private:
    void release();

    int fd_ = -1;
    bool held_ = false;
    bool refused_ = false;
    int error_ = 0;
};

}  // namespace xpp
