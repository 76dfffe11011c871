/*
 * Gives page-level access to one index file: opening, decoding and caching nodes, allocating and
 * freeing pages, and writing. Reads go from view() or node() through page() to read(), and decoded
 * results stay in viewArena_ or cache_ until a write or another open's change makes them out of
 * date. Writes go through write(), which either holds the bytes in memory for a batch or unit or
 * passes them to writeThrough(). commit() ends a set of changes by flushing and raising the header
 * counter, which refresh() compares to notice changes. A reference to a view or node lasts only
 * until a later call drops or replaces it.
 */
#include "platform/dbe/cdx_file.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_interior.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/cdx_used_pages.h"
#include "platform/dbe/order_write_pause.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

constexpr std::size_t kFirstViewBytes = std::size_t(8) << 20;  // the view cache's first size

// The byte that lock() locks. take() lets no new page end past 0x7FFFFE00, so no allocated page
// covers it.
constexpr off_t kSemaphore = 0x7FFFFFFE;
// Decoded nodes kept in cache_; on reaching this count remember() empties the cache as a whole.
constexpr std::size_t kCacheLimit = 1 << 16;
constexpr std::size_t kAheadLimit = 128;                  // pages read ahead at most (64 KB)
constexpr std::size_t kHeldLimit = std::size_t(2) << 20;  // held page bytes that make a batch write out

}  // namespace

// Takes over fd: the destructor closes it.
CdxFile::CdxFile(std::string path, int fd, bool readOnly)
    : path_(std::move(path)), fd_(fd), readOnly_(readOnly) {}

// Writes what is still held but does not raise the header counter; that is left to commit().
CdxFile::~CdxFile() {
    try {
        flushHeld();
    } catch (...) {
        // A destructor cannot report; every normal path writes its batch out explicitly.
    }
    if (fd_ >= 0) ::close(fd_);
}

// Batches nest by counting; while the count is above zero, write() holds whole pages instead of
// writing them.
CdxFile::Batch::Batch(CdxFile& file) : file_(file) {
    ++file_.batchDepth_;
}

CdxFile::Batch::~Batch() {
    // Only the outermost batch flushes. startUnit() counts as a level too, so a batch ending
    // inside a unit leaves its pages held.
    if (--file_.batchDepth_ > 0) return;
    try {
        file_.flushHeld();
    } catch (...) {
        // Reached only while another error unwinds: that error is the one reported.
    }
}

// With take false no file is stored, and both constructor and destructor do nothing.
CdxFile::Hold::Hold(CdxFile& file, bool take) : file_(take ? &file : nullptr) {
    if (file_) file_->lock();
}

CdxFile::Hold::~Hold() {
    // Uses release(), not unlock(), so letting go of the semaphore here commits nothing.
    if (file_) file_->release();
}

std::unique_ptr<CdxFile> CdxFile::open(const std::string& path, bool readOnly, bool shared) {
    const int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) cdxOsError(XPP_ERR_OPEN, path, errno, "open");
    // The object owns the descriptor from here on, so an error raised by readHeader() still closes
    // it.
    std::unique_ptr<CdxFile> f(new CdxFile(path, fd, readOnly));
    // Another open may be changing a shared file: its length and header are read as one state.
    Hold semaphore(*f, shared);
    f->readHeader();
    // The hold refers to the object rather than to f, so it can release the semaphore after f has
    // been moved into the result.
    return f;
}

// Writes the header first, then an empty root leaf behind it; commit() finally stores the root's
// offset in the header that is already in the file.
std::unique_ptr<CdxFile> CdxFile::create(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) cdxOsError(XPP_ERR_CREATE, path, errno, "create");
    std::unique_ptr<CdxFile> f(new CdxFile(path, fd, false));
    CdxTagHeader& h = f->header_;
    // readHeader() refuses a file whose first header has another key length.
    h.keyLen = 10;
    h.options = CdxTagHeader::kCompact | CdxTagHeader::kCompound | CdxTagHeader::kDirectory;
    std::uint8_t buf[CdxTagHeader::kSize];
    h.serialize(buf);
    f->write(0, buf, sizeof buf);
    f->size_ = CdxTagHeader::kSize;
    CdxNode root;
    root.offset = f->allocate();
    // The first page is root and leaf at once: an empty tree of one level.
    root.attr = CdxNode::kRoot | CdxNode::kLeaf;
    root.keyLen = h.keyLen;
    h.root = root.offset;
    f->putNode(root, 0x20);
    f->commit();
    return f;
}

void CdxFile::readHeader() {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) cdxOsError(XPP_ERR_READ, path_, errno, "open");
    // Set before the first read(), which checks its range against size_.
    size_ = static_cast<std::uint64_t>(end);
    std::uint8_t buf[CdxTagHeader::kSize];
    // The least a file can hold is the header and one node page.
    if (size_ < CdxTagHeader::kSize + CdxNode::kPageSize) cdxCorrupt(path_, "file too short");
    read(0, buf, sizeof buf);
    auto h = CdxTagHeader::parse(buf);
    if (!h || !(h->options & CdxTagHeader::kCompact) || h->keyLen != 10)
        cdxCorrupt(path_, "not a compound index header");
    header_ = *h;
}

