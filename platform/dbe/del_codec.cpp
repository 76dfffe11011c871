#include "platform/dbe/del_codec.h"

#include <algorithm>
#include <cstring>

namespace xpp {

std::vector<std::string_view> DelCodec::split(std::string_view line) const {
    std::vector<std::string_view> out;
    const std::string& sep = tokens_.field;
    const std::string& delim = tokens_.delimiter;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && line[i] == ' ' && sep != " ") ++i;
        std::string_view value;
        std::size_t next;
        if (!delim.empty() && line.compare(i, delim.size(), delim) == 0) {
            std::size_t from = i + delim.size();
            std::size_t close = line.find(delim, from);
            if (close == std::string_view::npos) close = line.size();
            value = line.substr(from, close - from);
            next = close == line.size() ? close : line.find(sep, close + delim.size());
        } else {
            next = sep.empty() ? std::string_view::npos : line.find(sep, i);
            value =
                line.substr(std::min(i, line.size()),
                            (next == std::string_view::npos ? line.size() : next) - std::min(i, line.size()));
        }
        out.push_back(value);
        if (next == std::string_view::npos || next >= line.size()) break;
        i = next + sep.size();
        if (i >= line.size()) {
            out.push_back(std::string_view());  // a separator at the end: one more, empty field
            break;
        }
    }
    return out;
}

void DelCodec::parse(std::string_view line, const TableLayout& layout, char* record) const {
    std::memset(record, ' ', layout.recordLength);
    std::vector<std::string_view> values = split(line);
    for (std::size_t k = 0; k < layout.fields.size() && k < values.size(); ++k) {
        const FieldDesc& f = layout.fields[k];
        char* dst = record + f.offset;
        std::string_view text = values[k];
        switch (f.type) {
            case 'N':
            case 'F':
                if (!numberToField(text, tokens_.decimal, f, dst)) std::memset(dst, ' ', f.len);
                break;
            case 'D':
                while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
                if (!dateToField(text, dst)) std::memset(dst, ' ', f.len);
                break;
            case 'L':
                dst[0] = logicalByte(text, tokens_.logicalTrue, tokens_.logicalFalse);
                break;
            default:
                std::memcpy(dst, text.data(), std::min<std::size_t>(text.size(), f.len));
                break;
        }
    }
}

void DelCodec::format(const TableLayout& layout, const char* record, std::string& out) const {
    bool first = true;
    for (const FieldDesc& f : layout.fields) {
        if (!first) out += tokens_.field;
        first = false;
        std::string_view v(record + f.offset, f.len);
        switch (f.type) {
            case 'N':
            case 'F': {
                while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
                while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
                std::size_t at = out.size();
                out += v;
                if (tokens_.decimal != '.')
                    std::replace(out.begin() + long(at), out.end(), '.', tokens_.decimal);
                break;
            }
            case 'D':
                if (v.find_first_not_of(' ') != std::string_view::npos) out += v;
                break;
            case 'L':
                out += (v[0] == 'T' || v[0] == 't' || v[0] == 'Y' || v[0] == 'y') ? tokens_.logicalTrue
                                                                                  : tokens_.logicalFalse;
                break;
            default:
                while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
                out += tokens_.delimiter;
                out += v;
                out += tokens_.delimiter;
                break;
        }
    }
}

}  // namespace xpp
