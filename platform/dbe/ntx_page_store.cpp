#include "platform/dbe/ntx_page_store.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/dbe/order_error.h"
#include "platform/sys/error.h"
#include "platform/sys/release_at_end.h"

namespace xpp {

namespace {

constexpr int kPage = NtxHeader::kPageSize;
constexpr std::size_t kCacheLimit = 32768;           // pages kept between accesses (32 MB)
constexpr std::size_t kBuildBufferBytes = 1u << 20;  // pages written per call while building
constexpr std::size_t kGroupPages = 4;               // pages read together (one system page)
constexpr std::size_t kMaxGroupPages = 64;           // pages read together by a walk through the file
// A walk that has read this many pages gets its further chunks as dense ones: it is likely to fill them.
constexpr std::size_t kDenseRun = NtxPageCache::kChunkPages / 4;
constexpr std::size_t kDenseChunkLimit = 32;  // dense chunks kept between accesses (64 MB)

}  // namespace

NtxPageStore::NtxPageStore(OrderDiskFile file, bool shared) : file_(std::move(file)), shared_(shared) {
    // Another handle may be changing a shared file: its length and header are read as one state, under the
    // semaphore its writers hold.
    OrderFileLock semaphore(file_, kLockOffset, shared_);
    fileSize_ = file_.size();
    std::uint8_t bytes[kPage];
    if (file_.readAt(0, bytes, kPage) < std::size_t(kPage)) corrupt("the header page is truncated");
    std::string why = header_.parse(bytes, fileSize_);
    if (!why.empty()) corrupt(why);
}

NtxPageStore::NtxPageStore(OrderDiskFile file, const NtxHeader& header, bool shared)
    : file_(std::move(file)), header_(header), shared_(shared) {
    header_.root = kPage;
    header_.freeList = 0;
    header_.signature = header_.forText.empty() ? (header_.signature & ~NtxHeader::kHasFor)
                                                : (header_.signature | NtxHeader::kHasFor);
    std::vector<std::uint8_t> bytes(2 * kPage);
    header_.serialize(bytes.data());
    NtxPage(bytes.data() + kPage, header_.maxItems, header_.keySize).init();
    file_.truncate(0);
    file_.writeAt(0, bytes.data(), bytes.size());
    fileSize_ = 2 * kPage;
}

void NtxPageStore::corrupt(const std::string& reason) const {
    raiseOrderError(XPP_ERR_CORRUPT, "Index file is corrupt: " + reason, file_.path(), "read");
}

void NtxPageStore::beginAccess(bool write) {
    if (write && file_.readOnly())
        raiseOrderError(XPP_ERR_READONLY, "Index file is opened read only", file_.path(), "write", 5);
    if (depth_ > 0) {
        if (write && !writing_) unwindingAtStart_ = std::uncaught_exceptions();
        writing_ = writing_ || write;
        ++depth_;
        return;
    }
    if (shared_) file_.lock(kLockOffset);
    ReleaseAtEnd lock([this] {
        if (shared_) file_.unlock(kLockOffset);
    });
    if (cache_.count() > kCacheLimit || cache_.denseChunks() > kDenseChunkLimit) dropCache();
    if (shared_)
        refresh();
    else
        remap();
    lock.keep();  // held until endAccess
    writing_ = write;
    changed_ = false;
    depth_ = 1;
    // A write access may run while another error unwinds (a destructor writes a record back): only an
    // exception raised inside it makes it a failed one.
    if (write) unwindingAtStart_ = std::uncaught_exceptions();
}

void NtxPageStore::endAccess() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    // The lock beginAccess took goes on every way out of here.
    const ReleaseAtEnd lock([this] {
        if (shared_) file_.unlock(kLockOffset);
    });
    // A read access changed nothing, also when an error ends it: what it read is as the file holds it (a page
    // that fails its check is never kept), so there is nothing to forget. Every record of a walk and every
    // seek ends one.
    if (!writing_) return;
    // A failed operation: nothing of it reaches the file, and the cache forgets it (the next access reads
    // the file again). The error that failed it is the one reported.
    auto forget = [this] {
        unit_.rollback();
        forgetChanges();
    };
    if (std::uncaught_exceptions() > unwindingAtStart_) {
        // An error unwinds: nothing may be raised here.
        try {
            forget();
        } catch (...) {
            // The error unwinding is the one reported.
        }
        return;
    }
    {
        const auto forgetOnError = undoOnError(forget);
        if (changed_) flush();
    }
    if (unit_.active()) unit_.finish();
}

