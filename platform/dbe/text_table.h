// The data component of the text engines ("SDFDBE", "DELDBE"): one SDF or delimited file presented as a
// table. Opening indexes the lines of the file; a record in the file is read from it (through a window of
// the file) and converted when it is asked for. Appended records wait in memory and are written after the
// data on commit, or in blocks while an exclusive table grows. The first change of a record already in the
// file converts every record into memory; the file is then rewritten on commit. Every write ends the data
// with the codec's record separator and one 0x1A. Files whose record separator holds neither CR nor LF are
// read whole into memory when opened. Text tables keep no delete flag: a delete or recall changes nothing.
// A shared table takes every write under its update lock, after re-reading what other processes wrote; a
// read that finds the file changed since it was indexed indexes it again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbe/data_component.h"
#include "platform/dbe/os_file.h"
#include "platform/dbe/text_table_codec.h"
#include "platform/dbe/write_undo.h"

namespace xpp {

class TextTable final : public DataComponent {
  public:
    // Opens `path` with the given layout (from the structure file or derived). nullptr with
    // `shareConflict` when another open holds the file in a way this open may not share. Raises 71.
    static std::unique_ptr<TextTable> open(const std::string& path, std::string engine,
                                           std::unique_ptr<TextTableCodec> codec, TableLayout layout,
                                           const OpenMode& mode, bool& shareConflict);
    // The whole data of a text file (for deriving a structure before the open). Raises 71.
    static std::string readAll(const std::string& path);

    ~TextTable() override;

    std::string engineName() const override { return engine_; }
    const std::string& path() const override { return file_.path(); }
    const TableLayout& layout() const override { return layout_; }
    const OpenMode& mode() const override { return mode_; }
    std::uint32_t recordCount() override { return count_; }
    bool refresh() override;
    void readRecord(std::uint32_t recno, char* dst) override;
    void writeRecord(std::uint32_t recno, const char* src) override;
    std::uint32_t appendRecord(const char* src) override;
    // An exclusive table writes all but the last record of the block to the file at once, after the records
    // still waiting; the last one waits in memory like any appended record.
    std::size_t appendRecords(const char* src, std::size_t count) override;
    void blankRecord(char* dst) const override;
    // Why line `recno` of the file does not read as the structure (the codec's lineFault); "" when it does,
    // when the record is no longer the file's line (changed or appended here), and for an empty line, which
    // reads as a blank record.
    std::string recordFault(std::uint32_t recno) override;
    Value readMemo(const FieldDesc& f, const char* ref, std::uint32_t recno) override;
    void writeMemo(const FieldDesc& f, char* ref, std::string_view data) override;
    // A unit: a record written through a shared open reaches the file at once; a write the system refuses,
    // there or later in the unit, puts the file back as it was at beginUnit(), and abandonUnit() puts the
    // records the unit changed in memory back as well. An appended record still in memory is withdrawn.
    void beginUnit() override;
    void endUnit() override;
    void abandonUnit() override;
    bool withdrawAppend(std::uint32_t recno) override;
    // Every write to the file keeps what it overwrites: one the system refuses partway puts the file back
    // (cut to its old size, the overwritten bytes restored) before the error is raised. Outside a unit the
    // error may be retried; when it is not, what the file did not take is dropped (records appended here,
    // and records changed here, which read as the file holds them again).
    void commit() override;
    void close() override;
    bool lockRecord(std::uint32_t recno) override;
    void unlockRecord(std::uint32_t recno) override;
    bool lockFile() override;
    void unlockFile() override;
    // Text records carry no delete flag: pack leaves `companions` as they are; zap empties them after the
    // text.
    void pack(const CompanionFiles& companions) override;
    void zap(const CompanionFiles& companions) override;
    bool structuralIndex() const override { return false; }
    void setStructuralIndex(bool) override {}
    int codePage() const override { return 0; }
    bool keepsDeleteFlag() const override { return false; }

  private:
    TextTable() = default;
    // A record held in memory: any record when loaded, else an appended one not yet in the file.
    char* rec(std::uint32_t recno);
    void load();         // indexes the file (or reads it whole)
    void loadWhole();    // every record from the file into memory
    void indexLines();   // the line index of the file
    void materialize();  // every record into memory, from the file and the appended ones
    // The text of line `n` of the file (1 <= n <= written_); valid until the next read of the file.
    std::string_view fileLine(std::uint32_t n);
    // The line starting at `start` and where the next one starts.
    std::string_view lineAt(std::uint64_t start, std::uint64_t& next);
    void fill(std::uint64_t at, std::size_t n);  // the window <- n bytes of the data at `at`
    // Pending appends (and `more` records at `extra`, as appendToFile() takes them) or a rewrite to the file,
    // as a unit of its own outside a unit.
    void persist(const char* extra = nullptr, std::uint32_t more = 0);
    void writeOut(const char* extra, std::uint32_t more);  // persist()'s writes, put back when refused
    void dropUnwritten();                                  // after a write given up: what the file holds
    void putBackUnitWrites();                              // abandonUnit(): the file as at beginUnit()
    void keepForUnit(std::uint32_t recno);                 // in a unit: the record before its change
    // Writes the records waiting in memory, then `more` records at `extra` (which become records
    // count_ + 1 ... count_ + more).
    void appendToFile(const char* extra = nullptr, std::uint32_t more = 0);
    void noteWritten();  // the file holds every record now: remember it and its stamp
    void rewrite();
    bool takeUpdateLock();
    void releaseUpdateLock();

    OsFile file_;
    std::string engine_;
    std::unique_ptr<TextTableCodec> codec_;
    TableLayout layout_;
    OpenMode mode_;
    bool loaded_ = true;         // every record lives in records_; else the file's records are read from it
    std::vector<char> records_;  // loaded: every record
    std::vector<char> pending_;  // not loaded: the records after written_
    std::vector<std::uint64_t> marks_;  // not loaded: where line 1 + k * stride starts, at k
    std::uint32_t cursorLine_ = 0;      // the line read last (0: none) ...
    std::uint64_t cursorAt_ = 0;        // ... where it starts
    std::uint64_t cursorNext_ = 0;      // ... and where the line after it starts
    std::uint32_t parsedRecno_ = 0;     // the file's record last converted (0: none) ...
    std::vector<char> parsed_;          // ... and its bytes
    std::vector<char> window_;          // bytes of the data from windowAt_
    std::uint64_t windowAt_ = 0;
    std::size_t windowLen_ = 0;
    bool stale_ = false;  // a shared table's file changed since it was indexed
    std::string out_;     // text on its way to the file
    std::uint32_t count_ = 0;
    std::uint32_t written_ = 0;  // records already in the file
    bool rewrite_ = false;       // a record in the file changed
    std::uint64_t dataEnd_ = 0;  // where the data ends in the file (before a 0x1A)
    bool terminated_ = true;     // the last line in the file has its separator
    std::uint64_t seenSize_ = 0;
    std::int64_t seenTime_ = 0;
    std::vector<std::uint32_t> locked_;
    bool fileLocked_ = false;
    bool closed_ = false;
    // Loaded whole: the lines of the file that recordFault() tells of, with what it tells.
    std::vector<std::pair<std::uint32_t, std::string>> lineFaults_;
    bool inUnit_ = false;
    bool unitRewrite_ = false;  // rewrite_ at beginUnit()
    // The records the unit changed in memory, as they were before.
    std::vector<std::pair<std::uint32_t, std::vector<char>>> unitRecords_;
    WriteUndo unitUndo_;  // what the unit's writes overwrote in the file
};

}  // namespace xpp
