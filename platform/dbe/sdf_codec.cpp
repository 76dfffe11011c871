#include "platform/dbe/sdf_codec.h"

#include <algorithm>
#include <cstring>

#include "platform/dbe/field_codec.h"

namespace xpp {

void SdfCodec::parse(std::string_view line, const TableLayout& layout, char* record) const {
    record[0] = ' ';
    for (const FieldDesc& f : layout.fields) {
        char* dst = record + f.offset;
        std::size_t pos = f.offset - 1;
        std::string_view text = pos < line.size() ? line.substr(pos, f.len) : std::string_view();
        switch (f.type) {
            case 'N':
            case 'F':
                if (!numberToField(text, tokens_.decimal, f, dst)) std::memset(dst, ' ', f.len);
                break;
            case 'D':
                if (!dateToField(text, dst)) std::memset(dst, ' ', f.len);
                break;
            case 'L':
                dst[0] = logicalByte(text, tokens_.logicalTrue, tokens_.logicalFalse);
                break;
            default:
                std::memset(dst, ' ', f.len);
                std::memcpy(dst, text.data(), text.size());
                break;
        }
    }
}

void SdfCodec::format(const TableLayout& layout, const char* record, std::string& out) const {
    for (const FieldDesc& f : layout.fields) {
        const char* src = record + f.offset;
        std::size_t at = out.size();
        out.append(src, f.len);
        switch (f.type) {
            case 'N':
            case 'F':
                if (tokens_.decimal != '.')
                    std::replace(out.begin() + long(at), out.end(), '.', tokens_.decimal);
                break;
            case 'L':
                out[at] = (src[0] == 'T' || src[0] == 't' || src[0] == 'Y' || src[0] == 'y')
                              ? tokens_.logicalTrue
                              : tokens_.logicalFalse;
                break;
            default:
                break;
        }
    }
}

}  // namespace xpp
