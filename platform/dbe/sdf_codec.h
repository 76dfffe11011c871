// SDF lines: the fields at their widths in structure order, no separator; C as stored, N right-aligned
// with the decimal token as the mark, D "YYYYMMDD" (blanks when empty), L the true or false character.
// Reading cuts each field at its position; a short line reads as padded with blanks, bytes beyond the
// record width are ignored.
#pragma once

#include "platform/dbe/text_table_codec.h"

namespace xpp {

struct SdfTokens {
    char decimal = '.';                          // SDFDBE_DECIMAL_TOKEN
    char logicalTrue = 'T', logicalFalse = 'F';  // SDFDBE_LOGICAL_TOKEN ("TF")
};

class SdfCodec final : public TextTableCodec {
  public:
    explicit SdfCodec(SdfTokens tokens) : tokens_(tokens) {}
    void parse(std::string_view line, const TableLayout& layout, char* record) const override;
    void format(const TableLayout& layout, const char* record, std::string& out) const override;
    const std::string& recordSeparator() const override { return separator_; }

  private:
    SdfTokens tokens_;
    std::string separator_ = "\r\n";
};

}  // namespace xpp
