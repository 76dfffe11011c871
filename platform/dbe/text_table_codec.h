// One record of a text table <-> one line of text. Records are in the DBF record layout (byte 0 the delete
// flag, fields at their TableLayout offsets in DBF storage); lines exclude their record separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/field_desc.h"

namespace xpp {

class TextTableCodec {
  public:
    virtual ~TextTableCodec() = default;
    // Fills every byte of `record` (layout.recordLength bytes) from `line`; the delete flag is blank. Values
    // that do not read as their field's type leave the field blank.
    virtual void parse(std::string_view line, const TableLayout& layout, char* record) const = 0;
    // Appends the text of `record` to `out`, without a record separator.
    virtual void format(const TableLayout& layout, const char* record, std::string& out) const = 0;
    // Written after every record.
    virtual const std::string& recordSeparator() const = 0;
    // Why `line` does not read whole as a record of `fields` fields, so that parse() would cut or shift
    // what it holds, as a phrase ("it holds 3 fields where the structure has 2"); "" when it reads whole or
    // the format cannot tell.
    virtual std::string lineFault(std::string_view line, std::size_t fields) const {
        (void)line;
        (void)fields;
        return {};
    }
};

// Splits text-table data into lines: a line ends at CR LF, LF, CR or LF CR, or at `separator` when that
// holds neither CR nor LF; the data ends at the first 0x1A. A last line without separator counts when it is
// not empty. `dataEnd` receives the offset where the data ends (before a 0x1A), `terminated` whether the
// last line had its separator (or there was none).
std::vector<std::string_view> splitLines(std::string_view data, std::string_view separator,
                                         std::size_t& dataEnd, bool& terminated);
// Whether lines of data with record separator `sep` end at line breaks (CR, LF) rather than at `sep` itself:
// when `sep` is empty or holds CR or LF.
bool linesEndAtBreaks(std::string_view sep);

// Field conversions shared by the codecs. `decimal` is the decimal mark used in the text.
// Number text (blanks around it allowed) -> the field's DBF bytes; false when it is no number or does not
// fit.
bool numberToField(std::string_view text, char decimal, const FieldDesc& f, char* bytes);
// 'T' for T, t, Y, y; 'F' for F, f, N, n; ' ' otherwise.
inline char logicalByte(std::string_view text, char trueChar, char falseChar) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return ' ';
    char c = text.front();
    if (c == trueChar || c == 'T' || c == 't' || c == 'Y' || c == 'y') return 'T';
    if (c == falseChar || c == 'F' || c == 'f' || c == 'N' || c == 'n') return 'F';
    return ' ';
}
// The date bytes for 8 digits of a real date; false otherwise.
bool dateToField(std::string_view text, char* bytes);

}  // namespace xpp
