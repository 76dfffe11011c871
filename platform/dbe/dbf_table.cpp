#include "platform/dbe/dbf_table.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/cdx_structural.h"
#include "platform/dbe/field_codec.h"
#include "platform/dbe/file_copy.h"
#include "platform/dbe/memo_error.h"
#include "platform/dbe/pack_compaction.h"
#include "platform/dbe/scan_relay.h"
#include "platform/dbe/side_by_side.h"
#include "platform/dbe/table_file_open.h"
#include "platform/dbe/table_path.h"
#include "platform/dbe/write_unit.h"
#include "platform/sys/error.h"
#include "platform/sys/release_at_end.h"

namespace xpp {

namespace {

constexpr std::size_t kWindowBytes = 64 * 1024;
constexpr std::size_t kJumpBytes = 512;
constexpr std::size_t kPendingBytes = 1024 * 1024;
constexpr std::size_t kDirectBytes = 32 * 1024;  // blocks of appended records this large skip the buffer
constexpr auto kAppendPatience = std::chrono::milliseconds(2000);

// Program-wide test switch (see setPackCrashPointForTesting).
std::atomic<int> packCrashPoint{0};

void crashPoint(int step) {
    if (packCrashPoint.load() == step) ::_exit(0);
}

[[noreturn]] void raiseCorrupt(const std::string& path, const std::string& reason) {
    ErrorRef e = makeError(XPP_ERR_CORRUPT, 0, "Not a valid table file (" + reason + ")", "open");
    e->subSystem = "DBFDBE";
    e->fileName = path;
    raiseFatal(e);
}

std::string journalPath(const std::string& path) {
    return path + ".pk~";
}
std::string committedJournalPath(const std::string& path) {
    return path + ".pkok~";
}

// The list of the companion files of a pack in progress, one absolute path per line.
std::string companionListPath(const std::string& path) {
    return path + ".pkx~";
}

void writeCompanionList(const std::string& tablePath, const std::vector<std::string>& files) {
    std::string text;
    for (const auto& f : files) text += std::filesystem::absolute(f).string() + "\n";
    const std::string listPath = companionListPath(tablePath);
    int err = 0;
    OsFile out = OsFile::create(listPath, err);
    if (!out.isOpen()) raiseFileError(XPP_ERR_CREATE, err, listPath, "pack");
    out.writeAt(0, text.data(), text.size());
    out.sync();
}

std::vector<std::string> readCompanionList(const std::string& tablePath) {
    std::vector<std::string> files;
    const std::string listPath = companionListPath(tablePath);
    int err = 0;
    OsFile in = OsFile::open(listPath, false, err);
    if (!in.isOpen()) return files;
    std::string text(in.size(), '\0');
    text.resize(in.readAt(0, text.data(), text.size()));
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (end > start) files.push_back(text.substr(start, end - start));
    return files;
}

// Removes the journals of a pack that was not committed. The table's journal goes last: while it exists, the
// next open comes here.
void discardJournals(const std::string& tablePath, const std::string& memoPath,
                     const std::vector<std::string>& companions) {
    for (const auto& c : companions) ::unlink(journalPath(c).c_str());
    ::unlink(companionListPath(tablePath).c_str());
    if (!memoPath.empty()) ::unlink(journalPath(memoPath).c_str());
    ::unlink(journalPath(tablePath).c_str());
}

// Puts the journals of a committed pack in place: the companions, the memo file, then the table. Only then
// are the journals removed, the commit mark last, so that a crash in between leaves the commit to be finished
// again by the next open. `beside`: all at once, each on a thread of its own, and the journal of a
// companion or memo file goes as soon as its file is replaced and synced (the next open skips a companion
// or memo file whose journal is gone), so that freeing their space takes no extra time either.
void applyJournals(const std::string& tablePath, const std::string& memoPath,
                   const std::vector<std::string>& companions, bool beside = false) {
    const bool memo = !memoPath.empty() && fileExists(journalPath(memoPath));
    if (beside) {
        auto replace = [](const std::string& file) {
            copyFileOver(journalPath(file), file, "pack");
            ::unlink(journalPath(file).c_str());
        };
        SideJobs copies;
        for (const auto& c : companions)
            if (fileExists(journalPath(c))) copies.start([c, replace] { replace(c); });
        if (memo) copies.start([&memoPath, replace] { replace(memoPath); });
        copies.start([&tablePath] { copyFileOver(committedJournalPath(tablePath), tablePath, "pack"); });
        copies.finish();
        crashPoint(3);
        crashPoint(4);
    } else {
        for (const auto& c : companions)
            if (fileExists(journalPath(c))) copyFileOver(journalPath(c), c, "pack");
        crashPoint(3);
        if (memo) copyFileOver(journalPath(memoPath), memoPath, "pack");
        crashPoint(4);
        copyFileOver(committedJournalPath(tablePath), tablePath, "pack");
    }
    for (const auto& c : companions) ::unlink(journalPath(c).c_str());
    ::unlink(companionListPath(tablePath).c_str());
    if (!memoPath.empty()) ::unlink(journalPath(memoPath).c_str());
    ::unlink(committedJournalPath(tablePath).c_str());
}

MemoKind memoKindFor(DbfDialect dialect, const DbfHeader& h) {
    if (dialect == DbfDialect::Fox) return MemoKind::Fpt;
    return h.dbase4Memo() ? MemoKind::Dbt4 : MemoKind::Dbt;
}

bool layoutHasMemo(const TableLayout& l) {
    for (const auto& f : l.fields)
        if (isMemoField(f)) return true;
    return false;
}

}  // namespace

void DbfTable::setPackCrashPointForTesting(int step) {
    packCrashPoint.store(step);
}

std::string DbfTable::memoPathFor(const std::string& path, DbfDialect dialect) {
    return findFile(companionPath(path, dialect == DbfDialect::Fox ? "fpt" : "dbt"));
}

void recoverPack(const std::string& tablePath, const std::string& memoPath) {
    const std::vector<std::string> companions = readCompanionList(tablePath);
    if (fileExists(committedJournalPath(tablePath)))
        applyJournals(tablePath, memoPath, companions);
    else
        discardJournals(tablePath, memoPath, companions);
}

std::unique_ptr<DbfTable> DbfTable::open(const std::string& path, DbfDialect dialect, const OpenMode& mode,
                                         bool& shareConflict) {
    shareConflict = false;
    std::unique_ptr<DbfTable> t(new DbfTable());
    t->dialect_ = dialect;
    t->mode_ = mode;
    bool exclusiveLock = false;
    if (!openTableFile(path, mode, t->file_, exclusiveLock)) {
        shareConflict = true;
        return nullptr;
    }
    // A pack that a crash interrupted is completed (or discarded) by the next open.
    if (fileExists(committedJournalPath(path)) || fileExists(journalPath(path))) {
        if (!exclusiveLock && !holdTableExclusively(t->file_)) {
            shareConflict = true;
            return nullptr;
        }
        std::string memoPath = memoPathFor(path, dialect);
        for (const char* ext : {"dbt", "fpt"}) {
            std::string candidate = findFile(companionPath(path, ext));
            if (fileExists(journalPath(candidate))) memoPath = candidate;
        }
        recoverPack(path, memoPath);
        if (!exclusiveLock && !holdTableShared(t->file_)) {
            shareConflict = true;
            return nullptr;
        }
    }

    std::uint64_t size = t->file_.size();
    char first[32] = {};
    if (t->file_.readAt(0, first, 32) < 32) raiseCorrupt(path, "file shorter than a table header");
    std::uint32_t hlen = DbfHeader::headerLengthOf(first);
    std::vector<char> bytes(std::max<std::uint32_t>(hlen, 32));
    std::size_t got = t->file_.readAt(0, bytes.data(), bytes.size());
    bytes.resize(got);
    std::string why = DbfHeader::parse(bytes, size, t->header_);
    if (!why.empty()) raiseCorrupt(path, why);
    std::memcpy(t->first32_, first, 32);
    t->cpg_ = readCpgFile(path);
    // With the CDX order component the structural CDX, when there is one, opens with the table (or the
    // open fails): its presence now says where other programs lock this table.
    t->locks_ = LockScheme::forTable(dialect, t->header_, mode.cdxOrders,
                                     mode.cdxOrders && CdxStructural::find(path).has_value());
    t->cacheJumps_ = exclusiveLock;

    if (layoutHasMemo(t->header_.layout)) {
        // The version byte names the memo format; the engine's own format is the fallback.
        MemoKind kind = memoKindFor(dialect, t->header_);
        switch (t->header_.version) {
            case 0x83:
            case 0x87:
                kind = MemoKind::Dbt;
                break;
            case 0x8B:
            case 0xCB:
                kind = MemoKind::Dbt4;
                break;
            case 0xF5:
            case 0x30:
            case 0x31:
            case 0x32:
                kind = MemoKind::Fpt;
                break;
            default:
                break;
        }
        std::string memoPath = findFile(companionPath(path, kind == MemoKind::Fpt ? "fpt" : "dbt"));
        if (!fileExists(memoPath) && fileExists(memoPathFor(path, dialect))) {
            kind = dialect == DbfDialect::Fox ? MemoKind::Fpt : MemoKind::Dbt;
            memoPath = memoPathFor(path, dialect);
        }
        t->memo_ = openMemoFile(memoPath, kind, t->file_.writable(), !mode.shared);
        if (!t->memo_) {
            shareConflict = true;
            return nullptr;
        }
    }
    // Every open takes the records the file holds: other programs let the header's count lag behind their
    // appends. Records past the count that no other open can be writing were left by a writer cut off
    // before it counted them, perhaps before their keys: the orders attached add what they lack.
    const std::uint32_t onDisk = t->countFromFile();
    if (t->header_.recordCount < onDisk) {
        bool alone = !mode.shared;
        if (!alone && t->file_.writable() && !mode.readOnly) {
            alone = holdTableExclusively(t->file_);
            if (!holdTableShared(t->file_)) {
                shareConflict = true;
                return nullptr;
            }
        }
        if (alone) t->uncountedFrom_ = t->header_.recordCount + 1;
    }
    t->count_ = t->diskCount_ = onDisk;
    return t;
}

void DbfTable::create(const std::string& path, const std::vector<FieldDesc>& fields, DbfDialect dialect,
                      const CodePageMark* keep) {
    DbfHeader h = DbfHeader::make(fields, dialect);
    if (keep) h.codePage = keep->headerByte;
    createFiles(path, h, dialect, keep);
}

void DbfTable::createVisualFoxPro(const std::string& path, const std::vector<FieldDesc>& fields,
                                  std::uint8_t version, bool structuralIndex, const CodePageMark* keep) {
    DbfHeader h = DbfHeader::makeVisualFoxPro(fields, version, structuralIndex);
    if (keep) h.codePage = keep->headerByte;
    createFiles(path, h, DbfDialect::Fox, keep);
}

void DbfTable::createFiles(const std::string& path, const DbfHeader& h, DbfDialect dialect,
                           const CodePageMark* keep) {
    int err = 0;
    // Refuse to replace a table that is open anywhere: hold its open-mode byte exclusively meanwhile.
    OsFile old;
    if (fileExists(path)) {
        old = OsFile::open(path, true, err);
        if (old.isOpen() && !holdTableExclusively(old)) {
            ErrorRef e =
                makeError(XPP_ERR_CREATE, 0, "File cannot be created (the table is in use)", "DBCREATE");
            e->fileName = path;
            e->osCode = 32;
            raiseFatal(e);
        }
    }
    const std::string memoPath =
        layoutHasMemo(h.layout) ? companionPath(path, dialect == DbfDialect::Fox ? "fpt" : "dbt") : "";
    // A create the system refuses partway leaves none of the files it was making new; files it was
    // replacing stay as the refusal left them.
    std::vector<std::string> made;
    for (const std::string& p : {memoPath, path})
        if (!p.empty() && !fileExists(p)) made.push_back(p);
    const auto removeMade = undoOnError([&made] {
        for (const std::string& p : made) ::unlink(p.c_str());
    });
    if (!memoPath.empty())
        createMemoFile(memoPath, dialect == DbfDialect::Fox ? MemoKind::Fpt : MemoKind::Dbt);
    OsFile f = OsFile::create(path, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_CREATE, err, path, "DBCREATE");
    std::vector<char> bytes = h.serialize(dialect);
    bytes.push_back(0x1A);
    f.writeAt(0, bytes.data(), bytes.size());
    if (keep && keep->cpg) writeCpgFile(path, *keep->cpg);
}

DbfTable::~DbfTable() {
    try {
        close();
    } catch (...) {
        // Destruction cannot report; close() is called explicitly on every normal path.
    }
}

std::string DbfTable::engineName() const {
    return dialect_ == DbfDialect::Fox ? "FOXDBE" : "DBFDBE";
}

std::uint32_t DbfTable::countFromFile() {
    std::uint64_t size = file_.size();
    if (size <= header_.headerLength) return 0;
    std::uint64_t n = (size - header_.headerLength) / header_.layout.recordLength;
    return std::uint32_t(std::min<std::uint64_t>(n, 0xFFFFFFFEu));
}

bool DbfTable::refresh() {
    if (!mode_.shared) return false;
    dropWindow();
    blocks_.reset();
    std::uint32_t n = countFromFile();
    bool changed = n != count_;
    count_ = diskCount_ = n;
    if (memo_) memo_->refreshHeader();
    return changed;
}

void DbfTable::readRecord(std::uint32_t recno, char* dst) {
    const std::uint32_t len = header_.layout.recordLength;
    if (recno > diskCount_) {
        std::memcpy(dst, pending_.data() + std::size_t(recno - diskCount_ - 1) * len, len);
        return;
    }
    if (recno < windowFirst_ || recno >= windowFirst_ + windowCount_) {
        if (keepBlocks_) {
            if (!blocks_) blocks_ = std::make_unique<RecordBlocks>(header_.headerLength, len, diskCount_);
            if (const char* p = blocks_->record(recno, [this](std::uint64_t at, char* dst, std::size_t n) {
                    return file_.readAt(at, dst, n);
                })) {
                std::memcpy(dst, p, len);
                lastRead_ = recno;
                return;
            }
        }
        // A full read-ahead window only for a sequential walk; a jump (seek, walk in index order) is copied
        // from the map in an exclusive table, and reads one small block in a shared one (or when the system
        // refuses a map), so random access does not copy a whole window per record.
        const bool forward = lastRead_ && recno == lastRead_ + 1;
        const bool backward = lastRead_ && recno + 1 == lastRead_;
        if (!forward && !backward && cacheJumps_) {
            if (const char* p = mapped(recordOffset(recno), len)) {
                std::memcpy(dst, p, len);
                lastRead_ = recno;
                return;
            }
        }
        const std::size_t bytes = (forward || backward) ? kWindowBytes : kJumpBytes;
        std::uint32_t per = std::uint32_t(std::max<std::size_t>(1, bytes / len));
        std::uint32_t first = recno;
        if (backward) first = recno > per ? recno - per + 1 : 1;
        std::uint32_t n = std::min(per, diskCount_ - first + 1);
        window_.resize(std::size_t(n) * len);
        std::size_t got = file_.readAt(recordOffset(first), window_.data(), window_.size());
        windowFirst_ = first;
        windowCount_ = std::uint32_t(got / len);
        if (recno >= windowFirst_ + windowCount_) {
            dropWindow();
            raiseFileError(XPP_ERR_READ, 0, file_.path(), "read record");
        }
    }
    lastRead_ = recno;
    std::memcpy(dst, window_.data() + std::size_t(recno - windowFirst_) * len, len);
}

void DbfTable::keepBlocks(bool on) {
    keepBlocks_ = on && mode_.shared;
}

void DbfTable::readAfresh(std::uint32_t recno) {
    if (recno >= windowFirst_ && recno < windowFirst_ + windowCount_) dropWindow();
    if (blocks_) blocks_->forget(recno);
}

void DbfTable::prefetchRecord(std::uint32_t recno) {
    if (cacheJumps_ && recno >= 1 && recno <= diskCount_)
        map_.prefetch(recordOffset(recno), header_.layout.recordLength);
}

bool DbfTable::readRecordsConcurrently(std::uint32_t first, std::uint32_t count, char* dst) const {
    if (first < 1 || count == 0 || first - 1 + std::uint64_t(count) > diskCount_) return false;
    // pread leaves the descriptor's position alone, so threads may read through it side by side.
    const std::size_t n = std::size_t(count) * header_.layout.recordLength;
    const std::uint64_t offset = recordOffset(first);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(file_.fd(), dst + done, n - done, off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += std::size_t(r);
    }
    return true;
}

const char* DbfTable::mapped(std::uint64_t offset, std::size_t n) {
    if (const char* p = map_.at(offset, n)) return p;
    // Only what the file holds now is mapped: nothing else can shorten an exclusive table, and this open
    // unmaps before it does (pack, zap).
    const std::uint64_t size = file_.size();
    if (offset + n > size) return nullptr;
    if (!map_.grow(size) && !map_.map(file_.fd(), size)) return nullptr;
    return map_.at(offset, n);
}

void DbfTable::writeRecord(std::uint32_t recno, const char* src) {
    const std::uint32_t len = header_.layout.recordLength;
    if (recno > diskCount_) {
        std::memcpy(pending_.data() + std::size_t(recno - diskCount_ - 1) * len, src, len);
        return;
    }
    if (memo_) memo_->commitHeader();
    blocks_.reset();
    const bool inWindow = recno >= windowFirst_ && recno < windowFirst_ + windowCount_;
    if (inUnit_) {
        // What the record held: at hand in an exclusive table (read ahead or mapped), else read.
        const char* old = nullptr;
        if (cacheJumps_)
            old = inWindow ? window_.data() + std::size_t(recno - windowFirst_) * len
                           : map_.at(recordOffset(recno), len);
        if (old)
            tableUndo_.beforeKnown(recordOffset(recno), old, len);
        else
            tableUndo_.before(recordOffset(recno), len);
    }
    file_.writeAt(recordOffset(recno), src, len);
    if (inWindow) std::memcpy(window_.data() + std::size_t(recno - windowFirst_) * len, src, len);
    headerDirty_ = true;
}

std::uint32_t DbfTable::appendRecord(const char* src) {
    return append(src, true);
}

std::uint32_t DbfTable::appendAwaitingWrite(const char* src) {
    return append(src, false);
}

std::uint32_t DbfTable::append(const char* src, bool countNow) {
    const std::uint32_t len = header_.layout.recordLength;
    const bool counters = header_.layout.hasAutoIncrement();
    if (!mode_.shared) {
        // The gathered records go to the file before the new one joins them: the new record is still to be
        // filled in (and given its keys) and waits in memory until it is written.
        if (!pending_.empty() && pending_.size() + len > kPendingBytes) flushPending();
        std::vector<char> numbered;
        if (counters) {
            numbered.assign(src, src + len);
            takeAutoIncrements(numbered.data());
            src = numbered.data();
        }
        // One buffer for the whole batch: growing it step by step would touch twice the memory.
        if (pending_.capacity() == 0) pending_.reserve(kPendingBytes + len + 1);
        pending_.insert(pending_.end(), src, src + len);
        ++count_;
        return count_;
    }
    if (!takeLocks(locks_.header(), kAppendPatience)) return 0;
    std::uint32_t n = 0;
    {
        const ReleaseAtEnd appendLock([this] { releaseLocks(locks_.header()); });
        std::uint32_t onDisk = countFromFile();
        count_ = diskCount_ = onDisk;
        if (lockRecord(onDisk + 1)) {
            // The new record's lock goes with an append that fails; the appended record keeps it.
            ReleaseAtEnd recordLock([this, onDisk] { unlockRecord(onDisk + 1); });
            std::vector<char> rec(src, src + len);
            if (counters) {
                // The counters another process left, advanced and written before the record: a crash in
                // between leaves a gap in the numbers, never a number given twice.
                reloadAutoIncrements();
                takeAutoIncrements(rec.data());
                writeAutoIncrements();
            }
            rec.push_back(0x1A);
            if (memo_) memo_->commitHeader();
            runWriteUnit(
                [&] {
                    beginUnit();
                    writeAt(recordOffset(onDisk + 1), rec.data(), rec.size());
                    count_ = diskCount_ = onDisk + 1;
                    if (countNow) {
                        header_.recordCount = onDisk + 1;
                        unitHeader_ = true;
                        writeUnitHeader();
                    }
                    endUnit();
                },
                [this] { abandonUnit(); });
            recordLock.keep();
            n = onDisk + 1;
        }
    }
    if (n && !countNow) {
        countBehind_ = true;
        lastAppended_ = n;
        headerDirty_ = true;
    }
    return n;
}

std::size_t DbfTable::appendRecords(const char* src, std::size_t count) {
    const std::size_t bytes = count * header_.layout.recordLength;
    if (mode_.shared || bytes < kDirectBytes || header_.layout.hasAutoIncrement())
        return DataComponent::appendRecords(src, count);
    flushPending();
    if (memo_) memo_->commitHeader();
    runWriteUnit(
        [&] {
            unitStep(0);
            beginUnit();
            const std::uint64_t at = recordOffset(diskCount_ + 1);
            writeAt(at, src, bytes);
            writeAt(at + bytes, "\x1A", 1);
            unitStep(3);
            count_ += std::uint32_t(count);
            diskCount_ = count_;
            header_.recordCount = diskCount_;
            unitHeader_ = true;
            writeUnitHeader();
            endUnit();
        },
        [this] { abandonUnit(); });
    return count;
}

void DbfTable::blankRecord(char* dst) const {
    dst[0] = ' ';
    for (const auto& f : header_.layout.fields) blankField(f, dst + f.offset);
    blankNullFlags(header_.layout, dst);
}

Value DbfTable::readMemo(const FieldDesc& f, const char* ref, std::uint32_t recno) {
    std::uint32_t block = 0;
    std::string s;
    const MemoPlace where{file_.path(), recno, f.name};
    if (!readMemoBlock(f, ref, block))
        raiseBadMemo(memo_ ? memo_->path() : file_.path(), "memo reference is not a block number", where);
    else if (memo_ && block)
        s = memo_->read(block, where).bytes;
    if (f.type == 'M') return Value::memo(std::move(s));
    return Value(std::move(s));
}

bool DbfTable::takeLocks(const LockRanges& locks, std::chrono::milliseconds patience) {
    int taken = 0;
    for (const LockRange& r : locks) {
        const bool held = patience.count() > 0 ? file_.lockFor(r.offset, r.length, patience)
                                               : file_.tryLock(r.offset, r.length);
        if (!held) {
            for (int i = 0; i < taken; ++i) file_.unlock(locks.range[i].offset, locks.range[i].length);
            return false;
        }
        ++taken;
    }
    return true;
}

void DbfTable::releaseLocks(const LockRanges& locks) {
    for (const LockRange& r : locks) file_.unlock(r.offset, r.length);
}

void DbfTable::lockMemoForWrite(bool& locked) {
    locked = false;
    if (!mode_.shared) return;
    // One order for every writer of this program: the append lock (programs that guard memo blocks with it
    // stay excluded), then the memo file's header lock (as other programs guard them).
    const bool appendLock = takeLocks(locks_.header(), kAppendPatience);
    if (!appendLock || !memo_->lockHeader(kAppendPatience)) {
        if (appendLock) releaseLocks(locks_.header());
        ErrorRef e =
            makeError(XPP_ERR_WRITE, 0, "Error while writing to a file (memo file is locked)", "memo write");
        e->fileName = memo_->path();
        e->osCode = 33;
        raiseFatal(e);
    }
    ReleaseAtEnd both([this] { unlockMemo(); });
    // Another program may have given out blocks since the header was read last.
    memo_->refreshHeader();
    both.keep();
    locked = true;
}

void DbfTable::unlockMemo() {
    memo_->unlockHeader();
    releaseLocks(locks_.header());
}

void DbfTable::writeMemo(const FieldDesc& f, char* ref, std::string_view data) {
    if (!memo_) {
        ErrorRef e =
            makeError(XPP_ERR_WRITE, 0, "Error while writing to a file (no memo file)", "memo write");
        e->fileName = file_.path();
        raiseFatal(e);
    }
    if (inUnit_) {
        // The memo lock is held until the unit ends: what the unit writes may still be put back.
        if (!memo_->inUnit()) {
            if (!unitMemoLocked_) lockMemoForWrite(unitMemoLocked_);
            memo_->beginUnit();
        }
        MemoFile::Data d;
        d.bytes.assign(data);
        std::uint32_t block = memo_->write(memoBlock(f, ref), d, f.type != 'M');
        memo_->commitHeader();
        setMemoBlock(f, ref, block);
        return;
    }
    bool locked = false;
    lockMemoForWrite(locked);
    const ReleaseAtEnd unlock([this, locked] {
        if (locked) unlockMemo();
    });
    // What a failed write took of the header is not written later by a commit outside the locks.
    const auto forget = undoOnError([this, locked] {
        if (locked) memo_->refreshHeader();
    });
    MemoFile::Data d;
    d.bytes.assign(data);
    std::uint32_t block = memo_->write(memoBlock(f, ref), d, f.type != 'M');
    memo_->commitHeader();
    setMemoBlock(f, ref, block);
}

void DbfTable::writeAt(std::uint64_t offset, const char* src, std::size_t n) {
    if (inUnit_) tableUndo_.before(offset, n);
    file_.writeAt(offset, src, n);
}

void DbfTable::writeFirst32(std::uint32_t count) {
    char b[32];
    std::memcpy(b, first32_, 32);
    DbfHeader h = header_;
    h.recordCount = count;
    char fresh[32];
    h.serializeFirst32(dialect_, fresh);
    std::memcpy(b + 1, fresh + 1, 7);  // date and record count
    b[28] = char(header_.tableFlags);
    writeAt(0, b, 32);
    std::memcpy(first32_, b, 32);
}

void DbfTable::takeAutoIncrements(char* rec) {
    auto held = [&](const FieldDesc& f) {
        std::uint32_t v = 0;
        for (std::uint32_t i = 0; i < 4; ++i)
            v |= std::uint32_t(static_cast<unsigned char>(rec[f.offset + i])) << (8 * i);
        return std::int32_t(v);
    };
    for (const FieldDesc& f : header_.layout.fields)
        if (f.autoIncrement && held(f) == 0 && f.autoNext > 0x7FFFFFFFu) {
            ErrorRef e = makeError(XPP_ERR_FIELD_LEN, 0, "Length of database field was exceeded", "DBAPPEND",
                                   Value::array({Value(f.name), Value(double(f.autoNext))}));
            e->subSystem = "DBFDBE";
            e->fileName = file_.path();
            raiseFatal(e);
        }
    for (FieldDesc& f : header_.layout.fields) {
        if (!f.autoIncrement) continue;
        // A step of 0 would number every record alike: counted as 1.
        const std::uint32_t step = f.autoStep ? f.autoStep : 1u;
        std::uint64_t next = f.autoNext;
        const std::int32_t given = held(f);
        if (given == 0) {
            for (std::uint32_t i = 0; i < 4; ++i) rec[f.offset + i] = char((f.autoNext >> (8 * i)) & 0xFF);
            next += step;
        } else if (given > 0 && std::uint32_t(given) >= f.autoNext) {
            next = std::uint64_t(given) + step;  // a record copied with its number: the counter goes past it
        }
        f.autoNext = std::uint32_t(std::min<std::uint64_t>(next, 0xFFFFFFFFu));
    }
    countersDirty_ = true;
}

void DbfTable::setCounter(const std::string& name, std::uint32_t next, std::uint8_t step) {
    if (!header_.vfp()) return;
    auto& fields = header_.layout.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        FieldDesc& f = fields[i];
        if (f.name != name || f.type != 'I' || f.len != 4) continue;
        if (!f.autoIncrement) {
            f.autoIncrement = true;
            f.flags |= 0x0C;
            const char flags = char(f.flags);
            writeAt(DbfHeader::descriptorOffset(i) + 18, &flags, 1);
            if (header_.version == 0x30) {
                header_.version = 0x31;
                first32_[0] = char(header_.version);
                writeAt(0, first32_, 1);
            }
        }
        f.autoNext = next;
        f.autoStep = step;
        countersDirty_ = true;
    }
    writeAutoIncrements();
}