// Takes one whole held page from memory; otherwise reads the file and lays the held short writes
// over the result.
void CdxFile::read(std::uint64_t offset, std::uint8_t* buf, std::size_t len) {
    // size_ also counts pages held or allocated but not yet written, so this test alone does not
    // prove that the bytes are in the file.
    if (offset + len > size_) cdxCorrupt(path_, "reference beyond the end of the file");
    if (!held_.empty() && holds(offset, len)) {
        const auto it = held_.find(static_cast<std::uint32_t>(offset));
        if (len == CdxNode::kPageSize && it != held_.end()) {
            std::memcpy(buf, heldPages_.data() + it->second * CdxNode::kPageSize, len);
            return;
        }
        // The range touches held pages but is not exactly one of them, so they are written out
        // first and the file then has the current bytes.
        flushHeld();
    }
    std::size_t done = 0;
    // pread may return fewer bytes than asked for, so the loop goes on from where it stopped.
    while (done < len) {
        const ssize_t n = ::pread(fd_, buf + done, len - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) cdxOsError(XPP_ERR_READ, path_, errno, "read");
        if (n == 0) cdxCorrupt(path_, "file ends inside a page");
        done += static_cast<std::size_t>(n);
    }
    // Short writes a unit holds show through.
    for (const auto& [at, bytes] : heldShort_) {
        // Copies just the overlap. For 8 bytes held at 520 and a read of 512 bytes at 512, from is
        // 520 and to is 528, so they land at buf + 8. Entries are visited in the order they were
        // made, so the latest wins.
        const std::uint64_t from = std::max<std::uint64_t>(at, offset);
        const std::uint64_t to = std::min<std::uint64_t>(at + bytes.size(), offset + len);
        if (from < to) std::memcpy(buf + (from - offset), bytes.data() + (from - at), std::size_t(to - from));
    }
}

// Drops views and read-ahead bytes of the range, but not decoded nodes in cache_: callers such as
// putNode() and putPage() follow up with forget() or remember().
void CdxFile::write(std::uint64_t offset, const std::uint8_t* buf, std::size_t len) {
    if (readOnly_) cdxError(XPP_ERR_READONLY, path_, "File is opened read only");
    stale(offset, len);
    // hold() accepts one aligned page only; short writes and longer runs go on below.
    if (batchDepth_ > 0 && hold(offset, buf, len)) {
        if (offset + len > size_) size_ = offset + len;
        dirty_ = true;
        return;
    }
    if (inUnit_) {
        // A short write inside a held page goes into it; any other is held as it is.
        const std::uint64_t page = offset / CdxNode::kPageSize * CdxNode::kPageSize;
        const auto it = held_.find(static_cast<std::uint32_t>(page));
        if (it != held_.end() && offset + len <= page + CdxNode::kPageSize) {
            // For a write at 1030 the page is 1024, so the bytes go in at position 6 of its slot.
            std::memcpy(heldPages_.data() + it->second * CdxNode::kPageSize + (offset - page), buf, len);
        } else {
            heldShort_.emplace_back(offset, std::string(reinterpret_cast<const char*>(buf), len));
        }
        if (offset + len > size_) size_ = offset + len;
        dirty_ = true;
        return;
    }
    // Older held pages under this range must reach the file first, or a later flush would
    // overwrite the new bytes.
    if (!held_.empty() && holds(offset, len)) flushHeld();
    writeThrough(offset, buf, len);
}

// Adds a batch level so that pages are held even with no Batch open, while inUnit_ makes write()
// hold short writes as well. Pages can still reach the file before the unit ends, once hold()
// meets its limit.
void CdxFile::startUnit() {
    unit_.start(fd_);
    ++batchDepth_;
    inUnit_ = true;
}

// Writes, in file order, just those held pages that lie at or beyond the file's size at the start
// of the unit.
void CdxFile::writeNewHeld() {
    if (!inUnit_) return;
    std::vector<std::pair<std::uint32_t, std::size_t>> grown;
    for (const auto& page : held_)
        if (page.first >= unit_.startSize()) grown.push_back(page);
    std::sort(grown.begin(), grown.end());
    // They stay held: the commit writes them again with the rest (the same bytes).
    for (const auto& [offset, slot] : grown)
        writeThrough(offset, heldPages_.data() + slot * CdxNode::kPageSize, CdxNode::kPageSize);
}

void CdxFile::writeHeld() {
    if (!inUnit_) return;
    // Cleared before commit(): otherwise the header fields, a 12-byte write, would be put among
    // the held short writes after the flush and stay in memory.
    inUnit_ = false;
    if (batchDepth_ > 0) --batchDepth_;
    commit();
}

// writeHeld() does nothing if it was already called for this unit, so calling the two in turn is
// fine. The data is written before the unit is finished.
void CdxFile::finishUnit() {
    writeHeld();
    unit_.finish();
}

// Throws away the held changes and restores the file through unit_, then reads the header again,
// because root, free list and counter in memory may come from the abandoned changes.
void CdxFile::abandonUnit() {
    inUnit_ = false;
    if (batchDepth_ > 0) --batchDepth_;
    // Must come before readHeader(), whose read() would otherwise show the held bytes.
    held_.clear();
    heldShort_.clear();
    map_.unmap();
    unit_.rollback();
    dirty_ = false;
    try {
        readHeader();
    } catch (...) {
        // The refusal that led here is the error reported; the next access reads the header again.
    }
    dropCache();
}

bool CdxFile::hold(std::uint64_t offset, const std::uint8_t* buf, std::size_t len) {
    if (len != CdxNode::kPageSize || offset % CdxNode::kPageSize != 0) return false;
    // The slot number is the count of pages held before this one, so slots run from 0 without
    // gaps: the third page gets slot 2, at byte 1024 of heldPages_. A page written again keeps its
    // slot and only its bytes change.
    const auto [it, added] = held_.try_emplace(static_cast<std::uint32_t>(offset), held_.size());
    if (added) heldPages_.grow(it->second * CdxNode::kPageSize, CdxNode::kPageSize);
    std::memcpy(heldPages_.data() + it->second * CdxNode::kPageSize, buf, len);
    // 2 MB is 4096 pages of 512 bytes. The result is true even when this flushes, since the bytes
    // have been dealt with either way.
    if (held_.size() * CdxNode::kPageSize >= kHeldLimit) flushHeld();
    return true;
}

