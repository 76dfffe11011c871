// What one write unit (a record with its memo and order files) changed in one file, so that a write the
// disk refuses partway puts the file back as it was: the bytes each write overwrote inside the file's size
// at the unit's start are kept before the write, and the file is cut back to that size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xpp {

class WriteUndo {
  public:
    // Starts keeping what `fd` (of `size` bytes now; without it, the size is read at the first write)
    // changes. A unit already started goes on.
    void start(int fd, std::uint64_t size);
    void start(int fd) { start(fd, kUnknown); }
    bool active() const { return fd_ >= 0; }
    std::uint64_t startSize() {
        if (size_ == kUnknown) readSize();
        return size_;
    }
    // Before a write of [offset, offset + n): keeps the bytes there that the file held at the start.
    void before(std::uint64_t offset, std::size_t n) {
        if (fd_ < 0) return;
        if (size_ == kUnknown) readSize();
        if (offset + n > size_) grew_ = true;
        if (offset < size_) keep(offset, n);
    }
    // Before a write of [offset, offset + n) that lies inside the file: `old` holds the bytes there now.
    void beforeKnown(std::uint64_t offset, const char* old, std::size_t n) {
        if (fd_ < 0) return;
        images_.push_back(Image{offset, kept_.size(), n});
        kept_.append(old, n);
    }
    // Puts the kept bytes back (last write first) and, when a write went past the size at the start, cuts
    // the file back to it (a file that did not grow is not cut: another process may have appended to it
    // meanwhile). Then ends. Reports nothing: the refusal that led here is the error reported.
    void rollback() noexcept;
    // Ends the unit: what it wrote stays.
    void finish();

  private:
    static constexpr std::uint64_t kUnknown = ~std::uint64_t(0);
    void keep(std::uint64_t offset, std::size_t n);
    void readSize();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool grew_ = false;
    // The bytes a write overwrote: kept_[at, at + length) held what the file had at `offset`. The buffer is
    // used again by the next unit (a unit runs for every record written).
    struct Image {
        std::uint64_t offset;
        std::size_t at, length;
    };
    std::vector<Image> images_;
    std::string kept_;
};

}  // namespace xpp