void DbfTable::writeAutoIncrements() {
    if (!countersDirty_) return;
    const auto& fields = header_.layout.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].autoIncrement) continue;
        char d[32] = {};
        DbfHeader::putAutoIncrement(fields[i], d);
        writeAt(DbfHeader::descriptorOffset(i) + 19, d + 19, 5);
    }
    countersDirty_ = false;
}

void DbfTable::reloadAutoIncrements() {
    std::vector<char> bytes(header_.headerLength);
    if (file_.readAt(0, bytes.data(), bytes.size()) < bytes.size())
        raiseFileError(XPP_ERR_READ, 0, file_.path(), "read header");
    header_.readAutoIncrements(bytes.data());
}

void DbfTable::flushPending() {
    if (pending_.empty()) return;
    if (inUnit_) {
        writePendingInUnit();
        return;
    }
    // Given up: the gathered records are not in the table, and nothing writes them again.
    const auto giveUp = undoOnError([this] {
        count_ = diskCount_;
        pending_.clear();
    });
    runWriteUnit(
        [this] {
            unitStep(0);
            beginUnit();
            writePendingInUnit();
            unitStep(3);
            writeUnitHeader();
            endUnit();
        },
        [this] { abandonUnit(); });
}

void DbfTable::writePendingInUnit() {
    if (pending_.empty() || unitFlushed_) return;
    writeAutoIncrements();
    if (memo_) memo_->commitHeader();
    // The buffer was reserved with room for the end mark.
    pending_.push_back(0x1A);
    {
        const ReleaseAtEnd endMark([this] { pending_.pop_back(); });
        writeAt(recordOffset(diskCount_ + 1), pending_.data(), pending_.size());
    }
    diskCount_ = count_;
    header_.recordCount = diskCount_;
    unitFlushed_ = true;
    unitHeader_ = true;
}

