#include "platform/value/code_page.h"

#include <algorithm>
#include <cstdio>

namespace xpp {

namespace {

// Unicode code points of the bytes 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t cp1252ToUnicode(unsigned char c) {
    return c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0 ? kHigh[c - 0x80] : char32_t(c);
}

char unicodeToCp1252(char32_t u) {
    if (u < 0x100 && (u < 0x80 || u >= 0xA0 || kHigh[u - 0x80] == 0)) return char(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return char(0x80 + i);
    return '?';
}

std::string codePointText(char32_t u) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(u));
    return buf;
}

std::string unheldLetters(std::u32string_view text) {
    std::u32string seen;
    std::string shown;
    for (const char32_t u : text) {
        if (unicodeToCp1252(u) != '?' || u == U'?') continue;
        if (std::find(seen.begin(), seen.end(), u) != seen.end()) continue;
        seen.push_back(u);
        shown += "<" + codePointText(u) + ">";
    }
    return shown;
}

}  // namespace xpp