void NtxPageStore::writeNewPages() {
    if (depth_ == 0 || !writing_ || !changed_) return;
    const std::uint64_t onDisk = file_.size();
    unit_.start(file_.fd(), onDisk);
    std::sort(dirty_.begin(), dirty_.end());
    for (auto it = std::lower_bound(dirty_.begin(), dirty_.end(), onDisk,
                                    [](std::uint32_t off, std::uint64_t end) { return off < end; });
         it != dirty_.end(); ++it) {
        const std::size_t index = *it / kPage;
        if (cache_.state(index) != NtxPageCache::kDirty) continue;
        unit_.before(*it, kPage);
        file_.writeAt(*it, cache_.bytes(index), kPage);
        cache_.setState(index, NtxPageCache::kClean);
    }
}

void NtxPageStore::writeChanges() {
    if (depth_ == 0 || !writing_ || !changed_) return;
    unit_.start(file_.fd());
    flush();
}

void NtxPageStore::abandonAccess() {
    unit_.rollback();
    if (depth_ == 0) return;
    depth_ = 0;
    try {
        forgetChanges();
    } catch (...) {
        // The refusal that led here is the error reported; the next access reads the file again.
    }
    if (shared_) file_.unlock(kLockOffset);
}

void NtxPageStore::refresh() {
    std::uint8_t first[12];
    if (file_.readAt(0, first, sizeof first) < sizeof first) corrupt("the header page is truncated");
    NtxHeader now = header_;
    now.parseMoving(first);
    fileSize_ = file_.size();
    if (now.changeCounter != header_.changeCounter || now.root != header_.root ||
        now.freeList != header_.freeList) {
        header_.parseMoving(first);
        dropCache();
        ++version_;
    }
    if (header_.root < kPage || header_.root % kPage != 0 || header_.root + std::uint64_t(kPage) > fileSize_)
        corrupt("root page out of range");
}

void NtxPageStore::forgetChanges() {
    cache_.clear();
    mapChecked_.clear();
    dirty_.clear();
    buildBuffer_.clear();
    std::uint8_t first[12];
    if (file_.readAt(0, first, sizeof first) == sizeof first) header_.parseMoving(first);
    fileSize_ = file_.size();
    ++version_;
}

void NtxPageStore::flush() {
    std::sort(dirty_.begin(), dirty_.end());
    const std::uint64_t onDisk = file_.size();
    const auto grown = std::lower_bound(dirty_.begin(), dirty_.end(), onDisk,
                                        [](std::uint32_t off, std::uint64_t end) { return off < end; });
    auto write = [this](std::uint32_t off) {
        std::size_t index = off / kPage;
        if (cache_.state(index) != NtxPageCache::kDirty) return;
        unit_.before(off, kPage);
        file_.writeAt(off, cache_.bytes(index), kPage);
        cache_.setState(index, NtxPageCache::kClean);
    };
    {
        // Pages written past the end are cut off again when one of them fails.
        const auto cut = undoOnError([this, onDisk] { file_.truncate(onDisk); });
        std::for_each(grown, dirty_.end(), write);
    }
    std::for_each(dirty_.begin(), grown, write);
    dirty_.clear();
    ++header_.changeCounter;
    std::uint8_t first[12];
    header_.serializeMoving(first);
    unit_.before(0, sizeof first);
    file_.writeAt(0, first, sizeof first);
    changed_ = false;
}

void NtxPageStore::dropCache() {
    cache_.dropClean();
}

void NtxPageStore::setChecked(std::size_t index) {
    const std::size_t word = index / 64;
    if (word >= mapChecked_.size()) mapChecked_.resize(std::max(word + 1, mapChecked_.size() * 2), 0);
    mapChecked_[word] |= std::uint64_t(1) << (index % 64);
}

void NtxPageStore::remap() {
    if (fileSize_ <= std::uint64_t(kPage) || map_.at(0, std::size_t(fileSize_))) return;
    const std::uint64_t size = file_.size();
    if (size < fileSize_) return;  // pages not written yet: read through the cache meanwhile
    if (map_.grow(size)) return;
    // A new map: pages are checked again in it (a refused one leaves none, and pages come through the cache).
    mapChecked_.clear();
    map_.map(file_.fd(), size);
}