void DbfTable::beginUnit() {
    if (inUnit_) return;
    unitStart_.count = count_;
    unitStart_.diskCount = diskCount_;
    unitStart_.headerCount = header_.recordCount;
    unitStart_.headerDirty = headerDirty_;
    unitStart_.countersDirty = countersDirty_;
    unitStart_.countBehind = countBehind_;
    std::memcpy(unitStart_.first32, first32_, 32);
    unitFlushed_ = unitHeader_ = unitMemoLocked_ = false;
    tableUndo_.start(file_.fd());
    inUnit_ = true;
}

void DbfTable::writeUnitHeader() {
    if (!inUnit_) return;
    if (!unitHeader_) {
        // A shared table's appended record, written now with its keys: from here on it is counted.
        if (countBehind_ && mode_.shared) countAppended();
        return;
    }
    writeFirst32();
    headerDirty_ = false;
    unitHeader_ = false;
    // A shared table wrote the count the file holds: the appended record among them.
    if (mode_.shared) countBehind_ = false;
}

void DbfTable::countAppended() {
    if (!unitMemoLocked_ && !unitAppendLocked_) {
        if (!takeLocks(locks_.header(), kAppendPatience)) return;
        unitAppendLocked_ = true;
    }
    unsigned char b[4] = {};
    std::uint32_t counted = 0;
    if (file_.readAt(4, reinterpret_cast<char*>(b), 4) == 4)
        counted = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                  std::uint32_t(b[3]) << 24;
    const std::uint32_t count = std::min(std::max(counted, lastAppended_), countFromFile());
    header_.recordCount = count;
    writeFirst32(count);
    countBehind_ = false;
}

