// The data component of the text engines ("SDFDBE", "DELDBE"): one SDF or delimited file presented as a
// table. The file is read whole when opened; records live in memory in the DBF record layout. Appended
// records are written after the data on commit, a changed record rewrites the file; every write ends the
// data with CR LF (the codec's record separator) and one 0x1A. Text tables keep no delete flag: a delete
// or recall changes nothing. A shared table takes every write under its update lock, after re-reading what
// other processes wrote.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbe/data_component.h"
#include "platform/dbe/os_file.h"
#include "platform/dbe/text_table_codec.h"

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
    void blankRecord(char* dst) const override;
    Value readMemo(const FieldDesc& f, const char* ref) override;
    void writeMemo(const FieldDesc& f, char* ref, std::string_view data) override;
    void commit() override;
    void close() override;
    bool lockRecord(std::uint32_t recno) override;
    void unlockRecord(std::uint32_t recno) override;
    bool lockFile() override;
    void unlockFile() override;
    void pack() override;
    void zap() override;
    bool structuralIndex() const override { return false; }
    void setStructuralIndex(bool) override {}
    int codePage() const override { return 0; }
    bool keepsDeleteFlag() const override { return false; }

  private:
    TextTable() = default;
    char* rec(std::uint32_t recno) { return records_.data() + std::size_t(recno - 1) * layout_.recordLength; }
    void load();     // records from the file
    void persist();  // pending appends or a rewrite to the file
    void rewrite();
    bool takeUpdateLock();
    void releaseUpdateLock();

    OsFile file_;
    std::string engine_;
    std::unique_ptr<TextTableCodec> codec_;
    TableLayout layout_;
    OpenMode mode_;
    std::vector<char> records_;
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
};

}  // namespace xpp