// Reads the page at `index` with absent neighbours that the system reads as cheaply: its aligned group of
// kGroupPages, or, when the read continues a walk (it starts at most a group past where one of the last
// walks' reads ended), the pages that follow it in a group that doubles with each such read up to
// kMaxGroupPages. Neighbours that do not pass the page check stay absent; pages already cached are kept as
// they are.
void NtxPageStore::readAround(std::size_t index) {
    ReadStream* s = nullptr;
    for (ReadStream& t : streams_)
        if (t.end != 0 && index >= t.end && index - t.end < kMaxGroupPages && (!s || t.run > s->run)) s = &t;
    std::size_t first, end;
    if (s) {
        s->group = std::min(s->group * 2, kMaxGroupPages);
        s->run += s->group;
        first = s->end;
        end = std::max(first + s->group, index + 1);
    } else {
        s = &streams_[0];
        for (ReadStream& t : streams_)
            if (t.used < s->used) s = &t;
        s->group = kGroupPages;
        s->run = 0;
        first = std::max<std::size_t>(index - index % kGroupPages, 1);
        end = index - index % kGroupPages + kGroupPages;
    }
    end = std::min<std::size_t>(end, pageCount());
    s->used = ++reads_;
    readBuffer_.resize(kMaxGroupPages * kPage);
    std::uint8_t* bytes = readBuffer_.data();
    std::size_t got = file_.readAt(first * kPage, bytes, (end - first) * kPage);
    if (got < (index - first + 1) * kPage) corrupt("a page is truncated");
    s->end = end;
    // While a long walk goes on, the pages around it (inner pages ahead of its leaves too) fill chunks.
    bool dense = false;
    for (const ReadStream& t : streams_) dense = dense || t.run >= kDenseRun;
    for (std::size_t i = first; i < end && (i - first + 1) * kPage <= got; ++i) {
        if (cache_.state(i) != NtxPageCache::kAbsent) continue;
        if (dense) cache_.reserveDense(i);
        std::uint8_t* to = cache_.bytes(i);
        std::memcpy(to, bytes + (i - first) * kPage, kPage);
        if (i != index && !NtxPage(to, header_.maxItems, header_.keySize).check().empty()) continue;
        cache_.setState(i, NtxPageCache::kClean);
    }
}

std::uint8_t* NtxPageStore::load(std::uint32_t off) {
    if (off < kPage || off % kPage != 0 || off + std::uint64_t(kPage) > fileSize_)
        corrupt("a page pointer is out of range");
    std::size_t index = off / kPage;
    if (!writing_ && mapped(off)) {
        // Views of the map are only handed out for reading (a write access copies pages into the cache).
        auto* bytes = const_cast<std::uint8_t*>(mapped(off));
        std::string why = NtxPage(bytes, header_.maxItems, header_.keySize).check();
        if (!why.empty()) corrupt(why);
        setChecked(index);
        return bytes;
    }
    if (cache_.state(index) == NtxPageCache::kAbsent) {
        readAround(index);
        std::string why = NtxPage(cache_.bytes(index), header_.maxItems, header_.keySize).check();
        if (!why.empty()) {
            cache_.setState(index, NtxPageCache::kAbsent);
            corrupt(why);
        }
    }
    return cache_.bytes(index);
}

NtxPage NtxPageStore::pageForWrite(std::uint32_t off) {
    std::uint8_t* bytes = load(off);
    std::size_t index = off / kPage;
    if (cache_.state(index) != NtxPageCache::kDirty) {
        std::string why = NtxPage(bytes, header_.maxItems, header_.keySize).checkAllSlots();
        if (!why.empty()) corrupt(why);
        cache_.setState(index, NtxPageCache::kDirty);
        dirty_.push_back(off);
        forgetChecked(index);
    }
    changed_ = true;
    ++version_;
    return NtxPage(bytes, header_.maxItems, header_.keySize);
}