bool CdxFile::holds(std::uint64_t offset, std::size_t len) const {
    // Rounds down to the page start. A range of 100 bytes at 1000 checks pages 512 and 1024.
    const std::uint64_t first = offset / CdxNode::kPageSize * CdxNode::kPageSize;
    for (std::uint64_t page = first; page < offset + len; page += CdxNode::kPageSize)
        if (held_.count(static_cast<std::uint32_t>(page))) return true;
    return false;
}

// Writes the held pages in file order, joining neighbours into one write, then the held short
// writes.
void CdxFile::flushHeld() {
    if (held_.empty() && heldShort_.empty()) return;
    if (held_.empty()) {
        flushHeldShort();
        return;
    }
    std::vector<std::pair<std::uint32_t, std::size_t>> pages(held_.begin(), held_.end());
    // Emptied before the writing starts: if a write raises an error, no later flush tries these
    // pages again.
    held_.clear();
    std::sort(pages.begin(), pages.end());
    constexpr std::size_t kPage = CdxNode::kPageSize;
    for (std::size_t i = 0; i < pages.size();) {
        // A run of adjacent pages; written straight from the held slots when they lie in the same order.
        std::size_t end = i + 1;
        // Pages 1024, 1536 and 2048 in slots 0, 1 and 2 go out as one write of 1536 bytes directly
        // from heldPages_; in slots 2, 0 and 1 they are first gathered in staging_.
        bool inSlotOrder = true;
        while (end < pages.size() && pages[end].first == pages[end - 1].first + kPage) {
            inSlotOrder = inSlotOrder && pages[end].second == pages[end - 1].second + 1;
            ++end;
        }
        const std::size_t count = end - i;
        const std::uint8_t* from = heldPages_.data() + pages[i].second * kPage;
        if (!inSlotOrder) {
            staging_.reserve(count * kPage);
            for (std::size_t k = 0; k < count; ++k)
                std::memcpy(staging_.data() + k * kPage, heldPages_.data() + pages[i + k].second * kPage,
                            kPage);
            from = staging_.data();
        }
        writeThrough(pages[i].first, from, count * kPage);
        i = end;
    }
    // The large blocks a build filled go back to the program's pool, where the next build's sort finds
    // them; the small ones of everyday changes stay.
    constexpr std::size_t kKeepBelow = std::size_t(8) << 20;
    if (heldPages_.capacity() >= kKeepBelow) heldPages_.release();
    if (staging_.capacity() >= kKeepBelow) staging_.release();
    // Comes after the pages, so a short write lies on top of any page it overlaps.
    flushHeldShort();
}

void CdxFile::flushHeldShort() {
    std::vector<std::pair<std::uint64_t, std::string>> writes;
    // Moved to a local list, so heldShort_ is already empty while the writes run.
    writes.swap(heldShort_);
    for (const auto& [offset, bytes] : writes)
        writeThrough(offset, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void CdxFile::writeThrough(std::uint64_t offset, const std::uint8_t* buf, std::size_t len) {
    // unit_ is told of the range before any byte of it changes in the file.
    unit_.before(offset, len);
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n = ::pwrite(fd_, buf + done, len - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) cdxOsError(XPP_ERR_WRITE, path_, errno, "write");
        done += static_cast<std::size_t>(n);
    }
    // Also sets dirty_, so even a flush outside commit() makes the next commit() raise the
    // counter.
    if (offset + len > size_) size_ = offset + len;
    dirty_ = true;
    pauseAfterOrderWrite();
}

// Writes adjacent pages gathered from separate buffers straight to the file, past the held pages
// and caches. It changes neither size_ nor dirty_: for pages from allocateUnwritten() take() has
// seen to both.
void CdxFile::writeAllocated(std::uint32_t offset, const std::uint8_t* const* pages,
                             std::size_t count) const {
    constexpr std::size_t kPage = CdxNode::kPageSize;
    constexpr std::size_t kMostAtOnce = 256;  // well below IOV_MAX
    iovec parts[kMostAtOnce];
    std::size_t first = 0;  // the first page not yet written whole
    std::size_t into = 0;   // bytes of it already written
    while (first < count) {
        const std::size_t n = std::min(count - first, kMostAtOnce);
        // iovec has no const form; pwritev only reads from these buffers.
        for (std::size_t i = 0; i < n; ++i) parts[i] = {const_cast<std::uint8_t*>(pages[first + i]), kPage};
        // The first part starts after the bytes that an earlier, incomplete call already wrote.
        parts[0].iov_base = static_cast<std::uint8_t*>(parts[0].iov_base) + into;
        parts[0].iov_len -= into;
        const ssize_t w = ::pwritev(fd_, parts, static_cast<int>(n),
                                    static_cast<off_t>(std::uint64_t(offset) + first * kPage + into));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) cdxOsError(XPP_ERR_WRITE, path_, errno, "write");
        // If three pages are sent and 700 bytes are written, first becomes 1 and into 188, so the
        // next call resumes at byte 188 of the second page.
        const std::size_t done = into + static_cast<std::size_t>(w);
        first += done / kPage;
        into = done % kPage;
    }
    pauseAfterOrderWrite();
}

// Changes memory only; the next commit() writes the new root.
void CdxFile::setDirectoryRoot(std::uint32_t root) {
    header_.root = root;
    dirty_ = true;
}

void CdxFile::checkNodeOffset(std::uint32_t offset) {
    // The sum is made in 64 bits: in 32 bits, 0xFFFFFE00 plus 512 would wrap to 0 and pass.
    if (offset % CdxNode::kPageSize != 0 || offset < CdxTagHeader::kSize ||
        std::uint64_t(offset) + CdxNode::kPageSize > size_)
        cdxCorrupt(path_, "node reference out of range");
}

// page() and peekPage() use the map only while this is on, so turning it off gives the map up.
void CdxFile::setExclusive(bool on) {
    exclusive_ = on;
    if (!on) map_.unmap();
}

