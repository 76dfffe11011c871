/*
 * Opens and creates memo files and holds what their kinds share: the header lock, the undo of a
 * write unit, and a cached copy of the file's size and first four bytes. Reading the header fills
 * the cache, and writes made through this class keep it current. The cache counts only while other
 * programs are kept out, by an exclusive open or by the header lock. Within a unit, writes are
 * recorded so that they can be rolled back.
 */
#include "platform/dbe/memo_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dbe/dbt_memo.h"
#include "platform/dbe/fpt_memo.h"
#include "platform/dbe/lock_scheme.h"
#include "platform/sys/error.h"
#include "platform/sys/whole_file_lock.h"

namespace xpp {

std::unique_ptr<MemoFile> openMemoFile(const std::string& path, MemoKind kind, bool writable,
                                       bool exclusive) {
    int err = 0;
    OsFile f = OsFile::open(path, writable, err);
    // Only a refusal of write access is retried read-only; other failures, such as a missing file,
    // are raised at once.
    if (!f.isOpen() && writable && (err == EACCES || err == EROFS)) f = OsFile::open(path, false, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_OPEN, err, path, "open memo file");
    if (!lockWholeFile(f.fd(), exclusive)) {
        if (errno == EWOULDBLOCK) return nullptr;
        raiseFileError(XPP_ERR_OPEN, errno, path, "open memo file");
    }
    std::unique_ptr<MemoFile> m;
    if (kind == MemoKind::Fpt)
        m = std::make_unique<FptMemo>(std::move(f));
    else
        m = std::make_unique<DbtMemo>(std::move(f), kind == MemoKind::Dbt4);
    m->exclusive_ = exclusive;
    return m;
}

// exclusive_ stays false for a created file, so what is known of its header counts only while the
// header lock is held.
std::unique_ptr<MemoFile> createMemoFile(const std::string& path, MemoKind kind, std::uint32_t blockSize) {
    int err = 0;
    OsFile f = OsFile::create(path, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_CREATE, err, path, "create memo file");
    if (kind == MemoKind::Fpt) {
        FptMemo::initialize(f, blockSize ? blockSize : FptMemo::kDefaultBlockSize);
        return std::make_unique<FptMemo>(std::move(f));
    }
    DbtMemo::initialize(f, kind == MemoKind::Dbt4, blockSize ? blockSize : 512);
    return std::make_unique<DbtMemo>(std::move(f), kind == MemoKind::Dbt4);
}

bool MemoFile::lockHeader(std::chrono::milliseconds patience) {
    // What was read before the lock may have changed since: it is read again under it.
    if (!exclusive_) known_ = false;
    // Answers true although headerLocked_ stays false, so a shared read-only open never relies on
    // the cache.
    if (!osFile().writable()) return true;
    headerLocked_ =
        osFile().lockFor(LockScheme::kMemoHeader.offset, LockScheme::kMemoHeader.length, patience);
    return headerLocked_;
}

void MemoFile::unlockHeader() {
    headerLocked_ = false;
    if (!exclusive_) known_ = false;
    if (osFile().writable()) osFile().unlock(LockScheme::kMemoHeader.offset, LockScheme::kMemoHeader.length);
}

void MemoFile::headerRead(const char* head, std::uint64_t size) {
    std::memcpy(knownHead_, head, sizeof knownHead_);
    knownSize_ = size;
    known_ = true;
}

void MemoFile::writeFile(std::uint64_t offset, const char* bytes, std::size_t n) {
    // A write that fails partway leaves the file unknown until the header is read again.
    const bool was = known_;
    known_ = false;
    osFile().writeAt(offset, bytes, n);
    if (!was) return;
    // Only a write past the end moves the size: with 1024 known, 100 bytes at offset 1000 make it
    // 1100.
    knownSize_ = std::max(knownSize_, offset + n);
    // Bytes that land in the first four are copied to the cache too, or a later unit would restore
    // a stale header.
    for (std::uint64_t i = offset; i < sizeof knownHead_ && i < offset + n; ++i)
        knownHead_[i] = bytes[i - offset];
    known_ = true;
}

void MemoFile::writeHead(const char* head) {
    const bool was = known();
    known_ = false;
    if (was && undo_.active())
        osFile().writeOver(0, head, sizeof knownHead_, knownHead_);
    else
        osFile().writeAt(0, head, sizeof knownHead_);
    // Without a valid cache before the write, the file's size is not known either, so the cache
    // stays off until the header is read.
    if (!was) return;
    std::memcpy(knownHead_, head, sizeof knownHead_);
    knownSize_ = std::max<std::uint64_t>(knownSize_, sizeof knownHead_);
    known_ = true;
}

void MemoFile::truncated(std::uint64_t size) {
    knownSize_ = size;
}

void MemoFile::beginUnit() {
    // A second begin joins the running unit; restarting would lose the state to go back to.
    if (undo_.active()) return;
    if (known())
        undo_.start(osFile().fd(), knownSize_);
    else
        undo_.start(osFile().fd());
    osFile().setUndo(&undo_);
}

void MemoFile::endUnit() {
    osFile().setUndo(nullptr);
    undo_.finish();
}

void MemoFile::abandonUnit() {
    if (!undo_.active()) return;
    // Detached before the rollback, so that later writes through the file are no longer recorded
    // in this unit.
    osFile().setUndo(nullptr);
    // The cache describes the writes being taken back, so it is dropped and stays off if the
    // refresh below fails before reading the header.
    known_ = false;
    undo_.rollback();
    try {
        refreshHeader();
    } catch (...) {
        // The refusal that led here is the error reported.
    }
}

}  // namespace xpp
