#include "platform/dbe/sdf_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/dbe/field_codec.h"
#include "platform/dbe/text_scan.h"

namespace xpp {

namespace {

// Whether `text` (the field's width) is already what numberToField() makes of it: blanks, then an optional
// minus, an integer part without leading zeros, and exactly the field's decimals after a point; at most 15
// digits and no negative zero.
bool storedNumber(std::string_view text, const FieldDesc& f) {
    const std::size_t n = text.size();
    std::size_t i = std::size_t(skipBlanks(text.data(), text.data() + n) - text.data());
    if (i == n) return false;
    bool negative = text[i] == '-';
    if (negative) ++i;
    // The point, when the field has decimals, stands before the last f.dec bytes; at least one digit
    // comes before it.
    const std::size_t tail = f.dec ? std::size_t(f.dec) + 1 : 0;
    if (n - i <= tail) return false;
    const std::size_t point = n - tail;
    if (f.dec && text[point] != '.') return false;
    const std::size_t intDigits = point - i;
    if ((intDigits > 1 && text[i] == '0') || intDigits + f.dec > 15) return false;
    bool nonZero = false;
    if (!allDigits(text.data() + i, intDigits, nonZero)) return false;
    if (f.dec && !allDigits(text.data() + point + 1, f.dec, nonZero)) return false;
    return nonZero || !negative;
}

// Puts the decimal marks and the logical of a field's text `t` (a copy of its record bytes) in their tokens.
void putTokens(const FieldDesc& f, const SdfTokens& tokens, char* t) {
    switch (f.type) {
        case 'N':
        case 'F':
            if (tokens.decimal != '.') std::replace(t, t + f.len, '.', tokens.decimal);
            break;
        case 'L':
            if (f.len == 0) break;
            t[0] = (t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y') ? tokens.logicalTrue
                                                                              : tokens.logicalFalse;
            break;
        default:
            break;
    }
}

}  // namespace

void SdfCodec::parse(std::string_view line, const TableLayout& layout, char* record) const {
    record[0] = ' ';
    // A line as long as the record gives the fields' bytes in one copy; each field is then checked and
    // mended where it holds no value of its type.
    const bool whole = line.size() + 1 >= layout.recordLength;
    if (whole && layout.recordLength > 1) std::memcpy(record + 1, line.data(), layout.recordLength - 1);
    std::uint32_t next = 1;  // the first byte after the fields so far
    for (const FieldDesc& f : layout.fields) {
        if (f.offset > next) std::memset(record + next, ' ', f.offset - next);
        next = std::max(next, f.offset + f.len);
        char* dst = record + f.offset;
        std::size_t pos = f.offset - 1;
        std::string_view text = pos < line.size() ? line.substr(pos, f.len) : std::string_view();
        switch (f.type) {
            case 'N':
            case 'F':
                if (text.size() == f.len && tokens_.decimal == '.' && storedNumber(text, f)) {
                    if (!whole) std::memcpy(dst, text.data(), f.len);
                } else if (!numberToField(text, tokens_.decimal, f, dst))
                    std::memset(dst, ' ', f.len);
                break;
            case 'D':
                if (!dateToField(text, dst)) std::memset(dst, ' ', f.len);
                break;
            case 'L':
                dst[0] = logicalByte(text, tokens_.logicalTrue, tokens_.logicalFalse);
                if (f.len > 1) std::memset(dst + 1, ' ', f.len - 1);
                break;
            default:
                if (whole) break;
                if (!text.empty()) std::memcpy(dst, text.data(), text.size());
                if (text.size() < f.len) std::memset(dst + text.size(), ' ', f.len - text.size());
                break;
        }
    }
    if (next < layout.recordLength) std::memset(record + next, ' ', layout.recordLength - next);
}

void SdfCodec::format(const TableLayout& layout, const char* record, std::string& out) const {
    // The fields lie side by side after the delete flag: the text is the record's bytes with the decimal
    // marks and logicals put in their tokens.
    std::size_t at = out.size();
    out.append(record + 1, layout.recordLength - 1);
    std::uint32_t next = 1;
    bool tiled = true;
    for (const FieldDesc& f : layout.fields) {
        if (f.offset != next) {
            tiled = false;
            break;
        }
        next += f.len;
        putTokens(f, tokens_, out.data() + at + (f.offset - 1));
    }
    if (tiled && next == layout.recordLength) return;
    // Fields with gaps between them: field by field.
    out.resize(at);
    for (const FieldDesc& f : layout.fields) {
        std::size_t from = out.size();
        out.append(record + f.offset, f.len);
        putTokens(f, tokens_, out.data() + from);
    }
}

}  // namespace xpp
