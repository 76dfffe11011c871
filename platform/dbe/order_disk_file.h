// An order file on disk: an open descriptor with positioned reads and writes and the byte-range lock that
// order components use as their file semaphore (open-file-description locks, so two work areas of this
// process exclude each other as two processes do).
#pragma once

#include <cstdint>
#include <string>

namespace xpp {

class OrderDiskFile {
  public:
    // Opens an existing file (read-write unless readOnly). Raises genCode 71 with the OS code on failure.
    static OrderDiskFile open(const std::string& path, bool readOnly, const std::string& subSystem);
    // Creates the file, or truncates an existing one. Raises genCode 70 on failure.
    static OrderDiskFile create(const std::string& path, const std::string& subSystem);

    OrderDiskFile(OrderDiskFile&& o) noexcept;
    OrderDiskFile& operator=(OrderDiskFile&& o) noexcept;
    OrderDiskFile(const OrderDiskFile&) = delete;
    OrderDiskFile& operator=(const OrderDiskFile&) = delete;
    ~OrderDiskFile();

    const std::string& path() const { return path_; }
    bool readOnly() const { return readOnly_; }
    int fd() const { return fd_; }

    // Reads up to n bytes at `offset`; returns the count read (less at the end of the file). Raises 73.
    std::size_t readAt(std::uint64_t offset, void* buf, std::size_t n) const;
    // Writes all n bytes at `offset`. Raises 74 (77 when opened read-only).
    void writeAt(std::uint64_t offset, const void* buf, std::size_t n);
    std::uint64_t size() const;         // raises 73
    void truncate(std::uint64_t size);  // raises 74

    // Waits for an exclusive lock on the one byte at `offset`; unlock releases it. Raises 40 when the system
    // refuses the lock for a reason other than a conflict.
    void lock(std::uint64_t offset);
    void unlock(std::uint64_t offset);

  private:
    OrderDiskFile(int fd, std::string path, bool readOnly, std::string subSystem)
        : fd_(fd), path_(std::move(path)), readOnly_(readOnly), subSystem_(std::move(subSystem)) {}
    [[noreturn]] void fail(int genCode, const std::string& what, int err) const;

    int fd_ = -1;
    std::string path_;
    bool readOnly_ = false;
    std::string subSystem_;
};

// Holds the lock of OrderDiskFile::lock on one byte while it lives; takes nothing when `take` is false.
class OrderFileLock {
  public:
    OrderFileLock(OrderDiskFile& file, std::uint64_t offset, bool take);
    ~OrderFileLock();
    OrderFileLock(const OrderFileLock&) = delete;
    OrderFileLock& operator=(const OrderFileLock&) = delete;

  private:
    OrderDiskFile* file_;
    std::uint64_t offset_;
};

}  // namespace xpp
