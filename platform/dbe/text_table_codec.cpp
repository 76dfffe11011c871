/*
 * Cuts the text of a data file into lines and turns the text of numbers and dates into the
 * fixed-width bytes of a record's field. Lines come out as views into the caller's data, so that
 * data has to outlive them. The two converters return false when the text does not fit the field,
 * and write the field's bytes just before returning true, so a refused text leaves them as they
 * were. Numbers try a plain copy first and are parsed and formatted again when that does not
 * apply.
 */
#include "platform/dbe/text_table_codec.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/dbe/field_codec.h"
#include "platform/dbe/text_scan.h"
#include "platform/value/date.h"

namespace xpp {

// An empty separator counts as line breaks too, which also keeps splitLines() from searching for
// an empty string, a search that would never advance. With a separator such as ";\n" lines end at
// the break and the ";" stays in the line's text.
bool linesEndAtBreaks(std::string_view sep) {
    return sep.empty() || sep.find_first_of("\r\n") != std::string_view::npos;
}

std::vector<std::string_view> splitLines(std::string_view data, std::string_view separator,
                                         std::size_t& dataEnd, bool& terminated) {
    // The first 0x1A ends the data wherever it stands; bytes after it are ignored, and dataEnd is
    // its offset.
    std::size_t eof = data.find('\x1A');
    if (eof != std::string_view::npos) data = data.substr(0, eof);
    dataEnd = data.size();
    std::vector<std::string_view> lines;
    bool lineBreaks = linesEndAtBreaks(separator);
    std::size_t start = 0, i = 0;
    terminated = true;
    if (lineBreaks) {
        while (i < data.size()) {
            char c = data[i];
            if (c == '\r' || c == '\n') {
                lines.push_back(data.substr(start, i - start));
                ++i;
                // Two different break characters in a row are one break, two equal ones are two:
                // "a\r\n\nb" gives "a", "" and "b".
                if (i < data.size() && (data[i] == '\r' || data[i] == '\n') && data[i] != c) ++i;
                start = i;
            } else {
                ++i;
            }
        }
    } else {
        for (std::size_t p; (p = data.find(separator, start)) != std::string_view::npos;) {
            lines.push_back(data.substr(start, p - start));
            start = p + separator.size();
        }
    }
    // Text after the last separator is still a line, but an unterminated one. Data that ends with
    // a separator gets no extra empty line, and empty data has no lines and counts as terminated.
    if (start < data.size()) {
        lines.push_back(data.substr(start));
        terminated = false;
    }
    return lines;
}

namespace {

// Copies `text` right-aligned into the field when it already is the field's canonical form: an optional
// minus, an integer part without leading zeros, exactly the field's decimals after the mark, at most 15
// digits (so the number parses and prints back unchanged) and no negative zero. False leaves the general
// conversion to decide.
bool canonicalNumber(std::string_view text, char decimal, const FieldDesc& f, char* bytes) {
    // The length check also keeps `pad` below from wrapping around.
    if (text.empty() || text.size() > f.len) return false;
    std::size_t i = 0;
    bool negative = text[0] == '-';
    if (negative) ++i;
    std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    std::size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return false;
    std::size_t decDigits = 0, point = std::string_view::npos;
    if (i < text.size()) {
        if (text[i] != decimal) return false;
        point = i++;
        std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i != text.size()) return false;
        decDigits = i - from;
        if (decDigits == 0) return false;
    }
    if (decDigits != f.dec || (f.dec > 0 && point == std::string_view::npos)) return false;
    if (intDigits + decDigits > 15) return false;
    if (negative && text.find_first_of("123456789") == std::string_view::npos) return false;
    std::size_t pad = f.len - text.size();
    std::memset(bytes, ' ', pad);
    std::memcpy(bytes + pad, text.data(), text.size());
    // The field holds a point whatever the file's mark is: "12,50" in a field of length 8 with 2
    // decimals has pad 3 and point 2, so byte 5 becomes '.', giving "   12.50".
    if (point != std::string_view::npos) bytes[pad + point] = '.';
    return true;
}

}  // namespace

bool numberToField(std::string_view text, char decimal, const FieldDesc& f, char* bytes) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars takes no leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    if (canonicalNumber(text, decimal, f, bytes)) return true;
    // Longer texts than any number field holds take the slower path through a heap copy.
    char local[64];
    std::string heap;
    char* t = local;
    if (text.size() > sizeof local) {
        heap.assign(text);
        t = heap.data();
    } else {
        std::memcpy(local, text.data(), text.size());
    }
    if (decimal != '.') {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (t[i] == decimal)
                t[i] = '.';
            else if (t[i] == '.')
                t[i] = '\0';  // a point that is not the mark: no number
    }
    double v = 0;
    auto [end, ec] = std::from_chars(t, t + text.size(), v);
    // The whole text has to be consumed: with ',' as the mark, "1.234,5" has its point turned into
    // 0, parsing stops after "1", and the text is refused.
    if (ec != std::errc() || end != t + text.size()) return false;
    thread_local std::string out;  // per-thread scratch, reused across fields
    if (!formatNumber(v, int(f.len), int(f.dec), out)) return false;
    std::memcpy(bytes, out.data(), f.len);
    return true;
}

bool dateToField(std::string_view text, char* bytes) {
    if (text.size() != 8) return false;
    // Copying into `w` avoids a misaligned read; the digit test must pass before the arithmetic
    // below means anything.
    std::uint64_t w;
    std::memcpy(&w, text.data(), 8);
    if (!eightDigits(w)) return false;
    auto digit = [&](std::size_t i) { return int(text[i] - '0'); };
    int y = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), m = digit(4) * 10 + digit(5),
        day = digit(6) * 10 + digit(7);
    if (!validDate(y, m, day)) return false;
    std::memcpy(bytes, text.data(), 8);
    return true;
}

}  // namespace xpp
