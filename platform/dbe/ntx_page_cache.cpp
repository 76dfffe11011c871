#include "platform/dbe/ntx_page_cache.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace xpp {

namespace {

constexpr std::size_t kChunkBytes = NtxPageCache::kChunkPages * NtxPageCache::kPageSize;

}  // namespace

NtxPageCache::~NtxPageCache() {
    for (std::size_t c = 0; c < chunks_.size(); ++c) release(c);
}

void NtxPageCache::setState(std::size_t page, State s) {
    if (page >= state_.size()) {
        if (s == kAbsent) return;
        state_.resize(std::max(page + 1, state_.size() * 2), kAbsent);
    }
    if (state_[page] == kAbsent && s != kAbsent) ++count_;
    if (state_[page] != kAbsent && s == kAbsent) --count_;
    state_[page] = s;
}

std::uint8_t* NtxPageCache::reserve(std::size_t page, bool dense) {
    std::size_t c = page / kChunkPages;
    if (c >= chunks_.size()) {
        chunks_.resize(c + 1, nullptr);
        dense_.resize(c + 1, false);
    }
    // Anonymous memory: the system backs only the parts written, so a chunk with few pages costs little. A
    // dense chunk must start on a 2 MB boundary to be one system page: twice the size is mapped and the
    // parts outside the aligned chunk are returned.
    const std::size_t span = dense ? 2 * kChunkBytes : kChunkBytes;
    void* m =
        ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    auto* at = static_cast<std::uint8_t*>(m);
    if (dense) {
        auto addr = reinterpret_cast<std::uintptr_t>(at);
        std::size_t head = (kChunkBytes - addr % kChunkBytes) % kChunkBytes;
        if (head > 0) ::munmap(at, head);
        ::munmap(at + head + kChunkBytes, kChunkBytes - head);
        at += head;
        // Advice only: without it the chunk is still good memory, in small pages.
        ::madvise(at, kChunkBytes, MADV_HUGEPAGE);
        ++denseChunks_;
    }
    chunks_[c] = at;
    dense_[c] = dense;
    return chunks_[c] + (page % kChunkPages) * kPageSize;
}

void NtxPageCache::reserveDense(std::size_t page) {
    std::size_t c = page / kChunkPages;
    if (c < chunks_.size() && chunks_[c]) return;
    reserve(page, true);
}

void NtxPageCache::release(std::size_t c) {
    if (!chunks_[c]) return;
    ::munmap(chunks_[c], kChunkBytes);
    chunks_[c] = nullptr;
    if (dense_[c]) --denseChunks_;
    dense_[c] = false;
}

void NtxPageCache::dropClean() {
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        std::size_t begin = c * kChunkPages;
        std::size_t end = std::min(begin + kChunkPages, state_.size());
        bool dirty = false;
        for (std::size_t p = begin; p < end; ++p) {
            if (state_[p] == kClean) {
                state_[p] = kAbsent;
                --count_;
            }
            dirty = dirty || state_[p] == kDirty;
        }
        if (!dirty) release(c);
    }
}

void NtxPageCache::clear() {
    for (std::size_t c = 0; c < chunks_.size(); ++c) release(c);
    state_.clear();
    count_ = 0;
}

}  // namespace xpp