void DbfTable::endUnit() {
    if (!inUnit_) return;
    inUnit_ = false;
    tableUndo_.finish();
    if (memo_ && memo_->inUnit()) memo_->endUnit();
    if (unitMemoLocked_)
        unlockMemo();
    else if (unitAppendLocked_)
        releaseLocks(locks_.header());
    unitMemoLocked_ = unitAppendLocked_ = false;
    if (unitFlushed_) pending_.clear();
    unitFlushed_ = false;
}

void DbfTable::abandonUnit() {
    if (!inUnit_) return;
    inUnit_ = false;
    // What was read ahead or mapped may show bytes put back or cut off now.
    dropWindow();
    lastRead_ = 0;
    tableUndo_.rollback();
    if (memo_) memo_->abandonUnit();
    if (unitMemoLocked_)
        unlockMemo();
    else if (unitAppendLocked_)
        releaseLocks(locks_.header());
    unitMemoLocked_ = unitAppendLocked_ = false;
    count_ = unitStart_.count;
    diskCount_ = unitStart_.diskCount;
    header_.recordCount = unitStart_.headerCount;
    headerDirty_ = unitStart_.headerDirty;
    countersDirty_ = unitStart_.countersDirty;
    countBehind_ = unitStart_.countBehind;
    std::memcpy(first32_, unitStart_.first32, 32);
    unitFlushed_ = unitHeader_ = false;
}

