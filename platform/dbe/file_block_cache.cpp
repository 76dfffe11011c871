#include "platform/dbe/file_block_cache.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace xpp {

namespace {

// Program-wide by nature: the memory of the chunks of every cache, and its bound.
std::atomic<std::size_t> chunkBytesEverywhere{0};
std::atomic<std::size_t> programMaxBytes{FileBlockCache::kProgramMaxBytes};

// A prefetch the compiler cannot drop: GCC removes __builtin_prefetch behind a condition that reads memory.
inline void prefetchLine(const char* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p);
#endif
}

}  // namespace

void FileBlockCache::FreeChunk::operator()(char* p) const {
    std::free(p);
}

FileBlockCache::FileBlockCache(std::size_t maxBytes)
    : maxSlots_(std::max<std::size_t>(1, maxBytes / kBlockBytes)) {}

FileBlockCache::~FileBlockCache() {
    drop();
}

void FileBlockCache::setProgramMaxBytesForTesting(std::size_t bytes) {
    programMaxBytes.store(bytes);
}

bool FileBlockCache::read(const OsFile& file, std::uint64_t offset, char* dst, std::size_t n) {
    while (n > 0) {
        const std::uint64_t block = offset / kBlockBytes;
        const std::size_t in = std::size_t(offset % kBlockBytes);
        const std::size_t part = std::min(n, kBlockBytes - in);
        Slot* s = find(block);
        if (!s) s = &load(file, block);
        if (in + part > s->valid) {
            // A short block: the file may have grown since (a write past its end leaves zeros between).
            s->valid = std::uint32_t(file.readAt(block * kBlockBytes, s->bytes, kBlockBytes));
            if (in + part > s->valid) return false;
        }
        s->used = true;
        std::memcpy(dst, s->bytes + in, part);
        dst += part;
        offset += part;
        n -= part;
    }
    return true;
}

void FileBlockCache::prefetch(std::uint64_t offset, std::size_t n) const {
    const std::uint64_t block = offset / kBlockBytes;
    if (n == 0 || block >= slotOf_.size() || slotOf_[std::size_t(block)] < 0) return;
    const std::size_t in = std::size_t(offset % kBlockBytes);
    const char* p = slots_[std::size_t(slotOf_[std::size_t(block)])].bytes + in;
    prefetchLine(p);
    if (in + n <= kBlockBytes) prefetchLine(p + n - 1);
}

void FileBlockCache::patch(std::uint64_t offset, const char* src, std::size_t n) {
    while (n > 0 && held_ > 0) {
        const std::uint64_t block = offset / kBlockBytes;
        const std::size_t in = std::size_t(offset % kBlockBytes);
        const std::size_t part = std::min(n, kBlockBytes - in);
        if (Slot* s = find(block)) {
            if (in > s->valid) {
                forget(*s);  // the bytes between would be unknown
            } else {
                std::memcpy(s->bytes + in, src, part);
                s->valid = std::max<std::uint32_t>(s->valid, std::uint32_t(in + part));
            }
        }
        src += part;
        offset += part;
        n -= part;
    }
}

void FileBlockCache::drop() {
    chunkBytesEverywhere.fetch_sub(chunks_.size() * kChunkBytes);
    slots_.clear();
    slots_.shrink_to_fit();
    chunks_.clear();
    chunks_.shrink_to_fit();
    slotOf_.clear();
    slotOf_.shrink_to_fit();
    held_ = 0;
    hand_ = 0;
}

// Whether a new slot may be added: below this cache's bound, and within a chunk already had, or a first
// chunk, or a chunk the program's bound still allows (then counted).
bool FileBlockCache::mayGrow() {
    if (slots_.size() >= maxSlots_) return false;
    if (slots_.size() % kBlocksPerChunk != 0) return true;
    if (chunks_.empty()) {
        chunkBytesEverywhere.fetch_add(kChunkBytes);
        return true;
    }
    std::size_t now = chunkBytesEverywhere.load();
    do {
        if (now + kChunkBytes > programMaxBytes.load()) return false;
    } while (!chunkBytesEverywhere.compare_exchange_weak(now, now + kChunkBytes));
    return true;
}

std::size_t FileBlockCache::victim() {
    for (;;) {
        if (hand_ >= slots_.size()) hand_ = 0;
        Slot& s = slots_[hand_];
        if (!s.held || !s.used) return hand_++;
        s.used = false;
        ++hand_;
    }
}

void FileBlockCache::forget(Slot& s) {
    slotOf_[std::size_t(s.block)] = -1;
    s.held = false;
    --held_;
}

FileBlockCache::Slot& FileBlockCache::load(const OsFile& file, std::uint64_t block) {
    std::size_t i;
    if (mayGrow()) {
        i = slots_.size();
        if (i % kBlocksPerChunk == 0) {
            char* chunk = nullptr;
            try {
                chunks_.reserve(chunks_.size() + 1);
                chunk = static_cast<char*>(std::aligned_alloc(kChunkBytes, kChunkBytes));
                if (!chunk) throw std::bad_alloc();
            } catch (...) {
                chunkBytesEverywhere.fetch_sub(kChunkBytes);
                throw;
            }
            chunks_.emplace_back(chunk);
            // The first chunk keeps small pages: a small table touches only what it reads.
            if (chunks_.size() > 1) ::madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
        }
        slots_.emplace_back();
        slots_[i].bytes = chunks_.back().get() + (i % kBlocksPerChunk) * kBlockBytes;
    } else {
        i = victim();
    }
    Slot& s = slots_[i];
    if (s.held) forget(s);
    const std::size_t got = file.readAt(block * kBlockBytes, s.bytes, kBlockBytes);
    if (block >= slotOf_.size()) slotOf_.resize(std::size_t(block) + 1, -1);
    slotOf_[std::size_t(block)] = std::int32_t(i);
    s.block = block;
    s.valid = std::uint32_t(got);
    s.used = true;
    s.held = true;
    ++held_;
    return s;
}

}  // namespace xpp
