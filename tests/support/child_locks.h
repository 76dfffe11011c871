// What another process sees of a file's locks: probes and lock holders run in a child process, as another
// xBase program would. The child closes every descriptor it inherited, so it holds none of ours.
#pragma once

#include <cstdint>
#include <string>

namespace zytest {

// The whole-file lock (`flock`) someone holds on `path`, as a child finds by trying LOCK_EX and LOCK_SH.
enum class FlockSeen { None, Shared, Exclusive };
FlockSeen flockSeenByChild(const std::string& path);

// Whether a child finds byte `offset` of `path` locked by someone (an F_OFD_GETLK probe for a write lock).
bool byteLockedForChild(const std::string& path, std::uint64_t offset);

// A child process that holds a whole-file lock on `path` until the object goes.
class ChildFlock {
  public:
    ChildFlock(const std::string& path, bool exclusive);
    ~ChildFlock();
    ChildFlock(const ChildFlock&) = delete;
    ChildFlock& operator=(const ChildFlock&) = delete;
    bool held() const { return held_; }

  private:
    int pid_ = -1;
    int release_ = -1;  // closing it lets the child end
    bool held_ = false;
};

}  // namespace zytest
