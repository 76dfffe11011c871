#include "platform/dbe/memo_file.h"

#include <cerrno>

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
    if (!f.isOpen() && writable && (err == EACCES || err == EROFS)) f = OsFile::open(path, false, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_OPEN, err, path, "open memo file");
    if (!lockWholeFile(f.fd(), exclusive)) {
        if (errno == EWOULDBLOCK) return nullptr;
        raiseFileError(XPP_ERR_OPEN, errno, path, "open memo file");
    }
    if (kind == MemoKind::Fpt) return std::make_unique<FptMemo>(std::move(f));
    return std::make_unique<DbtMemo>(std::move(f), kind == MemoKind::Dbt4);
}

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
    if (!osFile().writable()) return true;
    return osFile().lockFor(LockScheme::kMemoHeader.offset, LockScheme::kMemoHeader.length, patience);
}

void MemoFile::unlockHeader() {
    if (osFile().writable()) osFile().unlock(LockScheme::kMemoHeader.offset, LockScheme::kMemoHeader.length);
}

void MemoFile::beginUnit() {
    if (undo_.active()) return;
    undo_.start(osFile().fd());
    osFile().setUndo(&undo_);
}

void MemoFile::endUnit() {
    osFile().setUndo(nullptr);
    undo_.finish();
}

void MemoFile::abandonUnit() {
    if (!undo_.active()) return;
    osFile().setUndo(nullptr);
    undo_.rollback();
    try {
        refreshHeader();
    } catch (...) {
        // The refusal that led here is the error reported.
    }
}

}  // namespace xpp
