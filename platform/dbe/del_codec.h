// Delimited lines: fields in structure order joined by the field token; C right-trimmed and enclosed in the
// delimiter token (not escaped), N left-trimmed with the decimal token as the mark, D "YYYYMMDD" (empty when
// empty), L the true or false character. Reading skips blanks before a field; a field that starts with the
// delimiter runs to the next delimiter (what follows up to the field token is ignored), others run to the
// field token; missing trailing fields stay blank, extra ones are ignored; C is cut to the field width.
#pragma once

#include <vector>

#include "platform/dbe/text_table_codec.h"

namespace xpp {

struct DelTokens {
    std::string record = "\r\n";                 // DELDBE_RECORD_TOKEN
    std::string field = ",";                     // DELDBE_FIELD_TOKEN
    std::string delimiter = "\"";                // DELDBE_DELIMITER_TOKEN ("" : none)
    char decimal = '.';                          // DELDBE_DECIMAL_TOKEN
    char logicalTrue = 'T', logicalFalse = 'F';  // DELDBE_LOGICAL_TOKEN ("TF")
};

class DelCodec final : public TextTableCodec {
  public:
    explicit DelCodec(DelTokens tokens) : tokens_(std::move(tokens)) {}
    void parse(std::string_view line, const TableLayout& layout, char* record) const override;
    void format(const TableLayout& layout, const char* record, std::string& out) const override;
    const std::string& recordSeparator() const override { return tokens_.record; }
    // The line holds another number of fields than `fields`, or a delimited field goes on after its closing
    // delimiter up to the field token (the text held the delimiter: what follows it is dropped).
    std::string lineFault(std::string_view line, std::size_t fields) const override;
    // The field texts of a line, delimiters removed.
    std::vector<std::string_view> split(std::string_view line) const;

  private:
    DelTokens tokens_;
};

}  // namespace xpp