// Tries the map, then the read-ahead buffer, then the file. A pointer into the buffer is good only
// until the next miss refills it.
const std::uint8_t* CdxFile::page(std::uint32_t offset) {
    constexpr std::size_t kPage = CdxNode::kPageSize;
    if (exclusive_ && std::uint64_t(offset) + kPage <= size_ && (held_.empty() || !holds(offset, kPage))) {
        // Written pages are in the file, and so in the map; only what the file holds is mapped.
        if (const char* p = map_.at(offset, kPage)) return reinterpret_cast<const std::uint8_t*>(p);
        // The file's real length is asked for because size_ may include pages that have not been
        // written yet.
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        if (end >= 0 && std::uint64_t(offset) + kPage <= std::uint64_t(end) &&
            (map_.grow(std::uint64_t(end)) || map_.map(fd_, std::uint64_t(end))))
            return reinterpret_cast<const std::uint8_t*>(map_.at(offset, kPage));
    }
    if (offset >= aheadStart_ && offset + kPage <= aheadEnd_) return ahead_.data() + (offset - aheadStart_);
    if (ahead_.size() < kAheadLimit * kPage) ahead_.resize(kAheadLimit * kPage);
    // A miss right after the pages read last continues a walk in file order: read a longer run.
    aheadPages_ = offset == aheadEnd_ ? std::min(aheadPages_ * 2, kAheadLimit) : 1;
    // Misses at 1024, 1536 and 2560 in a row read 1, 2 and 4 pages, doubling up to kAheadLimit; a
    // miss elsewhere starts again at 1.
    std::size_t pages = aheadPages_;
    // Held pages are read one by one through read(), which sees them.
    if (!held_.empty()) pages = 1;
    // Stops at the last whole page of the file. The minimum of 1 lets an offset too near the end
    // reach read(), which raises the error.
    pages = std::max<std::size_t>(1, std::min<std::uint64_t>(pages, (size_ - offset) / kPage));
    // An empty window matches no offset, so if read() fails the half-filled buffer is not used.
    aheadStart_ = aheadEnd_ = 0;
    read(offset, ahead_.data(), pages * kPage);
    aheadStart_ = offset;
    aheadEnd_ = offset + pages * kPage;
    return ahead_.data();
}

// Called before a range changes: empties the read-ahead window if it overlaps and drops the view
// of each page touched.
void CdxFile::stale(std::uint64_t offset, std::size_t len) {
    if (offset < aheadEnd_ && offset + len > aheadStart_) aheadStart_ = aheadEnd_ = 0;
    if (viewUsed_ == 0) return;
    const std::uint64_t last =
        std::min<std::uint64_t>((offset + len + CdxNode::kPageSize - 1) / CdxNode::kPageSize, viewAt_.size());
    for (std::uint64_t i = offset / CdxNode::kPageSize; i < last; ++i) {
        // Position 0 means no view, since loadView() stores positions plus one.
        if (viewAt_[i].at == 0) continue;
        if (lastView_ && lastView_->offset / CdxNode::kPageSize == i) lastView_ = nullptr;
        // Links in parents may still lead here: the block says that it is out of date.
        reinterpret_cast<CdxView*>(viewArena_.data() + viewAt_[i].at - 1)->offset = CdxNode::kNone;
        // Only the table entry goes; the block keeps its room in viewArena_ until clearViews().
        viewAt_[i] = CdxView::Link{};
        ++viewEpoch_;
    }
}

// Lets new views overwrite the arena from its start, so earlier CdxView references must not be
// used afterwards. The new epoch tells child() so.
void CdxFile::clearViews() {
    std::fill(viewAt_.begin(), viewAt_.end(), CdxView::Link{});
    viewUsed_ = 0;
    lastView_ = nullptr;
    ++viewEpoch_;
}

// Looks at the last view, then the table, then decodes the page. The key length must match, but
// pad is not compared, so a page has to be asked for with the same pad each time.
const CdxView& CdxFile::view(std::uint32_t offset, int keyLen, std::uint8_t pad) {
    if (lastView_ && lastView_->offset == offset && lastView_->keyLen == static_cast<std::uint32_t>(keyLen))
        return *lastView_;
    if (const CdxView* v = cachedView(offset, keyLen)) return *v;
    return loadView(offset, keyLen, pad);
}

// Turns a stored position into a view, or gives null if there is none or the block now belongs to
// another page or key length. This check is what lets old links stay in parents.
const CdxView* CdxFile::heldView(std::uint32_t at, std::uint32_t bytes, std::uint32_t offset, int keyLen) {
    if (at == 0) return nullptr;
    const std::uint8_t* block = viewArena_.data() + at - 1;
    // The whole block is fetched at once: a search reads keys and numbers all over it.
    for (std::uint32_t i = 0; i < bytes; i += 64) __builtin_prefetch(block + i);
    const auto* v = reinterpret_cast<const CdxView*>(block);
    if (v->offset != offset || v->keyLen != static_cast<std::uint32_t>(keyLen)) return nullptr;
    lastView_ = v;
    return v;
}

// Remembers in the parent's own block where the child's view lies, so the next descent skips the
// table.
const CdxView& CdxFile::child(const CdxView& parent, std::size_t i, int keyLen, std::uint8_t pad) {
    const std::uint32_t offset = parent.child(i);
    auto& link = const_cast<CdxView&>(parent).linksOut()[i];  // bookkeeping of this cache in its own block
    if (const CdxView* v = heldView(link.at, link.bytes, offset, keyLen)) return *v;
    // Loading the child may regrow or clear the arena. A changed epoch means parent's block must
    // not be written to.
    const std::uint64_t epoch = viewEpoch_;
    const CdxView& v = view(offset, keyLen, pad);
    if (viewEpoch_ == epoch)
        link = viewAt_[offset / CdxNode::kPageSize];  // else the parent's block may be gone
    return v;
}

