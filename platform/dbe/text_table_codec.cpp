#include "platform/dbe/text_table_codec.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "platform/dbe/field_codec.h"

namespace xpp {

std::vector<std::string_view> splitLines(std::string_view data, std::string_view separator,
                                         std::size_t& dataEnd, bool& terminated) {
    std::size_t eof = data.find('\x1A');
    if (eof != std::string_view::npos) data = data.substr(0, eof);
    dataEnd = data.size();
    std::vector<std::string_view> lines;
    bool lineBreaks = separator.empty() || separator.find_first_of("\r\n") != std::string_view::npos;
    std::size_t start = 0, i = 0;
    terminated = true;
    if (lineBreaks) {
        while (i < data.size()) {
            char c = data[i];
            if (c == '\r' || c == '\n') {
                lines.push_back(data.substr(start, i - start));
                ++i;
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
    if (start < data.size()) {
        lines.push_back(data.substr(start));
        terminated = false;
    }
    return lines;
}

bool numberToField(std::string_view text, char decimal, const FieldDesc& f, char* bytes) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return false;
    std::string t(text);
    if (decimal != '.') {
        for (char& c : t)
            if (c == decimal)
                c = '.';
            else if (c == '.')
                c = '\0';  // a point that is not the mark: no number
    }
    if (t.front() == '+') t.erase(0, 1);
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    std::string out;
    if (!formatNumber(v, int(f.len), int(f.dec), out)) return false;
    std::memcpy(bytes, out.data(), f.len);
    return true;
}

char logicalByte(std::string_view text, char trueChar, char falseChar) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return ' ';
    char c = text.front();
    if (c == trueChar || c == 'T' || c == 't' || c == 'Y' || c == 'y') return 'T';
    if (c == falseChar || c == 'F' || c == 'f' || c == 'N' || c == 'n') return 'F';
    return ' ';
}

bool dateToField(std::string_view text, char* bytes) {
    if (text.size() != 8) return false;
    int parts[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        int& p = parts[i < 4 ? 0 : (i < 6 ? 1 : 2)];
        p = p * 10 + (text[i] - '0');
    }
    if (julianDay(parts[0], parts[1], parts[2]) == 0) return false;
    std::memcpy(bytes, text.data(), 8);
    return true;
}

}  // namespace xpp
