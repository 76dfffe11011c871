// The DBF data component ("DBFDBE" with DBT memos, "FOXDBE" with FPT memos): one open table file.
// Sequential reads go through a read-ahead window; jumps in an exclusive table are served from a read-only
// memory map of the file, which the page cache keeps current with every write; appends to an exclusive table
// are gathered and written in batches. A shared table reads a small block per jump, re-reads its record count
// from the file size and drops its window on refresh.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dbe/data_component.h"
#include "platform/dbe/dbf_header.h"
#include "platform/dbe/file_map.h"
#include "platform/dbe/lock_scheme.h"
#include "platform/dbe/long_walk.h"
#include "platform/dbe/memo_file.h"
#include "platform/dbe/os_file.h"
#include "platform/dbe/record_blocks.h"

namespace xpp {

class DbfTable final : public DataComponent, public KeptBlockReads {
  public:
    // Opens `path` (the exact file name). Answers nullptr with `shareConflict` set when another open holds
    // the table in a way this open may not share. Raises genCode 71 (cannot open; missing memo file), 41 (not
    // a valid table).
    static std::unique_ptr<DbfTable> open(const std::string& path, DbfDialect dialect, const OpenMode& mode,
                                          bool& shareConflict);
    // Creates the table (and its memo file when a field needs one), replacing existing files; with `keep`
    // its header's code page byte is keep's, and keep's ".cpg" text is written beside it. REQUIRES: the
    // fields were validated. Raises genCode 70 when a file cannot be created or the table is in use.
    static void create(const std::string& path, const std::vector<FieldDesc>& fields, DbfDialect dialect,
                       const CodePageMark* keep = nullptr);
    // The same for a Visual FoxPro table of `version` (DbfHeader::makeVisualFoxPro), with an FPT memo file.
    static void createVisualFoxPro(const std::string& path, const std::vector<FieldDesc>& fields,
                                   std::uint8_t version, bool structuralIndex, const CodePageMark* keep);
    // The memo file that belongs to table `path` in `dialect`.
    static std::string memoPathFor(const std::string& path, DbfDialect dialect);

    ~DbfTable() override;

    std::string engineName() const override;
    const std::string& path() const override { return file_.path(); }
    const TableLayout& layout() const override { return header_.layout; }
    const OpenMode& mode() const override { return mode_; }
    std::uint32_t recordCount() override { return count_; }
    bool refresh() override;
    void readRecord(std::uint32_t recno, char* dst) override;
    void prefetchRecord(std::uint32_t recno) override;
    // Only a shared table keeps blocks: an exclusive one reads out of sequence through its map.
    void keepBlocks(bool on) override;
    void readAfresh(std::uint32_t recno) override;
    // Straight from the file (records still gathered for an append are not: answers false for them).
    bool readRecordsConcurrently(std::uint32_t first, std::uint32_t count, char* dst) const override;
    void writeRecord(std::uint32_t recno, const char* src) override;
    std::uint32_t appendRecord(const char* src) override;
    std::uint32_t appendAwaitingWrite(const char* src) override;
    std::uint32_t uncountedFrom() const override { return uncountedFrom_; }
    // An exclusive table writes a large block straight from `src`, after the records still waiting.
    std::size_t appendRecords(const char* src, std::size_t count) override;
    void blankRecord(char* dst) const override;
    Value readMemo(const FieldDesc& f, const char* ref, std::uint32_t recno) override;
    void writeMemo(const FieldDesc& f, char* ref, std::string_view data) override;
    void beginUnit() override;
    void writeUnitHeader() override;
    void endUnit() override;
    void abandonUnit() override;
    bool withdrawAppend(std::uint32_t recno) override;
    // Writes the records still gathered for appending (inside a unit: as part of it).
    void flushAppends() override { flushPending(); }
    bool gathered(std::uint32_t recno) const override { return recno > diskCount_; }
    void commit() override;
    void close() override;
    bool lockRecord(std::uint32_t recno) override;
    void unlockRecord(std::uint32_t recno) override;
    bool lockFile() override;
    void unlockFile() override;
    void pack(const CompanionFiles& companions) override;
    void zap(const CompanionFiles& companions) override;
    bool structuralIndex() const override { return header_.tableFlags & 0x01; }
    void setStructuralIndex(bool on) override;
    int codePage() const override { return header_.codePage; }
    CodePageMark codePageMark() const override { return {header_.codePage, cpg_}; }
    std::uint8_t visualFoxProVersion() const override { return header_.vfp() ? header_.version : 0; }
    // Makes I 4 field `name` of a Visual FoxPro table an autoincrement field (flags 0x0C; version byte 0x31
    // where it was 0x30) counting on from `next` by `step`, written to the header; no other field changes.
    void setCounter(const std::string& name, std::uint32_t next, std::uint8_t step);

    const DbfHeader& header() const { return header_; }

    // Tests: makes pack end the process (_exit) right after step `step` (1: journals written, 2: journal
    // committed, 3: companions replaced, 4: memo file replaced); 0 turns it off. Program-wide.
    static void setPackCrashPointForTesting(int step);

