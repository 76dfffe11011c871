// The file of a compact compound index: 512-byte pages, the file header at offset 0 (tag directory, free
// node list, change counter), a cache of decoded nodes, node allocation and the index semaphore.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dbe/cdx_node.h"
#include "platform/dbe/cdx_tag_header.h"
#include "platform/dbe/file_map.h"
#include "platform/dbe/large_buffer.h"
#include "platform/dbe/write_undo.h"

namespace xpp {

class CdxFile {
  public:
    // Opens an existing file; raises XPP_ERR_OPEN (with the OS code) when it cannot, XPP_ERR_CORRUPT when its
    // header is not that of a compound index. A `shared` file (other opens may write it) has its length and
    // header read under the index semaphore.
    static std::unique_ptr<CdxFile> open(const std::string& path, bool readOnly, bool shared = true);
    // Creates (or truncates) a file holding an empty tag directory.
    static std::unique_ptr<CdxFile> create(const std::string& path);
    ~CdxFile();
    CdxFile(const CdxFile&) = delete;
    CdxFile& operator=(const CdxFile&) = delete;

    const std::string& path() const { return path_; }
    bool readOnly() const { return readOnly_; }
    std::uint64_t size() const { return size_; }

    // The file header (the tag directory's header).
    const CdxTagHeader& header() const { return header_; }
    void setDirectoryRoot(std::uint32_t root);

    // Raw I/O. read() raises XPP_ERR_CORRUPT for ranges beyond the end of the file.
    void read(std::uint64_t offset, std::uint8_t* buf, std::size_t len);
    void write(std::uint64_t offset, const std::uint8_t* buf, std::size_t len);

    // A node of a tree with key length `keyLen` and pad byte `pad`, from the cache or decoded from disk.
    // Raises XPP_ERR_CORRUPT when `offset` is no node page or the page does not decode. The reference is
    // valid until the next call that changes the cache.
    const CdxNode& node(std::uint32_t offset, int keyLen, std::uint8_t pad);
    // The same node as a read-only view kept in one block of a compact cache: what walks and seeks read.
    // Raises as node(). The reference is valid until the next call that reads a node not yet cached or
    // changes the file.
    const CdxView& view(std::uint32_t offset, int keyLen, std::uint8_t pad);
    // The view of child `i` of interior view `parent` (which view() or child() gave). Remembers where it
    // found it in the parent, so that the next descent along the same way needs no lookup by page number.
    // Raises as node().
    const CdxView& child(const CdxView& parent, std::size_t i, int keyLen, std::uint8_t pad);
    // The view of the node at `offset` when the cache holds it, else null; reads nothing.
    const CdxView* cachedView(std::uint32_t offset, int keyLen);
    // The leaf at `offset` decoded from the map of an exclusive file into `out` (grown as needed), leaving
    // the cache alone: for walks, which read each leaf once. Null when the file is not mapped there or the
    // node is no leaf. Raises as node() for an offset that is no node page or a leaf that does not decode.
    const CdxView* decodeLeaf(std::uint32_t offset, int keyLen, std::uint8_t pad,
                              std::vector<std::uint8_t>& out);
    // The view of child `i` of interior view `parent` when the cache holds it, else null; reads nothing.
    const CdxView* heldChild(const CdxView& parent, std::size_t i, int keyLen);
    // Bounds the view cache to `bytes` (64 MB unless set; tests set less). Drops the views held.
    void setViewLimit(std::size_t bytes) {
        clearViews();
        viewLimit_ = bytes;
    }
    // Whether the view cache is nearly full, or was emptied for lack of room since the last dropCache(): the
    // nodes read outgrow it, so that a leaf a seek reads once had better stay out of it.
    bool viewsCrowded() const;
    // Whether the leaves of the file had better stay out of the view cache when a walk reads them: the cache
    // is crowded, or the file is larger than the cache, so that its leaves would crowd it.
    bool leavesOutgrowViews() const { return viewsCrowded() || size_ > viewLimit_; }
    // The node page at `offset` straight from the map of an exclusive file (fetched towards the processor as
    // a whole), or null when it is not mapped or a batch holds it. Raises as node() for an offset that is no
    // node page. Valid until the file changes.
    const std::uint8_t* mappedPage(std::uint32_t offset);
    // As mappedPage(), but fetches nothing and answers null for an offset that is no node page: for reading
    // ahead, where a bad link is left for the walk itself to report.
    const std::uint8_t* peekPage(std::uint32_t offset) const;
    // Changes whenever a view handed out before may have gone; while it stays, views keep their addresses.
    std::uint64_t viewEpoch() const { return viewEpoch_; }
    // Encodes and writes `n` at n.offset and caches it (unless `keep` is false). Returns false (nothing
    // written) when it does not fit.
    bool putNode(const CdxNode& n, std::uint8_t pad, bool keep = true);
    // Writes an encoded node page at `offset` (a page of this file's nodes) and forgets the node cached
    // there, as putNode() with `keep` false does.
    void putPage(std::uint32_t offset, const std::uint8_t* page);
    // Whether `n` fits into one page.
    static bool fits(const CdxNode& n, std::uint8_t pad);