// Looks only at what is already decoded and never reads the file.
const CdxView* CdxFile::cachedView(std::uint32_t offset, int keyLen) {
    const std::size_t index = offset / CdxNode::kPageSize;
    if (offset % CdxNode::kPageSize != 0 || index >= viewAt_.size()) return nullptr;
    return heldView(viewAt_[index].at, viewAt_[index].bytes, offset, keyLen);
}

// Decodes a leaf into the caller's buffer and leaves the view cache alone. Null means that the
// page is not mapped or is no leaf; a damaged leaf raises an error. The view lives in out and ends
// when out is resized or reused.
const CdxView* CdxFile::decodeLeaf(std::uint32_t offset, int keyLen, std::uint8_t pad,
                                   std::vector<std::uint8_t>& out) {
    const std::uint8_t* p = mappedPage(offset);
    if (!p) return nullptr;
    const std::uint16_t attr = le16(p);
    if (!(attr & CdxNode::kLeaf)) return nullptr;
    const std::size_t count = le16(p + 2);
    if (attr > 3 || count > std::size_t(CdxLeaf::kSpace))
        cdxCorrupt(path_, "node at offset " + std::to_string(offset) + " is not valid");
    const std::size_t bytes = CdxView::bytesFor(count, static_cast<std::size_t>(keyLen), true);
    // The buffer only grows, so one can serve leaf after leaf without new allocations.
    if (out.size() < bytes) out.resize(bytes);
    auto* v = reinterpret_cast<CdxView*>(out.data());
    v->init(offset, attr, le32(p + 4), le32(p + 8), static_cast<std::uint16_t>(count), keyLen);
    if (!CdxLeaf::decodeEntries(p, keyLen, pad, v->keysOut(), v->recnosOut(), true))
        cdxCorrupt(path_, "node at offset " + std::to_string(offset) + " is not valid");
    return v;
}

// Like child(), but gives null instead of loading. Nothing is loaded, so the epoch cannot change
// and the link can be stored without checking it.
const CdxView* CdxFile::heldChild(const CdxView& parent, std::size_t i, int keyLen) {
    const std::uint32_t offset = parent.child(i);
    auto& link = const_cast<CdxView&>(parent).linksOut()[i];  // bookkeeping of this cache in its own block
    if (const CdxView* v = heldView(link.at, link.bytes, offset, keyLen)) return v;
    const CdxView* v = cachedView(offset, keyLen);
    if (v) link = viewAt_[offset / CdxNode::kPageSize];
    return v;
}

bool CdxFile::viewsCrowded() const {
    // Room for the largest leaf view there is (one-byte entries of the longest keys) counts as full.
    constexpr std::size_t kLargestView = std::size_t(CdxLeaf::kSpace) * (CdxKey::kMaxLen + 8);
    // After an overflow this stays true although clearViews() has made room; dropCache() resets
    // it.
    return overflowed_ || viewUsed_ + kLargestView > viewLimit_;
}

// Gives null rather than an error for a bad offset, a held page or one not yet mapped, and neither
// reads nor extends the map.
const std::uint8_t* CdxFile::peekPage(std::uint32_t offset) const {
    constexpr std::size_t kPage = CdxNode::kPageSize;
    if (offset % kPage != 0 || offset < CdxTagHeader::kSize || std::uint64_t(offset) + kPage > size_)
        return nullptr;
    if (!exclusive_ || (!held_.empty() && holds(offset, kPage))) return nullptr;
    return reinterpret_cast<const std::uint8_t*>(map_.at(offset, kPage));
}

// Unlike peekPage(), raises an error for an offset out of range; null then means only that the
// page cannot be had from the map.
const std::uint8_t* CdxFile::mappedPage(std::uint32_t offset) {
    checkNodeOffset(offset);
    const std::uint8_t* p = peekPage(offset);
    if (p)
        for (std::size_t i = 0; i < CdxNode::kPageSize; i += 64) __builtin_prefetch(p + i);
    return p;
}