  private:
    // Writes the new table `h` (and its memo file when it has memo fields) at `path`.
    static void createFiles(const std::string& path, const DbfHeader& h, DbfDialect dialect,
                            const CodePageMark* keep);
    DbfTable() = default;
    std::uint64_t recordOffset(std::uint32_t recno) const {
        return header_.headerLength + std::uint64_t(recno - 1) * header_.layout.recordLength;
    }
    std::uint32_t countFromFile();
    // appendRecord; with `countNow` false a shared table leaves the record out of the header's count until
    // a unit's header counts it (writeUnitHeader).
    std::uint32_t append(const char* src, bool countNow);
    // A shared table's header counts the record this open appended last, under the append lock, never
    // lowering the count another writer left (the lock refused: the commit writes the count).
    void countAppended();
    // Writes the records gathered for appending, with the table's header. Outside a unit it is a unit of
    // its own: when the handler breaks off a refused write, the gathered records are gone (the user was
    // told), so that nothing tries to write them again.
    void flushPending();
    // flushPending inside a unit: the records only; the header follows with writeUnitHeader().
    void writePendingInUnit();
    void writeFirst32() { writeFirst32(diskCount_); }
    void writeFirst32(std::uint32_t count);
    // The header (date, record count) written after a commit, as a unit of its own.
    void writeHeaderUnit();
    // Forgets what was read ahead and unmaps the file: before the file is shortened or read anew.
    void dropWindow() {
        windowCount_ = 0;
        map_.unmap();
    }
    // Bytes [offset, offset + n) of an exclusive table's file through the map, mapping it (again) when it
    // grew; nullptr when the file does not hold them or the system refuses a map.
    const char* mapped(std::uint64_t offset, std::size_t n);
    // Writes to the table file (the map shows what was written).
    void writeAt(std::uint64_t offset, const char* src, std::size_t n);
    // Takes every range of `locks` (waiting at most `patience` for each; zero: one attempt), or none.
    bool takeLocks(const LockRanges& locks, std::chrono::milliseconds patience);
    void releaseLocks(const LockRanges& locks);
    // A shared table, before memo blocks are given out: the append lock, then the memo file's header lock,
    // and the memo header read again under them; `locked` tells whether they are held (released by
    // unlockMemo). Raises genCode 74 (osCode 33) when either stays held elsewhere.
    void lockMemoForWrite(bool& locked);
    void unlockMemo();
    // Gives the autoincrement fields of record `rec` that hold 0 their counters' next values and advances the
    // counters; a field that holds a number keeps it, and its counter moves past it. Raises genCode 63
    // (nothing changed) when a counter to be used has passed the largest value its field holds.
    void takeAutoIncrements(char* rec);
    // Writes the autoincrement counters into their descriptors in the file.
    void writeAutoIncrements();
    // Re-reads the autoincrement counters from the file: another process may have appended.
    void reloadAutoIncrements();
    void reloadAfterRewrite();
    // Pack (or, with `keepNone`, zap) through the journal: the new table, memo file and companions are
    // written beside the old ones, committed by renaming the table's journal, then copied over them.
    void rewrite(bool keepNone, const CompanionFiles& companions);

    OsFile file_;
    DbfDialect dialect_ = DbfDialect::Clipper;
    OpenMode mode_;
    DbfHeader header_;
    std::optional<std::string> cpg_;  // the ".cpg" file's text, read at open
    char first32_[32] = {};
    std::unique_ptr<MemoFile> memo_;
    LockScheme locks_;
    std::uint32_t count_ = 0;      // records, pending appends included
    std::uint32_t diskCount_ = 0;  // records written to the file
    bool headerDirty_ = false;
    std::uint32_t uncountedFrom_ = 0;  // see uncountedFrom()
    // A shared table: record lastAppended_, appended by this open, is not yet in the header's count.
    bool countBehind_ = false;
    std::uint32_t lastAppended_ = 0;
    bool countersDirty_ = false;  // autoincrement counters advanced but not yet written

    std::vector<char> window_;  // read-ahead: records windowFirst_ .. windowFirst_ + windowCount_ - 1
    std::uint32_t windowFirst_ = 0, windowCount_ = 0, lastRead_ = 0;
    FileMap map_;                // jumps, when cacheJumps_
    bool cacheJumps_ = false;    // this open holds the table exclusively: no other open can change it
    std::vector<char> pending_;  // appended records diskCount_ + 1 .. count_ (exclusive tables)
    // Long walks over a shared table (keepBlocks): their reads out of sequence come from blocks made at the
    // first such read and kept until a refresh or a write drops them.
    bool keepBlocks_ = false;
    std::unique_ptr<RecordBlocks> blocks_;

    std::set<std::uint32_t> lockedRecords_;
    bool fileLocked_ = false;

    // The write unit in progress (beginUnit .. endUnit or abandonUnit), and what it puts back.
    bool inUnit_ = false;
    WriteUndo tableUndo_;
    struct UnitStart {
        std::uint32_t count = 0, diskCount = 0, headerCount = 0;
        bool headerDirty = false, countersDirty = false, countBehind = false;
        char first32[32] = {};
    } unitStart_;
    bool unitFlushed_ = false;       // the gathered records were written in the unit
    bool unitHeader_ = false;        // the header is to be written by writeUnitHeader
    bool unitMemoLocked_ = false;    // a shared table's memo lock, held until the unit ends
    bool unitAppendLocked_ = false;  // the append lock, taken to count an appended record (the same bytes)
};

// Recovers a pack or zap that a crash interrupted: completes a committed one (the companions named in its
// journal too), discards an uncommitted one.
void recoverPack(const std::string& tablePath, const std::string& memoPath);

}  // namespace xpp
