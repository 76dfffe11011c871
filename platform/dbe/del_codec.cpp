#include "platform/dbe/del_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/dbe/text_scan.h"

namespace xpp {

namespace {

// Copies `n` bytes; the short copies of a line's parts without a library call.
inline void copyBytes(char* dst, const char* src, std::size_t n) {
    if (n > 16) {
        std::memcpy(dst, src, n);
    } else if (n >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + n - 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + n - 4, 4);
        std::memcpy(dst, &a, 4);
        std::memcpy(dst + n - 4, &b, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
    }
}

}  // namespace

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
    const std::string& sep = tokens_.field;
    const std::string& delim = tokens_.delimiter;
    // The line is put together in a buffer with room for the longest text the record can give.
    std::size_t most = 0;
    for (const FieldDesc& f : layout.fields) most += f.len + 1 + sep.size() + 2 * delim.size();
    char local[2048];
    std::string heap;
    char* begin = local;
    if (most > sizeof local) {
        heap.resize(most);
        begin = heap.data();
    }
    char* p = begin;
    auto put = [&p](const char* s, std::size_t n) {
        copyBytes(p, s, n);
        p += n;
    };
    bool first = true;
    for (const FieldDesc& f : layout.fields) {
        if (!first) put(sep.data(), sep.size());
        first = false;
        const char* v = record + f.offset;
        const char* e = v + f.len;
        switch (f.type) {
            case 'N':
            case 'F': {
                v = skipBlanks(v, e);
                e = trimBlanks(v, e);
                char* from = p;
                put(v, std::size_t(e - v));
                if (tokens_.decimal != '.') std::replace(from, p, '.', tokens_.decimal);
                break;
            }
            case 'D':
                if (skipBlanks(v, e) != e) put(v, f.len);
                break;
            case 'L':
                *p++ = (v[0] == 'T' || v[0] == 't' || v[0] == 'Y' || v[0] == 'y') ? tokens_.logicalTrue
                                                                                  : tokens_.logicalFalse;
                break;
            default:
                e = trimBlanks(v, e);
                put(delim.data(), delim.size());
                put(v, std::size_t(e - v));
                put(delim.data(), delim.size());
                break;
        }
    }
    out.append(begin, std::size_t(p - begin));
}

}  // namespace xpp