// Builds a view at the end of viewArena_, from a decoded node in cache_ if there is one with this
// key length, otherwise from the page's bytes.
const CdxView& CdxFile::loadView(std::uint32_t offset, int keyLen, std::uint8_t pad) {
    checkNodeOffset(offset);
    const std::size_t index = offset / CdxNode::kPageSize;
    const CdxNode* cached = nullptr;
    if (index < cache_.size() && cache_[index].node && cache_[index].offset == offset &&
        cache_[index].node->keyLen == keyLen)
        cached = cache_[index].node.get();
    const std::uint8_t* p = cached ? nullptr : page(offset);
    const std::uint16_t attr = cached ? cached->attr : le16(p);
    const bool leaf = attr & CdxNode::kLeaf;
    const std::size_t count = cached ? cached->size() : le16(p + 2);
    // The count comes from the file and sets the block's size, so it is checked before any room is
    // taken.
    const bool plausible = attr <= 3 && (leaf ? count <= std::size_t(CdxLeaf::kSpace)
                                              : count <= std::size_t(CdxInterior::capacity(keyLen)));
    if (!plausible) cdxCorrupt(path_, "node at offset " + std::to_string(offset) + " is not valid");
    const std::size_t bytes = CdxView::bytesFor(count, static_cast<std::size_t>(keyLen), leaf);
    if (viewUsed_ + bytes > std::min(viewArena_.capacity(), viewLimit_)) {
        // An arena without memory first asks for 8 MB, then for twice its capacity each time, or
        // more if this view needs it, up to viewLimit_.
        if (viewArena_.capacity() < viewLimit_) {
            // Grown step by step, so that memory given back meanwhile (by index builds) can serve.
            const std::size_t want =
                std::max({viewArena_.capacity() * 2, kFirstViewBytes, viewUsed_ + bytes});
            viewArena_.reserveAtMost(std::min(want, viewLimit_), viewLimit_);
            ++viewEpoch_;
        }
        // Tested again because the arena may have been given less than it asked for, or may be at
        // its limit; the views then start over from an empty arena.
        if (viewUsed_ + bytes > std::min(viewArena_.capacity(), viewLimit_)) {
            clearViews();
            overflowed_ = true;
        }
    }
    // viewUsed_ moves on only after decoding succeeds, so a damaged page that raises an error
    // leaves no half-filled view in the table.
    auto* v = reinterpret_cast<CdxView*>(viewArena_.data() + viewUsed_);
    if (cached) {
        v->init(offset, cached->attr, cached->left, cached->right, static_cast<std::uint16_t>(count), keyLen);
        if (count > 0) {  // an empty node's vectors may have no storage to copy from
            std::memcpy(v->keysOut(), cached->keys.data(), cached->keys.size());
            std::memcpy(v->recnosOut(), cached->recnos.data(), count * 4);
            if (!leaf) std::memcpy(v->childrenOut(), cached->children.data(), count * 4);
        }
    } else {
        v->init(offset, attr, le32(p + 4), le32(p + 8), static_cast<std::uint16_t>(count), keyLen);
        const bool ok =
            leaf ? CdxLeaf::decodeEntries(p, keyLen, pad, v->keysOut(), v->recnosOut(), true)
                 : CdxInterior::decodeEntries(p, keyLen, v->keysOut(), v->recnosOut(), v->childrenOut());
        if (!ok) cdxCorrupt(path_, "node at offset " + std::to_string(offset) + " is not valid");
    }
    // A zero link means that the child's place is not known yet; child() and heldChild() fill it
    // in.
    if (!leaf) std::memset(static_cast<void*>(v->linksOut()), 0, count * sizeof(CdxView::Link));
    if (index >= viewAt_.size()) viewAt_.resize(std::max(index + 1, viewAt_.size() * 2));
    // The first block, at position 0, is stored as 1, which keeps 0 free to mean none.
    viewAt_[index] = {static_cast<std::uint32_t>(viewUsed_ + 1), static_cast<std::uint32_t>(bytes)};
    viewUsed_ += bytes;
    lastView_ = v;
    return *v;
}

// Returns the decoded node as CdxNode, looking in turn at the last one used, cache_, a view of the
// page and the page itself.
const CdxNode& CdxFile::node(std::uint32_t offset, int keyLen, std::uint8_t pad) {
    if (last_ && last_->offset == offset && last_->keyLen == keyLen) return *last_;
    const std::size_t index = offset / CdxNode::kPageSize;
    if (index < cache_.size()) {
        const Slot& s = cache_[index];
        if (s.node && s.offset == offset) {
            // The node and its keys are fetched together: the search below needs both.
            __builtin_prefetch(s.node.get());
            for (std::uint32_t i = 0; i < s.keyBytes; i += 64) __builtin_prefetch(s.keys + i);
            if (keyLen > 0) {
                const auto* numbers = reinterpret_cast<const std::uint8_t*>(s.numbers);
                // Four bytes per key: 300 key bytes at key length 10 are 30 entries, so 120 bytes
                // of numbers are fetched. The test above keeps a zero length out of the division.
                const std::uint32_t bytes = s.keyBytes / static_cast<std::uint32_t>(keyLen) * 4;
                for (std::uint32_t i = 0; i < bytes; i += 64) __builtin_prefetch(numbers + i);
            }
            // On another key length the page is decoded anew and replaces this slot's node.
            if (s.node->keyLen == keyLen) {
                last_ = s.node.get();
                return *s.node;
            }
        }
    }
    checkNodeOffset(offset);
    CdxNode n;
    // A view with the same key length already has the entries decoded, so they are copied instead
    // of decoding the page again.
    if (index < viewAt_.size() && viewAt_[index].at != 0 &&
        reinterpret_cast<const CdxView*>(viewArena_.data() + viewAt_[index].at - 1)->keyLen ==
            static_cast<std::uint32_t>(keyLen)) {
        const auto& v = *reinterpret_cast<const CdxView*>(viewArena_.data() + viewAt_[index].at - 1);
        n.attr = v.attr;
        n.left = v.left;
        n.right = v.right;
        n.keyLen = keyLen;
        n.keys.assign(v.keys(), v.keys() + v.size() * v.keyLen);
        n.recnos.assign(v.recnos(), v.recnos() + v.size());
        if (!v.leaf()) n.children.assign(v.children(), v.children() + v.size());
    } else {
        const std::uint8_t* p = page(offset);
        const std::uint16_t attr = le16(p);
        bool ok = attr <= 3;
        if (ok)
            ok = (attr & CdxNode::kLeaf) ? CdxLeaf::decode(p, keyLen, pad, n)
                                         : CdxInterior::decode(p, keyLen, n);
        if (!ok) cdxCorrupt(path_, "node at offset " + std::to_string(offset) + " is not valid");
    }
    n.offset = offset;
    CdxNode& slot = remember(std::move(n));
    last_ = &slot;
    return slot;
}

// Stores a node in the slot of its page. n is a copy, so it may come from the very cache that this
// call empties. References to cached nodes do not survive the emptying.
CdxNode& CdxFile::remember(CdxNode n) {
    if (cached_ >= kCacheLimit) {
        cache_.clear();
        cached_ = 0;
        last_ = nullptr;
    }
    const std::size_t index = n.offset / CdxNode::kPageSize;
    if (index >= cache_.size()) cache_.resize(std::max(index + 1, cache_.size() * 2));
    Slot& slot = cache_[index];
    if (last_ == slot.node.get()) last_ = nullptr;
    if (slot.node)
        *slot.node = std::move(n);
    else {
        slot.node = std::make_unique<CdxNode>(std::move(n));
        ++cached_;
    }
    // Taken anew each time, because the assignment can change where the vectors' storage lies.
    // node() uses these to prefetch without touching the node first.
    slot.keys = slot.node->keys.data();
    slot.numbers = slot.node->leaf() ? slot.node->recnos.data() : slot.node->children.data();
    slot.keyBytes = static_cast<std::uint32_t>(slot.node->keys.size());
    slot.offset = slot.node->offset;
    return *slot.node;
}

