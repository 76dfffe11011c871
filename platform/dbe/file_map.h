// A read-only shared memory map of the head of a file, so that random reads cost a copy instead of a system
// call. On Linux the map shows the page cache itself: every write to the file, by this or another process,
// is seen at once, and the pages are the file's, not the process's private memory.
// A mapped byte the file no longer holds faults the process (SIGBUS): the owner reads only bytes it knows
// the file holds, maps only a file that no other open may shorten, and unmaps before it shortens the file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xpp {

class FileMap {
  public:
    FileMap() = default;
    ~FileMap() { unmap(); }
    FileMap(const FileMap&) = delete;
    FileMap& operator=(const FileMap&) = delete;

    // Maps the first `size` bytes of the open file `fd` (REQUIRES: the file holds them), reserving address
    // room beyond them for growth. The map holds no reference to `fd`'s open file, so the locks taken
    // through `fd` end with it (or with the process). Answers false when the system refuses a map (nothing
    // is mapped then).
    bool map(int fd, std::uint64_t size);
    // The file now holds its first `size` bytes: they become readable when they fit in the reserved room.
    // Answers whether they fit.
    bool grow(std::uint64_t size);
    void unmap();

    // The mapped bytes [offset, offset + n), or nullptr when they are not all readable.
    const char* at(std::uint64_t offset, std::size_t n) const {
        return offset + n <= size_ ? base_ + offset : nullptr;
    }
    // Asks the processor to fetch bytes [offset, offset + n) if readable; reads nothing.
    void prefetch(std::uint64_t offset, std::size_t n) const;

  private:
    char* base_ = nullptr;
    std::uint64_t size_ = 0;      // readable bytes (the file holds them)
    std::uint64_t reserved_ = 0;  // length of the map
};

}  // namespace xpp
