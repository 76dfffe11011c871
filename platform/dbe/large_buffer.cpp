#include "platform/dbe/large_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace xpp {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kPoolBlocks = 4;
constexpr std::size_t kPoolBytes = std::size_t(256) << 20;

// Mappings given back, kept for the next builds: their pages are already there, and touching fresh memory
// costs far more than reusing it. Program-wide by nature, like the heap itself.
class Pool {
  public:
    struct Block {
        void* data;
        std::size_t size;
    };
    // The kept block that best fits `bytes` (the smallest big enough, else the biggest), if any, among those
    // of at most `most` bytes. With `bytes` SIZE_MAX: the largest of those.
    bool take(std::size_t bytes, Block& out, std::size_t most = SIZE_MAX) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            if (it->size > most) continue;
            if (best == blocks_.end()) {
                best = it;
                continue;
            }
            const bool fits = it->size >= bytes, bestFits = best->size >= bytes;
            if ((fits && (!bestFits || it->size < best->size)) ||
                (!fits && !bestFits && it->size > best->size))
                best = it;
        }
        if (best == blocks_.end()) return false;
        out = *best;
        bytes_ -= best->size;
        blocks_.erase(best);
        return true;
    }
    // Keeps `b`; when the pool is full, smaller kept blocks make room for it (the larger a block, the more
    // fresh memory its reuse saves), else it is unmapped.
    void give(Block b) {
        std::vector<Block> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (!blocks_.empty() && (blocks_.size() >= kPoolBlocks || bytes_ + b.size > kPoolBytes)) {
                const auto smallest =
                    std::min_element(blocks_.begin(), blocks_.end(),
                                     [](const Block& x, const Block& y) { return x.size < y.size; });
                if (smallest->size >= b.size) break;
                dropped.push_back(*smallest);
                bytes_ -= smallest->size;
                blocks_.erase(smallest);
            }
            if (blocks_.size() < kPoolBlocks && bytes_ + b.size <= kPoolBytes) {
                blocks_.push_back(b);
                bytes_ += b.size;
                b = Block{nullptr, 0};
            }
        }
        for (const Block& d : dropped) ::munmap(d.data, d.size);
        if (b.data) ::munmap(b.data, b.size);
    }

  private:
    std::mutex mutex_;
    std::vector<Block> blocks_;
    std::size_t bytes_ = 0;
};

Pool& pool() {
    static Pool p;
    return p;
}

std::size_t roundUp(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

LargeBuffer::~LargeBuffer() {
    release();
}

LargeBuffer::LargeBuffer(LargeBuffer&& o) noexcept
    : data_(std::exchange(o.data_, nullptr)), capacity_(std::exchange(o.capacity_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& o) noexcept {
    if (this != &o) {
        release();
        data_ = std::exchange(o.data_, nullptr);
        capacity_ = std::exchange(o.capacity_, 0);
    }
    return *this;
}

void LargeBuffer::reserve(std::size_t bytes) {
    reserveAtMost(bytes, SIZE_MAX);
}

void LargeBuffer::reserveAtMost(std::size_t bytes, std::size_t most) {
    if (bytes <= capacity_) return;
    std::size_t size = roundUp(bytes);
    const std::size_t limit = most == SIZE_MAX ? SIZE_MAX : std::max(roundUp(most), size);
    Pool::Block kept{nullptr, 0};
    // A kept block is taken before fresh memory: its pages were touched already, and the first touch of
    // fresh memory costs far more than copying what this buffer holds. A larger one is cut down to the
    // bound; a growing buffer moves only into one big enough.
    if (pool().take(size, kept)) {
        if (data_ && kept.size < size) {
            pool().give(kept);
        } else {
            if (kept.size > limit) {
                ::munmap(static_cast<std::uint8_t*>(kept.data) + limit, kept.size - limit);
                kept.size = limit;
            }
            if (data_) {
                std::memcpy(kept.data, data_, capacity_);
                pool().give({data_, capacity_});
            }
            data_ = static_cast<std::uint8_t*>(kept.data);
            capacity_ = kept.size;
            if (capacity_ >= size) return;
        }
    }
    void* p = data_ ? ::mremap(data_, capacity_, size, MREMAP_MAYMOVE)
                    : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Only advice: without huge pages the memory works the same, with more page faults.
    ::madvise(p, size, MADV_HUGEPAGE);
    data_ = static_cast<std::uint8_t*>(p);
    capacity_ = size;
}

bool LargeBuffer::reuseKept(std::size_t most) {
    Pool::Block kept;
    if (data_ || !pool().take(SIZE_MAX, kept, most)) return false;
    data_ = static_cast<std::uint8_t*>(kept.data);
    capacity_ = kept.size;
    return true;
}

bool LargeBuffer::takeKept(std::size_t bytes) {
    Pool::Block kept;
    if (data_ || !pool().take(bytes, kept)) return false;
    if (kept.size < bytes / 2) {
        pool().give(kept);
        return false;
    }
    data_ = static_cast<std::uint8_t*>(kept.data);
    capacity_ = kept.size;
    reserve(bytes);
    return true;
}

void LargeBuffer::grow(std::size_t used, std::size_t bytes) {
    if (used + bytes <= capacity_) return;
    reserve(std::max(used + bytes, capacity_ + capacity_ / 2));
}

void LargeBuffer::release() {
    if (data_) pool().give({data_, capacity_});
    data_ = nullptr;
    capacity_ = 0;
}

}  // namespace xpp
