/*
 * Converts between UTF-8 bytes and code points, one character at a time: decoding returns 0 for a
 * malformed sequence, and encoding picks the byte count from the size of the code point.
 */
#include "platform/value/utf8.h"

#include <cstdint>

namespace xpp {

std::size_t utf8At(std::string_view s, std::size_t at, char32_t& u) {
    const auto b = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    // Read before any length check, so `at` must be below s.size().
    const std::uint8_t lead = b(at);
    std::size_t n = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, u = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, u = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, u = lead & 0x07;
    } else {
        return 0;
    }
    if (at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(at + i) & 0xC0) != 0x80) return 0;
        u = (u << 6) | (b(at + i) & 0x3F);
    }
    // Smallest code point allowed for each length n, which refuses overlong forms: E0 80 80
    // decodes to 0, below 0x800. ED A0 80 gives the surrogate 0xD800 and is refused too.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (u < least[n] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
    return n;
}

void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out.push_back(char(u));
    } else if (u < 0x800) {
        // 0xE9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        out.push_back(char(0xC0 | (u >> 6)));
        out.push_back(char(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out.push_back(char(0xE0 | (u >> 12)));
        out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(char(0x80 | (u & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (u >> 18)));
        out.push_back(char(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(char(0x80 | (u & 0x3F)));
    }
}

}  // namespace xpp
