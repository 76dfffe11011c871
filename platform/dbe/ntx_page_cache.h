// The cached pages of one NTX file, kept at fixed places by page number: page n lives at a stable address
// computed from n, so that finding a cached page costs no pointer chase. Memory is reserved in chunks of
// consecutive page numbers and only the parts that hold pages are backed by real memory; a chunk expected to
// fill up can instead be backed by one 2 MB system page (fewer faults to fill it, fewer TLB misses to use
// it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xpp {

class NtxPageCache {
  public:
    static constexpr std::size_t kPageSize = 1024;
    static constexpr std::size_t kChunkPages = 2048;  // pages per reserved chunk (2 MB)

    enum State : std::uint8_t { kAbsent = 0, kClean = 1, kDirty = 2 };

    NtxPageCache() = default;
    ~NtxPageCache();
    NtxPageCache(const NtxPageCache&) = delete;
    NtxPageCache& operator=(const NtxPageCache&) = delete;

    State state(std::size_t page) const { return page < state_.size() ? State(state_[page]) : kAbsent; }
    void setState(std::size_t page, State s);
    // Pages not absent.
    std::size_t count() const { return count_; }

    // The place of page `page` (kPageSize bytes). It stays at that address, with its contents, until the page
    // is dropped by dropClean() or clear(). Throws std::bad_alloc when no memory can be reserved.
    std::uint8_t* bytes(std::size_t page) {
        std::size_t c = page / kChunkPages;
        if (c < chunks_.size() && chunks_[c]) return chunks_[c] + (page % kChunkPages) * kPageSize;
        return reserve(page);
    }

    // Reserves the chunk of `page`, when it is not reserved yet, as one 2 MB system page where the system
    // grants it: for chunks about to be filled (a walk through the file), since the whole chunk costs memory
    // once it is touched. Throws std::bad_alloc when no memory can be reserved.
    void reserveDense(std::size_t page);
    // Reserved chunks made by reserveDense.
    std::size_t denseChunks() const { return denseChunks_; }

    // Forgets every clean page (dirty ones stay) and returns the memory of chunks that hold no dirty page.
    void dropClean();
    // Forgets every page and returns all memory.
    void clear();

  private:
    std::uint8_t* reserve(std::size_t page, bool dense = false);
    void release(std::size_t chunk);

    std::vector<std::uint8_t> state_;    // by page number
    std::vector<std::uint8_t*> chunks_;  // by chunk number; null when not reserved
    std::vector<bool> dense_;            // by chunk number: reserved by reserveDense
    std::size_t denseChunks_ = 0;
    std::size_t count_ = 0;
};

}  // namespace xpp