bool DbfTable::withdrawAppend(std::uint32_t recno) {
    const std::uint32_t len = header_.layout.recordLength;
    if (!mode_.shared) {
        // A gathered record: the last one, not yet in the file.
        if (recno != count_ || recno <= diskCount_ || pending_.size() < len) return false;
        pending_.resize(pending_.size() - len);
        --count_;
        return true;
    }
    // A shared table's record is in the file since its append: it goes when it is still the last one.
    if (!takeLocks(locks_.header(), kAppendPatience)) return false;
    bool gone = false;
    try {
        if (countFromFile() == recno) {
            dropWindow();
            file_.truncate(recordOffset(recno));
            writeAt(recordOffset(recno), "\x1A", 1);
            count_ = diskCount_ = recno - 1;
            header_.recordCount = diskCount_;
            writeFirst32();
            if (recno == lastAppended_) countBehind_ = false;
            gone = true;
        }
    } catch (...) {
        // The refusal that led here is the error reported; the record stays, blank.
    }
    releaseLocks(locks_.header());
    if (gone) unlockRecord(recno);
    return gone;
}

void DbfTable::commit() {
    if (!file_.isOpen()) return;
    if (memo_) memo_->commitHeader();
    flushPending();
    if (headerDirty_ && file_.writable() && !mode_.readOnly) {
        if (mode_.shared) {
            // Under the append lock, so that the count written is never below another writer's.
            if (!takeLocks(locks_.header(), kAppendPatience)) return;
            const ReleaseAtEnd appendLock([this] { releaseLocks(locks_.header()); });
            diskCount_ = count_ = std::max(count_, countFromFile());
            header_.recordCount = diskCount_;
            writeHeaderUnit();
            countBehind_ = false;
        } else {
            header_.recordCount = diskCount_;
            writeHeaderUnit();
        }
    }
}