// Leaves are measured by their encoded bytes, which depend on the keys and pad; interior nodes
// have a fixed number of entries for a key length.
bool CdxFile::fits(const CdxNode& n, std::uint8_t pad) {
    if (n.leaf()) return CdxLeaf::bytesNeeded(n, pad) <= CdxLeaf::kSpace;
    return static_cast<int>(n.size()) <= CdxInterior::capacity(n.keyLen);
}

// Returns false, with nothing written or cached, if the node cannot be encoded into one page.
bool CdxFile::putNode(const CdxNode& n, std::uint8_t pad, bool keep) {
    std::uint8_t page[CdxNode::kPageSize];
    const bool ok = n.leaf() ? CdxLeaf::encode(n, pad, page) : CdxInterior::encode(n, page);
    if (!ok) return false;
    write(n.offset, page, sizeof page);
    if (!keep) {
        forget(n.offset);
        return true;
    }
    // Done after write(), so an error there leaves the cached node as it was.
    remember(n);
    return true;
}

void CdxFile::putPage(std::uint32_t offset, const std::uint8_t* page) {
    write(offset, page, CdxNode::kPageSize);
    // The page arrives already encoded, so any decoded copy is dropped rather than updated.
    forget(offset);
}

std::uint32_t CdxFile::allocate(int pages) {
    return take(pages, true);
}

// The page's content is undefined until the caller writes it.
std::uint32_t CdxFile::allocateUnwritten() {
    return take(1, false);
}

// Hands out a page from the free list or new pages at the end of the file. zero applies to new
// pages only: a page off the list still has its old bytes.
std::uint32_t CdxFile::take(int pages, bool zero) {
    // Several pages must be adjacent, so only single ones come from the list. Links of pages freed
    // here are known; when the list reaches one that is not, adoptFreeChain() checks the rest
    // first.
    if (pages == 1 && header_.freeList != 0 && (freeLinks_.count(header_.freeList) || adoptFreeChain())) {
        const std::uint32_t off = header_.freeList;
        const auto link = freeLinks_.find(off);
        header_.freeList = link->second;
        freeLinks_.erase(link);
        dirty_ = true;
        // The page changes its role, so nothing decoded from its former use may remain.
        forget(off);
        return off;
    }
    // Rounds up to a page start: a size of 1100 gives 1536.
    const std::uint64_t end = (size_ + CdxNode::kPageSize - 1) / CdxNode::kPageSize * CdxNode::kPageSize;
    if (end + std::uint64_t(pages) * CdxNode::kPageSize > 0x7FFFFE00u)
        cdxError(XPP_ERR_WRITE, path_, "Index file is full");
    if (!zero) {
        // Checked here because this path does not go through write(), which would refuse.
        if (readOnly_) cdxError(XPP_ERR_READONLY, path_, "File is opened read only");
        const std::size_t len = std::size_t(pages) * CdxNode::kPageSize;
        stale(end, len);
        size_ = end + len;
        dirty_ = true;
        return static_cast<std::uint32_t>(end);
    }
    std::uint8_t blank[CdxNode::kPageSize] = {};
    // end stays fixed while each write() raises size_.
    for (int i = 0; i < pages; ++i) write(end + std::uint64_t(i) * CdxNode::kPageSize, blank, sizeof blank);
    return static_cast<std::uint32_t>(end);
}

// Loads the links of the free list into freeLinks_ after checking them. Returns false if the list
// is empty or unsound, and take() then extends the file.
bool CdxFile::adoptFreeChain() {
    // Every link must lead to a page of the file that no header or tree uses, and the chain must end.
    const auto used = cdxUsedPages(*this);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> chain;  // page, next page
    bool sound = used.has_value();
    // A page met twice means that the chain runs in a circle.
    std::vector<bool> seen(sound ? used->size() : 0, false);
    // The links are read through a block of the pages from the one asked for on: a chain freed by a
    // rebuild runs mostly forward through the file, one page after the other.
    constexpr std::uint64_t kBlock = std::uint64_t(128) * CdxNode::kPageSize;
    std::vector<std::uint8_t> block;
    std::uint64_t blockStart = 0;
    for (std::uint32_t off = header_.freeList; sound && off != 0 && off != CdxTagHeader::kNone;) {
        const std::size_t index = off / CdxNode::kPageSize;
        // The index is compared with the size before it is used in either vector.
        sound = off % CdxNode::kPageSize == 0 && index < used->size() && !(*used)[index] && !seen[index];
        if (!sound) break;
        seen[index] = true;
        if (block.empty() || off < blockStart || off + 4 > blockStart + block.size()) {
            blockStart = off;
            block.resize(std::size_t(std::min<std::uint64_t>(kBlock, size_ - off)));
            read(off, block.data(), block.size());
        }
        const std::uint8_t* link = block.data() + (off - blockStart);
        // Both 0 and kNone end a chain; only 0 is kept.
        chain.emplace_back(off, le32(link) == CdxTagHeader::kNone ? 0 : le32(link));
        off = chain.back().second;
    }
    if (!sound) {
        // A chain that leads into live pages: never hand out a page that may be in use. The pages it holds
        // stay unused; new ones come from the end of the file.
        header_.freeList = 0;
        dirty_ = true;
        return false;
    }
    // A chain 2048, 4096, end becomes the links 2048 to 4096 and 4096 to 0.
    for (const auto& [page, next] : chain) freeLinks_[page] = next;
    return !chain.empty();
}

