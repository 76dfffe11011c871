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
// Whether a child finds any byte of `length` bytes from `offset` locked by someone (one probe for them all).
bool rangeLockedForChild(const std::string& path, std::uint64_t offset, std::uint64_t length);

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

// The bytes another xBase program locks in a table: the Clipper offsets for a table it opens with the NTX
// order component, the FoxPro offsets of the new variant for one it opens with the CDX component and its
// structural index.
struct OtherProgramLocks {
    bool fox = false;
    std::uint64_t append() const { return fox ? 0x7FFFFFFEull : 1000000000ull; }
    std::uint64_t record(std::uint32_t recno) const {
        return fox ? 0x7FFFFFFEull - recno : 1000000000ull + recno;
    }
    std::uint64_t fileFrom() const { return fox ? 0x77FFFFFFull : 1000000001ull; }
    std::uint64_t fileLength() const { return fox ? 0x07FFFFFFull : 1000000000ull; }
};

// A child process that holds a table as another xBase program does until the object goes: the table open
// shared (a `flock` LOCK_SH on it) and a write lock (`fcntl` F_SETLK, its own process's) on `length` bytes
// from `offset` (a record's lock byte, or the whole file lock's range). Once it holds the lock it writes
// `bytes` at `writeAt` when they are not empty, as that program changes a record under its lock, and only
// then says it holds.
class ChildByteLock {
  public:
    ChildByteLock(const std::string& path, std::uint64_t offset, std::uint64_t length,
                  std::uint64_t writeAt = 0, const std::string& bytes = {});
    ~ChildByteLock();
    ChildByteLock(const ChildByteLock&) = delete;
    ChildByteLock& operator=(const ChildByteLock&) = delete;
    bool held() const { return held_; }

  private:
    int pid_ = -1;
    int release_ = -1;  // closing it lets the child end
    bool held_ = false;
};

}  // namespace zytest