void DbfTable::writeHeaderUnit() {
    // Given up: the records and their count are in the file already; what the header lacks is the date of
    // the last change, which nothing tries to write again.
    const auto giveUp = undoOnError([this] { headerDirty_ = false; });
    runWriteUnit(
        [this] {
            beginUnit();
            unitHeader_ = true;
            writeUnitHeader();
            endUnit();
        },
        [this] { abandonUnit(); });
}

void DbfTable::close() {
    if (!file_.isOpen()) return;
    commit();
    dropWindow();
    memo_.reset();
    file_.close();
}

bool DbfTable::lockRecord(std::uint32_t recno) {
    if (!mode_.shared) return true;
    if (lockedRecords_.count(recno)) return true;
    if (!fileLocked_ && !takeLocks(locks_.record(recno), std::chrono::milliseconds(0))) return false;
    lockedRecords_.insert(recno);
    return true;
}

void DbfTable::unlockRecord(std::uint32_t recno) {
    if (!mode_.shared || !lockedRecords_.erase(recno)) return;
    // Inside a held file lock the byte belongs to the file lock too (locks of one open merge).
    if (fileLocked_) return;
    releaseLocks(locks_.record(recno));
}

bool DbfTable::lockFile() {
    if (!mode_.shared) return true;
    if (fileLocked_) return true;
    if (!takeLocks(locks_.file(), std::chrono::milliseconds(0))) return false;
    fileLocked_ = true;
    return true;
}

