// A growable block of raw memory for the big working sets of index builds. It lives in an anonymous
// mapping of its own that asks the kernel for huge pages, so that filling tens of megabytes takes few page
// faults, and it grows in place when the kernel can extend the mapping. Released blocks go to a small
// program-wide pool (a few blocks, at most 256 MB) that the next builds reuse, pages already in place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xpp {

class LargeBuffer {
  public:
    LargeBuffer() = default;
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& o) noexcept;
    LargeBuffer& operator=(LargeBuffer&& o) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    // At least `bytes` usable bytes; the first capacity() bytes keep their content. Throws std::bad_alloc
    // when the memory cannot be had.
    void reserve(std::size_t bytes);
    // As reserve() on an empty buffer, but a kept block larger than `most` bytes is cut down to it, so that
    // the capacity stays within `most` (rounded up to whole huge pages) when `bytes` is.
    void reserveAtMost(std::size_t bytes, std::size_t most);
    // On an empty buffer: takes the largest kept block of at most `most` bytes as it is, and answers whether
    // there was one.
    bool reuseKept(std::size_t most);
    // On an empty buffer: takes the smallest kept block of at least `bytes` bytes, or else the largest kept
    // one when it holds at least half as many, grown to `bytes`; answers whether there was one (no more than
    // half the memory is fresh).
    bool takeKept(std::size_t bytes);
    // Room for `bytes` more after the first `used`, growing by at least half the capacity at a time.
    void grow(std::size_t used, std::size_t bytes);
    std::uint8_t* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }
    // Gives the memory back (to the pool).
    void release();

  private:
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace xpp