// Puts a page at the front of the free list. With the list starting at 4096, releasing 2048 writes
// 4096 into its first four bytes and makes 2048 the new start.
void CdxFile::release(std::uint32_t offset) {
    std::uint8_t page[CdxNode::kPageSize] = {};
    put32(page, header_.freeList);
    write(offset, page, sizeof page);
    forget(offset);
    freeLinks_[offset] = header_.freeList;
    header_.freeList = offset;
}

// Frees many pages with few writes. A page may appear only once, as a second mark would overwrite
// its link.
void CdxFile::releaseAll(const std::vector<std::uint32_t>& pages) {
    if (pages.empty()) return;
    constexpr std::size_t kPage = CdxNode::kPageSize;
    constexpr std::size_t kRunPages = 256;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> marks;  // page, next page of the list
    marks.reserve(pages.size());
    // Links follow the caller's order, before sorting. Pages 2048, 1024, 1536 on an empty list
    // link 2048 to 1024 to 1536 to 0, yet are written as one run from 1024.
    for (std::size_t i = 0; i < pages.size(); ++i)
        marks.emplace_back(pages[i], i + 1 < pages.size() ? pages[i + 1] : header_.freeList);
    std::sort(marks.begin(), marks.end());
    std::vector<std::uint8_t> run(kRunPages * kPage, 0);
    for (std::size_t i = 0; i < marks.size();) {
        std::size_t end = i + 1;
        while (end < marks.size() && end - i < kRunPages && marks[end].first == marks[end - 1].first + kPage)
            ++end;
        // Only the first four bytes of each page differ between runs, so the zeroed buffer needs
        // no clearing.
        for (std::size_t k = i; k < end; ++k) {
            put32(run.data() + (k - i) * kPage, marks[k].second);
        }
        write(marks[i].first, run.data(), (end - i) * kPage);
        i = end;
    }
    freeLinks_.reserve(freeLinks_.size() + marks.size());
    for (const auto& [page, next] : marks) {
        forget(page);
        freeLinks_[page] = next;
    }
    header_.freeList = pages.front();
}

// Root, free list and counter fill the first 12 bytes, the same ones that refresh() reads.
void CdxFile::writeHeaderFields() {
    std::uint8_t b[12];
    put32(b, header_.root);
    put32(b + 4, header_.freeList);
    put32(b + 8, header_.counter);
    write(0, b, sizeof b);
}

void CdxFile::commit() {
    // The end of every access, reads among them: nothing held and nothing written is the common case.
    if (!dirty_ && held_.empty() && heldShort_.empty()) return;
    flushHeld();
    if (!dirty_) return;
    // The new count is what makes refresh() in another open drop its caches.
    ++header_.counter;
    writeHeaderFields();
    // Cleared last, because writing the header fields sets it again.
    dirty_ = false;
}

// Returns true if the file has changed since the header was last read, after dropping what was
// cached from it.
bool CdxFile::refresh() {
    flushHeld();
    std::uint8_t b[12];
    const std::uint64_t oldSize = size_;
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    // Must precede read(), which checks against size_; a file grown or cut by another open would
    // otherwise be judged by its old length.
    if (end >= 0) size_ = static_cast<std::uint64_t>(end);
    read(0, b, sizeof b);
    std::uint32_t freeList = le32(b + 4);
    if (freeList == CdxTagHeader::kNone) freeList = 0;
    // A writer that does not keep the counter still moves the root, the free list or the end of the file
    // on most changes.
    if (le32(b) == header_.root && freeList == header_.freeList && le32(b + 8) == header_.counter &&
        size_ == oldSize)
        return false;
    header_.root = le32(b);
    header_.freeList = freeList;
    header_.counter = le32(b + 8);
    dropCache();
    return true;
}

// Used when the file's content may be another's. Clearing freeLinks_ makes take() check the free
// list again before using it.
void CdxFile::dropCache() {
    clearCache();
    overflowed_ = false;
    freeLinks_.clear();
    ++generation_;
}

void CdxFile::clearCache() {
    cache_.clear();
    cached_ = 0;
    last_ = nullptr;
    clearViews();
    aheadStart_ = aheadEnd_ = 0;
}

// Destroys the decoded node as well as the view, so references to either must not be used
// afterwards.
void CdxFile::forget(std::uint32_t offset) {
    stale(offset, CdxNode::kPageSize);
    if (last_ && last_->offset == offset) last_ = nullptr;
    const std::size_t index = offset / CdxNode::kPageSize;
    if (index < cache_.size() && cache_[index].node && cache_[index].offset == offset) {
        cache_[index] = Slot();
        --cached_;
    }
}

// Calls nest, and only the first takes the lock, waiting until it is free. An OFD lock belongs to
// the open file description, so two opens within one process also exclude each other.
void CdxFile::lock() {
    if (lockDepth_++ > 0) return;
    // The empty braces also zero l_pid, which OFD locks require.
    struct flock fl {};
    // A write lock needs a descriptor open for writing, so read-only opens share a read lock.
    fl.l_type = readOnly_ ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kSemaphore;
    fl.l_len = 1;
    while (::fcntl(fd_, F_OFD_SETLKW, &fl) < 0) {
        if (errno == EINTR) continue;
        // Set back to 0, so that a later lock() tries again instead of counting the lock as held.
        lockDepth_ = 0;
        cdxOsError(XPP_ERR_FILELOCK, path_, errno, "lock");
    }
}

void CdxFile::unlock() {
    if (lockDepth_ == 0 || --lockDepth_ > 0) return;
    // Commits while the semaphore is still held, so that others taking it see the change whole.
    commit();
    releaseSemaphore();
}

// Ends one lock level without committing; not to be confused with release(offset), which frees a
// page.
void CdxFile::release() {
    if (lockDepth_ == 0 || --lockDepth_ > 0) return;
    releaseSemaphore();
}

void CdxFile::releaseSemaphore() {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kSemaphore;
    fl.l_len = 1;
    ::fcntl(fd_, F_OFD_SETLK, &fl);
}

}  // namespace xpp