void DbfTable::unlockFile() {
    if (!mode_.shared || !fileLocked_) return;
    releaseLocks(locks_.file());
    fileLocked_ = false;
    // Record locks inside the range went with it: take them again (nobody else can hold them).
    for (std::uint32_t r : lockedRecords_)
        for (const LockRange& lr : locks_.record(r)) file_.tryLock(lr.offset, lr.length);
}

void DbfTable::setStructuralIndex(bool on) {
    // A structural CDX made for a table open without one (its header's flag may be set already): opens from
    // now on lock at the offsets of the new layout, so this open locks there too, beside where it locked so
    // far (where earlier opens lock). What it holds now is taken there as well.
    if (on && locks_.gainStructuralCdx() && mode_.shared) {
        if (fileLocked_)
            for (const LockRange& f : locks_.file()) file_.tryLock(f.offset, f.length);
        else
            for (std::uint32_t r : lockedRecords_)
                for (const LockRange& lr : locks_.record(r)) file_.tryLock(lr.offset, lr.length);
    }
    std::uint8_t flags = std::uint8_t(on ? (header_.tableFlags | 0x01) : (header_.tableFlags & ~0x01));
    if (flags == header_.tableFlags) return;
    header_.tableFlags = flags;
    if (file_.writable() && !mode_.readOnly) writeFirst32();
}