std::uint32_t NtxPageStore::allocPage() {
    std::uint32_t off = header_.freeList;
    std::uint32_t next = 0;
    bool reuse = off >= kPage && off % kPage == 0 && off + std::uint64_t(kPage) <= fileSize_;
    if (reuse) {
        std::size_t index = off / kPage;
        if (cache_.state(index) == NtxPageCache::kAbsent) {
            if (file_.readAt(off, cache_.bytes(index), kPage) < std::size_t(kPage))
                reuse = false;
            else
                cache_.setState(index, NtxPageCache::kClean);
        }
        if (reuse) {
            std::uint8_t* p = cache_.bytes(index);
            int slot0 = p[2] | (p[3] << 8);
            if (slot0 >= 2 && slot0 + 4 <= kPage)
                next = p[slot0] | (p[slot0 + 1] << 8) | (p[slot0 + 2] << 16) |
                       (std::uint32_t(p[slot0 + 3]) << 24);
            if (next == off) next = 0;
        }
    }
    if (!reuse) {
        off = std::uint32_t(fileSize_);
        if (fileSize_ + kPage > 0xFFFFFC00u)
            raiseOrderError(XPP_ERR_WRITE, "Index file is full", path(), "write");
        fileSize_ += kPage;
    }
    header_.freeList = reuse ? next : header_.freeList;
    if (!reuse) header_.freeList = 0;
    std::size_t index = off / kPage;
    NtxPage(cache_.bytes(index), header_.maxItems, header_.keySize).init();
    if (cache_.state(index) != NtxPageCache::kDirty) {
        cache_.setState(index, NtxPageCache::kDirty);
        dirty_.push_back(off);
        forgetChecked(index);
    }
    changed_ = true;
    ++version_;
    return off;
}

void NtxPageStore::freePage(std::uint32_t off) {
    NtxPage p = pageForWrite(off);
    p.init();
    p.setFreeLink(header_.freeList);
    header_.freeList = off;
}

void NtxPageStore::setRoot(std::uint32_t off) {
    header_.root = off;
    changed_ = true;
    ++version_;
}

void NtxPageStore::startBuild() {
    cache_.clear();
    dirty_.clear();
    // The file is shortened: no page of it may stay mapped.
    map_.unmap();
    mapChecked_.clear();
    // Until the build finishes the file holds a valid empty order (an empty root page at 1024).
    std::vector<std::uint8_t> bytes(kPage);
    NtxPage(bytes.data(), header_.maxItems, header_.keySize).init();
    file_.truncate(kPage);
    file_.writeAt(kPage, bytes.data(), kPage);
    header_.root = kPage;
    header_.freeList = 0;
    ++header_.changeCounter;
    std::uint8_t first[12];
    header_.serializeMoving(first);
    file_.writeAt(0, first, sizeof first);
    fileSize_ = 2 * kPage;
    buildBuffer_.clear();
    buildFlushed_ = fileSize_;
    changed_ = true;
    ++version_;
}

std::uint32_t NtxPageStore::appendBuiltPage(const std::uint8_t* bytes) {
    std::uint32_t off = std::uint32_t(fileSize_);
    if (fileSize_ + kPage > 0xFFFFFC00u)
        raiseOrderError(XPP_ERR_WRITE, "Index file is full", path(), "write");
    fileSize_ += kPage;
    buildBuffer_.insert(buildBuffer_.end(), bytes, bytes + kPage);
    if (buildBuffer_.size() >= kBuildBufferBytes) writeBuildBuffer();
    return off;
}

std::uint32_t NtxPageStore::reserveBuiltPages(std::uint64_t count) {
    writeBuildBuffer();
    const std::uint64_t off = fileSize_;
    if (fileSize_ + count * kPage > 0xFFFFFC00u)
        raiseOrderError(XPP_ERR_WRITE, "Index file is full", path(), "write");
    fileSize_ += count * kPage;
    buildFlushed_ = fileSize_;
    return std::uint32_t(off);
}

void NtxPageStore::writeBuiltPages(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) {
    file_.writeAt(offset, bytes, count * kPage);
}

void NtxPageStore::writeBuildBuffer() {
    if (buildBuffer_.empty()) return;
    file_.writeAt(buildFlushed_, buildBuffer_.data(), buildBuffer_.size());
    buildFlushed_ += buildBuffer_.size();
    buildBuffer_.clear();
}

void NtxPageStore::finishBuild() {
    writeBuildBuffer();
    if (header_.root != kPage) {
        // The placeholder root of startBuild is unused now: it heads the free list.
        NtxPage p = pageForWrite(kPage);
        p.init();
        p.setFreeLink(0);
        header_.freeList = kPage;
    }
    changed_ = true;
    ++version_;
}

}  // namespace xpp
