#include "platform/dbe/record_view.h"

#include <cstring>

#include "platform/sys/error.h"

namespace xpp {

RecordView::RecordView(DataComponent& table)
    : engine_(table.engineName()),
      path_(table.path()),
      layout_(table.layout()),
      recordCount_(table.recordCount()),
      blank_(table.layout().recordLength),
      codePage_(table.codePage()),
      keepsDeleteFlag_(table.keepsDeleteFlag()) {
    mode_.shared = false;
    mode_.readOnly = true;
    mode_.cdxOrders = table.mode().cdxOrders;
    table.blankRecord(blank_.data());
}

void RecordView::refuse(const char* operation) const {
    ErrorRef e = makeError(XPP_ERR_READONLY, 0, "File is opened in read only mode", operation);
    e->subSystem = "DBFDBE";
    e->fileName = path_;
    raiseFatal(e);
}

void RecordView::readRecord(std::uint32_t recno, char* dst) {
    if (recno < first_ || recno - first_ >= count_) {
        // Only the block shown is at hand: any other record reads as the blank record.
        blankRecord(dst);
        return;
    }
    const std::size_t len = layout_.recordLength;
    std::memcpy(dst, records_ + std::size_t(recno - first_) * len, len);
}

void RecordView::writeRecord(std::uint32_t, const char*) {
    refuse("write");
}

std::uint32_t RecordView::appendRecord(const char*) {
    refuse("append");
}

void RecordView::blankRecord(char* dst) const {
    std::memcpy(dst, blank_.data(), blank_.size());
}

Value RecordView::readMemo(const FieldDesc&, const char*, std::uint32_t) {
    // Keys that read memos are evaluated on the table's own thread; a view never holds the memo file.
    refuse("memo read");
}

void RecordView::writeMemo(const FieldDesc&, char*, std::string_view) {
    refuse("memo write");
}

void RecordView::pack(const CompanionFiles&) {
    refuse("pack");
}

void RecordView::zap(const CompanionFiles&) {
    refuse("zap");
}

}  // namespace xpp
