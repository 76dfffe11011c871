// A file descriptor with positioned reads and writes and Linux open-file-description byte-range locks.
// Locks taken through one OsFile conflict with those of every other OsFile (of this or another process) on
// the same file, and never with other locks of the same OsFile. Read and write failures raise the runtime's
// error (genCode 73 / 74, osCode from errno) naming the file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dbe/write_undo.h"

namespace xpp {

class OsFile {
  public:
    OsFile() = default;
    ~OsFile();
    OsFile(OsFile&& o) noexcept;
    OsFile& operator=(OsFile&& o) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // Opens an existing file (read-write when `write`, else read-only). On failure returns a closed OsFile
    // and sets `err` to errno.
    static OsFile open(const std::string& path, bool write, int& err);
    // Creates the file or truncates an existing one, read-write. On failure a closed OsFile and `err`.
    static OsFile create(const std::string& path, int& err);

    bool isOpen() const { return fd_ >= 0; }
    bool writable() const { return writable_; }
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    void close();

    // Reads up to n bytes at `offset`; returns the number read (less than n only at end of file).
    std::size_t readAt(std::uint64_t offset, void* buf, std::size_t n) const;
    // Writes all n bytes at `offset`.
    void writeAt(std::uint64_t offset, const void* buf, std::size_t n);
    // writeAt over n bytes inside the file that are known to hold `old` now: a write unit keeps them from
    // there instead of reading them.
    void writeOver(std::uint64_t offset, const void* buf, std::size_t n, const char* old);
    std::uint64_t size() const;
    void truncate(std::uint64_t size);
    void sync();  // data to the device

    // While a write unit runs: writeAt keeps what it overwrites in `undo` first (nullptr: nothing kept).
    void setUndo(WriteUndo* undo) { undo_ = undo; }

    // Byte-range locks (exclusive unless `shared`). tryLock makes one attempt; lockFor retries until the
    // lock is had or `patience` is over. Both answer whether the lock is held now.
    bool tryLock(std::uint64_t offset, std::uint64_t len, bool shared = false);
    bool lockFor(std::uint64_t offset, std::uint64_t len, std::chrono::milliseconds patience,
                 bool shared = false);
    void unlock(std::uint64_t offset, std::uint64_t len);

  private:
    void write(std::uint64_t offset, const void* buf, std::size_t n);

    int fd_ = -1;
    bool writable_ = false;
    std::string path_;
    WriteUndo* undo_ = nullptr;
};

// Raises the runtime error for a failed file operation: `genCode` (70..74), osCode from `errnoValue`.
[[noreturn]] void raiseFileError(int genCode, int errnoValue, const std::string& path,
                                 const std::string& operation);

}  // namespace xpp