    // A page for a new node (the free list first, else the end of the file); `pages` > 1 always takes
    // consecutive pages at the end. A free list this open did not write is used only when every link leads
    // to a page inside the file that no header or tree uses; otherwise it is dropped.
    std::uint32_t allocate(int pages = 1);
    // One page as allocate() takes it, except that a page at the end of the file is not written: the file
    // counts it as its own (later pages come after it), and the caller writes it (writeAllocated) before
    // anything that leads to it is committed.
    std::uint32_t allocateUnwritten();
    // Puts the page at `offset` on the free list. A free page holds the next free page's offset in its first
    // four bytes (little-endian, 0 ends the list) and zeros after; the list's head is at header offset 4.
    void release(std::uint32_t offset);
    // Puts `pages` on the free list as release() of each from the last to the first would (pages[0] at its
    // head), with the same bytes written; the free-page marks go out in file order, many pages per write.
    // REQUIRES: the pages are distinct node pages of this file.
    void releaseAll(const std::vector<std::uint32_t>& pages);
    // Writes whole pages straight to the file, on any thread, beside other such writes: nothing of the
    // file's state changes. `pages[i]` (anywhere in memory) goes to offset + i pages. REQUIRES: the pages
    // were allocated and their held bytes written (no batch holds them), and the file is marked changed.
    void writeAllocated(std::uint32_t offset, const std::uint8_t* const* pages, std::size_t count) const;

    // Ends an update: writes the held pages, bumps the change counter and writes the file header's root, free
    // list and counter.
    void commit();

    // Page writes held in memory while a batch is open and written in few large writes: a build writes tens
    // of thousands of pages, and one write call per page costs more than the build itself. Reads see the
    // held pages. Batches nest; the outermost one's end writes what is held.
    class Batch {
      public:
        explicit Batch(CdxFile& file);
        // Writes the pages held without a raised error (the error already under way is the one to report).
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Writes the pages held so far; raises as write() does.
        void flush() { file_.flushHeld(); }

      private:
        CdxFile& file_;
    };
    // A write unit (one record written with its table): from startUnit() every write is held in memory, the
    // short ones (a tag's root, the file header) too. writeNewHeld() writes the held pages the file grows
    // by, in file order, while nothing on disk leads to them yet; writeHeld() then writes the pages in
    // place and the short writes, then the header (as commit()), and finishUnit() ends the unit (writing
    // what is still held). abandonUnit() ends it instead, also after writeHeld(): nothing held is written,
    // the file is put back as it was at startUnit() (cut back, bytes in place restored) and what this open
    // knows of it is read again.
    void startUnit();
    void writeNewHeld();
    void writeHeld();
    void finishUnit();
    void abandonUnit();

    // Re-reads the file header; when another writer changed the file since, drops the cache and returns
    // true. Trees compare generation() to know that their own tag headers need reading again.
    bool refresh();
    std::uint64_t generation() const { return generation_; }
    void dropCache();

    // The index semaphore (byte 0x7FFFFFFE), held while reading a consistent view or updating. Waits.
    // unlock() commits the update first.
    void lock();
    void unlock();

    // The semaphore held for reading while it lives (nothing when `take` is false); its end writes
    // nothing. REQUIRES: nothing is written while it is held by it alone.
    class Hold {
      public:
        Hold(CdxFile& file, bool take);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        CdxFile* file_;
    };

    // Whether the file is this process's alone (its table is open exclusively): no other process can change
    // or shorten it, so node pages are read through a read-only map of the file instead of system calls.
    void setExclusive(bool on);

