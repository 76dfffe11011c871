// A read view of a table for a thread that evaluates keys beside the table's own thread: a data component
// over records copied into memory by the table's thread, one block at a time. It shows the table's layout,
// record count and blank record; it reads no memo and writes nothing (every write raises 77).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbe/data_component.h"

namespace xpp {

class RecordView final : public DataComponent {
  public:
    // Copies what it shows of `table` (call on the table's thread).
    explicit RecordView(DataComponent& table);

    // The records [first, first + count) are at `records`, one after the other; readRecord reads only
    // those until the next show(). REQUIRES: `records` lives until then.
    void show(std::uint32_t first, std::uint32_t count, const char* records) {
        first_ = first;
        count_ = count;
        records_ = records;
    }

    std::string engineName() const override { return engine_; }
    const std::string& path() const override { return path_; }
    const TableLayout& layout() const override { return layout_; }
    const OpenMode& mode() const override { return mode_; }
    std::uint32_t recordCount() override { return recordCount_; }
    bool refresh() override { return false; }
    void readRecord(std::uint32_t recno, char* dst) override;
    void writeRecord(std::uint32_t recno, const char* src) override;
    std::uint32_t appendRecord(const char* src) override;
    void blankRecord(char* dst) const override;
    Value readMemo(const FieldDesc& f, const char* ref, std::uint32_t recno) override;
    void writeMemo(const FieldDesc& f, char* ref, std::string_view data) override;
    void commit() override {}
    void close() override {}
    bool lockRecord(std::uint32_t) override { return true; }
    void unlockRecord(std::uint32_t) override {}
    bool lockFile() override { return true; }
    void unlockFile() override {}
    void pack(const CompanionFiles& companions) override;
    void zap(const CompanionFiles& companions) override;
    bool structuralIndex() const override { return false; }
    void setStructuralIndex(bool) override {}
    int codePage() const override { return codePage_; }
    bool keepsDeleteFlag() const override { return keepsDeleteFlag_; }

  private:
    [[noreturn]] void refuse(const char* operation) const;

    std::string engine_, path_;
    TableLayout layout_;
    OpenMode mode_;
    std::uint32_t recordCount_;
    std::vector<char> blank_;
    int codePage_;
    bool keepsDeleteFlag_;
    std::uint32_t first_ = 1, count_ = 0;
    const char* records_ = nullptr;
};

}  // namespace xpp
