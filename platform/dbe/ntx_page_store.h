// The pages of one NTX file: the header, a cache of tree pages, page allocation with the free list, and the
// file semaphore with change detection for files shared with other processes. A file of an exclusive table
// is also mapped read-only: accesses that only read take its pages from the map (checked once each), so
// that walks and seeks over a file larger than the cache cost no system calls and no private memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbe/file_map.h"
#include "platform/dbe/ntx_header.h"
#include "platform/dbe/ntx_page.h"
#include "platform/dbe/ntx_page_cache.h"
#include "platform/dbe/order_disk_file.h"
#include "platform/dbe/write_undo.h"

namespace xpp {

class NtxPageStore {
  public:
    static constexpr std::uint64_t kLockOffset = 1000000000;  // the index semaphore byte
    static constexpr int kMaxDepth = 64;                      // deeper descents mean a loop of pages

    // Opens a file, reading and checking its header (NtxHeader::parse) under the semaphore when it is
    // shared. Raises genCode 41 when the header does not pass.
    NtxPageStore(OrderDiskFile file, bool shared);
    // A new file: writes `header` (root and free list are set here) with one empty root page.
    NtxPageStore(OrderDiskFile file, const NtxHeader& header, bool shared);
    NtxPageStore(const NtxPageStore&) = delete;
    NtxPageStore& operator=(const NtxPageStore&) = delete;

    const NtxHeader& header() const { return header_; }
    const std::string& path() const { return file_.path(); }
    int maxItems() const { return header_.maxItems; }
    int minItems() const { return std::min<int>(header_.halfPage, header_.maxItems / 2); }
    int keySize() const { return header_.keySize; }
    std::uint64_t pageCount() const { return fileSize_ / NtxHeader::kPageSize; }

    // See OrderFile::beginAccess / endAccess.
    void beginAccess(bool write);
    void endAccess();
    // A write unit inside the outermost write access (OrderBag::beginUnit): writeNewPages() writes the
    // pages the file grows by, writeChanges() the pages in place and the header, the access staying open;
    // endAccess() then ends it. abandonAccess() ends it instead: the file as it was before writeNewPages(),
    // the changes forgotten.
    void writeNewPages();
    void writeChanges();
    void abandonAccess();
    std::uint64_t version() const { return version_; }

    // The page at byte offset `off`, read through the cache. Raises genCode 41 for an offset outside the
    // file, a short read or a page whose count or item offsets are impossible. The view stays good until the
    // next beginAccess (cached pages are only dropped there).
    NtxPage page(std::uint32_t off) {
        const std::size_t index = off / NtxHeader::kPageSize;
        const bool aligned = off % NtxHeader::kPageSize == 0;
        // Outside write accesses every page in the cache is as the file holds it: the map answers first. A
        // pointer into the middle of a page (a damaged file) goes to load(), which refuses it.
        if (!writing_ && aligned && checked(index))
            return NtxPage(const_cast<std::uint8_t*>(mapped(off)), header_.maxItems, header_.keySize);
        if (aligned && index > 0 && off + std::uint64_t(NtxHeader::kPageSize) <= fileSize_ &&
            cache_.state(index) != NtxPageCache::kAbsent)
            return NtxPage(cache_.bytes(index), header_.maxItems, header_.keySize);
        return NtxPage(load(off), header_.maxItems, header_.keySize);
    }
    // As page(), and marks it to be written at the end of the write access. REQUIRES: a write access.
    NtxPage pageForWrite(std::uint32_t off);
    // A fresh, initialised page (from the free list or the end of the file), marked for writing.
    std::uint32_t allocPage();
    // Puts a page that the tree no longer uses on the free list.
    void freePage(std::uint32_t off);
    std::uint32_t root() const { return header_.root; }
    void setRoot(std::uint32_t off);

    // Drops every page: the file becomes a header followed by pages appended by appendBuiltPage; the caller
    // sets the root afterwards. REQUIRES: a write access.
    void startBuild();
    // Appends a finished page during a build and returns its offset. `bytes` holds 1024 bytes.
    std::uint32_t appendBuiltPage(const std::uint8_t* bytes);
    // Room for `count` pages after those appended so far, to be written with writeBuiltPages (in any order,
    // from any thread); answers the offset of the first.
    std::uint32_t reserveBuiltPages(std::uint64_t count);
    // Writes `count` pages reserved by reserveBuiltPages, one after the other from `offset`. Threads may
    // write pages of their own side by side: nothing else of the store changes.
    void writeBuiltPages(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count);
    void finishBuild();

    [[noreturn]] void corrupt(const std::string& reason) const;

  private:
    std::uint8_t* load(std::uint32_t off);
    // The page at `off` in the map. REQUIRES: mapped there (its check bit set, or map_.at() answered).
    const std::uint8_t* mapped(std::uint32_t off) const {
        return reinterpret_cast<const std::uint8_t*>(map_.at(off, NtxHeader::kPageSize));
    }
    // Maps the file anew when it grew past the map (between accesses only: views into the map stay good).
    void remap();
    bool checked(std::size_t index) const {
        return index / 64 < mapChecked_.size() && (mapChecked_[index / 64] >> (index % 64) & 1);
    }
    void setChecked(std::size_t index);
    void forgetChecked(std::size_t index) {
        if (index / 64 < mapChecked_.size()) mapChecked_[index / 64] &= ~(std::uint64_t(1) << (index % 64));
    }
    void readAround(std::size_t index);
    void refresh();
    // Writes the changed pages and the header. Pages the file grows by are written first: nothing on disk
    // points to them yet, so a write the disk refuses among them leaves the file as it was (it is cut back
    // to its size) before any page in place has changed.
    void flush();
    // Forgets what the current access changed: the cache, the header and the size as the file holds them.
    void forgetChanges();
    void dropCache();
    void writeBuildBuffer();

    OrderDiskFile file_;
    NtxHeader header_;
    bool shared_;
    std::uint64_t fileSize_ = 0;
    NtxPageCache cache_;
    // Exclusive files only: nobody else can change or shorten the file. Pages written are taken from the
    // cache until they are dropped, and then read (and checked) from the map again.
    FileMap map_;
    std::vector<std::uint64_t> mapChecked_;  // a bit by page number: the page in the map passed its check
    std::vector<std::uint32_t> dirty_;       // offsets of the pages marked dirty in the current write access
    bool headerDirty_ = false;
    bool changed_ = false;  // something was written in the current outermost write access
    int depth_ = 0;
    int unwindingAtStart_ = 0;  // exceptions in flight when the access became a write access
    bool writing_ = false;
    std::uint64_t version_ = 1;
    // Read-ahead: a read that starts at (or just after) the end of an earlier one continues a walk through
    // the file, and the group read grows while it does. Two walks are followed, so that a walk through the
    // leaves survives the reads of the inner pages between them.
    struct ReadStream {
        std::size_t end = 0;     // page number after the last group read
        std::size_t group = 0;   // pages of the last group read
        std::size_t run = 0;     // pages read by the walk so far
        std::uint64_t used = 0;  // when the stream was last read from
    };
    ReadStream streams_[4];
    std::uint64_t reads_ = 0;
    std::vector<std::uint8_t> readBuffer_;
    std::vector<std::uint8_t> buildBuffer_;
    std::uint64_t buildFlushed_ = 0;  // file offset where buildBuffer_ starts
    // What a write unit overwrote. Behind what every access reads, so that a read access touches no more
    // cache lines than it did before writes were units; only a write access looks at it.
    WriteUndo unit_;
};

}  // namespace xpp