void DbfTable::reloadAfterRewrite() {
    char first[32] = {};
    if (file_.readAt(0, first, 32) < 32) raiseCorrupt(file_.path(), "file shorter than a table header");
    std::memcpy(first32_, first, 32);
    std::uint32_t hlen = DbfHeader::headerLengthOf(first);
    std::vector<char> bytes(std::max<std::uint32_t>(hlen, 32));
    bytes.resize(file_.readAt(0, bytes.data(), bytes.size()));
    std::string why = DbfHeader::parse(bytes, file_.size(), header_);
    if (!why.empty()) raiseCorrupt(file_.path(), why);
    count_ = diskCount_ = std::min(header_.recordCount, countFromFile());
    uncountedFrom_ = 0;
    dropWindow();
    lastRead_ = 0;
    headerDirty_ = false;
    if (memo_) memo_->refreshHeader();
}

void DbfTable::pack(const CompanionFiles& companions) {
    rewrite(false, companions);
}

void DbfTable::zap(const CompanionFiles& companions) {
    if (!companions.paths.empty()) {
        // With companions the emptied table goes through the journal as a pack that keeps nothing.
        rewrite(true, companions);
        return;
    }
    commit();
    dropWindow();
    lastRead_ = 0;
    // Header first: from then on the table claims no records, whatever happens to the rest.
    diskCount_ = count_ = uncountedFrom_ = 0;
    countBehind_ = false;
    header_.recordCount = 0;
    writeFirst32();
    char eofMark = 0x1A;
    file_.truncate(header_.headerLength);
    writeAt(header_.headerLength, &eofMark, 1);
    if (memo_) memo_->zap();
}

void DbfTable::rewrite(bool keepNone, const CompanionFiles& companions) {
    commit();
    const std::string& path = file_.path();
    const std::string memoPath = memo_ ? memo_->path() : std::string();
    const std::string tableJournal = journalPath(path);
    int err = 0;
    OsFile out = OsFile::create(tableJournal, err);
    if (!out.isOpen()) raiseFileError(XPP_ERR_CREATE, err, tableJournal, "pack");
    std::unique_ptr<MemoFile> newMemo;
    // On several cores the table's journal is written and synced on a thread of its own while the
    // companions are written here, and the journals are put in place side by side.
    const bool severalCores = buildWorkers(count_) > 1;
    const bool beside = severalCores && !keepNone && companions.write;
    // The table's journal, header last, and the new memo file, both synced.
    auto writeJournal = [&] {
        std::vector<char> head(header_.headerLength);
        file_.readAt(0, head.data(), head.size());
        DbfHeader h = header_;
        h.recordCount = compactRecords(PackSource{file_, header_, keepNone ? 0 : count_, memo_.get()}, out,
                                       newMemo.get());
        char fresh[32];
        h.serializeFirst32(dialect_, fresh);
        std::memcpy(head.data() + 1, fresh + 1, 7);
        out.writeAt(0, head.data(), head.size());
        out.sync();
        if (newMemo) {
            newMemo->commitHeader();
            newMemo->sync();
        }
    };
    {
        // A pack given up leaves no journal behind for the next open to find.
        const auto discard = undoOnError([&] {
            out.close();
            newMemo.reset();
            discardJournals(path, memoPath, companions.paths);
        });
        // The journal exists before anything else is written, so that the next open finds what to discard.
        if (!companions.paths.empty()) writeCompanionList(path, companions.paths);
        if (memo_) newMemo = memo_->createSibling(journalPath(memoPath));
        if (beside) {
            bool written = false;
            // The records moved there report through the relay to this thread's watch, which shows them
            // and may stop the move there as well as the companions' work here.
            ScanRelay relay;
            {
                std::jthread side([&] {
                    const ScanRelay::Side reporting(relay);
                    // Nothing is raised on this thread: what failed here is done again below, on the
                    // calling thread, where its error reaches the handler at the same record.
                    errorBlock(Value());
                    try {
                        writeJournal();
                        written = true;
                    } catch (...) {
                        // Done again on the calling thread below, where its error reaches the handler;
                        // a stop was raised here already.
                    }
                });
                companions.write();
                relay.awaitSide();
            }
            if (!written) {
                out = OsFile::create(tableJournal, err);
                if (!out.isOpen()) raiseFileError(XPP_ERR_CREATE, err, tableJournal, "pack");
                newMemo.reset();
                if (memo_) newMemo = memo_->createSibling(journalPath(memoPath));
                writeJournal();
            }
        } else {
            writeJournal();
            if (companions.write) companions.write();
        }
        crashPoint(1);
        if (::rename(tableJournal.c_str(), committedJournalPath(path).c_str()) != 0)
            raiseFileError(XPP_ERR_WRITE, errno, path, "pack");
    }
    crashPoint(2);
    out.close();
    newMemo.reset();
    // Apply: the copies overwrite the files in place, so this open keeps its descriptor and its locks. What
    // was read ahead is forgotten first, so that a copy that fails half-way leaves nothing stale behind.
    dropWindow();
    if (memo_) memo_->changedElsewhere();
    applyJournals(path, memoPath, companions.paths, severalCores);
    reloadAfterRewrite();
}

}  // namespace xpp
