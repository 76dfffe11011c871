#include "platform/dbe/file_block_cache.h"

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
    chunkBytesEverywhere.fetch_sub(counted_);
    counted_ = 0;
    slots_.clear();
    slots_.shrink_to_fit();
    regions_.clear();
    regions_.shrink_to_fit();
    first_.reset();
    free_ = freeEnd_ = nullptr;
    slotOf_.clear();
    slotOf_.shrink_to_fit();
    held_ = 0;
    hand_ = 0;
}

// Whether a new slot may be added: below this cache's bound, and within the newest region, or in a new one.
bool FileBlockCache::mayGrow() {
    if (slots_.size() >= maxSlots_) return false;
    return freeEnd_ - free_ >= std::ptrdiff_t(kBlockBytes) || addRegion();
}

// Adds the first chunk (always allowed), or a region as large as the cache so far (at least kMinRegionBytes,
// at most what the bound leaves) when the program's bound still allows it (then counted).
bool FileBlockCache::addRegion() {
    if (!first_) {
        char* chunk = static_cast<char*>(std::aligned_alloc(kChunkBytes, kChunkBytes));
        if (!chunk) throw std::bad_alloc();
        first_.reset(chunk);
        chunkBytesEverywhere.fetch_add(kChunkBytes);
        counted_ = kChunkBytes;
        free_ = chunk;
        freeEnd_ = chunk + kChunkBytes;
        return true;
    }
    const std::size_t left = (maxSlots_ - slots_.size()) * kBlockBytes;
    std::size_t now = chunkBytesEverywhere.load();
    const std::size_t max = programMaxBytes.load();
    const std::size_t fits = now < max ? (max - now) / kChunkBytes * kChunkBytes : 0;
    const std::size_t want = std::min({left, fits, std::max(kMinRegionBytes, counted_)});
    if (want < std::min(left, kChunkBytes)) return false;
    regions_.reserve(regions_.size() + 1);
    LargeBuffer region;
    // Memory given back by index builds is taken as it is, up to what the bounds leave, before fresh memory:
    // all of it is counted.
    const std::size_t most = std::min(fits, (left + kChunkBytes - 1) / kChunkBytes * kChunkBytes);
    if (!region.reuseKept(most)) region.reserveAtMost(want, most);
    const std::size_t bytes = region.capacity();
    do {
        if (now + bytes > programMaxBytes.load()) return false;
    } while (!chunkBytesEverywhere.compare_exchange_weak(now, now + bytes));
    counted_ += bytes;
    free_ = reinterpret_cast<char*>(region.data());
    freeEnd_ = free_ + bytes;
    regions_.push_back(std::move(region));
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
        slots_.emplace_back();
        slots_[i].bytes = free_;
        free_ += kBlockBytes;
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