  private:
    CdxFile(std::string path, int fd, bool readOnly);
    // Reads the file's length and header.
    void readHeader();
    // Ends a hold of the semaphore without committing (see Hold).
    void release();
    void releaseSemaphore();
    void clearCache();
    void forget(std::uint32_t offset);
    CdxNode& remember(CdxNode n);  // caches `n` at n.offset
    void writeHeaderFields();
    // Checks the free list that the header names against the pages in use and, when it is sound, remembers
    // its links; answers whether its head can be taken. An unsound list is dropped (false).
    bool adoptFreeChain();
    // allocate(); with `zero` false, pages at the end of the file are counted but not written.
    std::uint32_t take(int pages, bool zero);
    void checkNodeOffset(std::uint32_t offset);
    // The bytes of the page at `offset` (checked by checkNodeOffset), valid until the next read or write.
    // Reads runs of pages ahead while the misses come in file order.
    const std::uint8_t* page(std::uint32_t offset);
    const CdxView& loadView(std::uint32_t offset, int keyLen, std::uint8_t pad);
    // The view cached in the block at `at` (plus one; 0: none) of `bytes` bytes when it still holds the node
    // at `offset` with keys of `keyLen`, else null. Fetches the whole block towards the processor.
    const CdxView* heldView(std::uint32_t at, std::uint32_t bytes, std::uint32_t offset, int keyLen);
    void clearViews();
    // Forgets cached views and pages read ahead that overlap [offset, offset + len).
    void stale(std::uint64_t offset, std::size_t len);
    void writeThrough(std::uint64_t offset, const std::uint8_t* buf, std::size_t len);
    // Keeps a whole page written during a batch; false when `offset`/`len` is no whole page.
    bool hold(std::uint64_t offset, const std::uint8_t* buf, std::size_t len);
    // Whether any held page overlaps [offset, offset + len).
    bool holds(std::uint64_t offset, std::size_t len) const;
    void flushHeld();
    void flushHeldShort();

    std::string path_;
    int fd_ = -1;
    bool readOnly_ = false;
    std::uint64_t size_ = 0;
    CdxTagHeader header_;
    bool dirty_ = false;
    std::uint64_t generation_ = 0;
    int lockDepth_ = 0;
    // A cached node with where its keys and the numbers a search reads next lie, so that a lookup can start
    // fetching them all before it reads the node itself.
    struct Slot {
        std::unique_ptr<CdxNode> node;
        const std::uint8_t* keys = nullptr;
        const std::uint32_t* numbers =
            nullptr;  // record numbers of a leaf, child offsets of an interior node
        std::uint32_t keyBytes = 0;
        std::uint32_t offset = 0;
    };
    // Decoded nodes by page number (offset / page size).
    std::vector<Slot> cache_;
    std::size_t cached_ = 0;
    const CdxNode* last_ = nullptr;  // the node node() answered last (saves the lookup for repeated reads)
    // Views by page number: where the block lies in viewArena_ (plus one; 0 = not cached) and its size.
    std::vector<CdxView::Link> viewAt_;
    LargeBuffer viewArena_;  // filled front to back and emptied as a whole when full
    std::size_t viewUsed_ = 0;
    std::size_t viewLimit_ = std::size_t(64) << 20;  // bytes of cached views at most
    bool overflowed_ = false;                        // the views were emptied for lack of room
    std::uint64_t viewEpoch_ = 0;
    const CdxView* lastView_ = nullptr;
    bool exclusive_ = false;
    FileMap map_;  // exclusive files: the pages the file held when last mapped
    // Pages read ahead: [aheadStart_, aheadEnd_) of the file in ahead_; the next run's length in pages.
    std::vector<std::uint8_t> ahead_;
    std::uint64_t aheadStart_ = 0, aheadEnd_ = 0;
    std::size_t aheadPages_ = 1;
    int batchDepth_ = 0;
    std::unordered_map<std::uint32_t, std::size_t> held_;  // page offset -> slot in heldPages_
    LargeBuffer heldPages_;
    LargeBuffer staging_;  // a run of held pages being written, when they are not held in file order
    // Writes shorter than a page held by a write unit, in the order made; written after the held pages.
    std::vector<std::pair<std::uint64_t, std::string>> heldShort_;
    bool inUnit_ = false;
    WriteUndo unit_;
    // Links of the free pages this process released (page -> next), so that allocating them again needs no
    // read; forgotten with the cache.
    std::unordered_map<std::uint32_t, std::uint32_t> freeLinks_;
};

}  // namespace xpp
