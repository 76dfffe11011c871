/*
 * Translates text between Windows-1252, other single-byte code pages and UTF-8 by way of Unicode
 * code points. codePageText() decodes and codePageBytes() encodes; programText() and tableText()
 * combine them with the Windows-1252 side. In the helpers a null table pointer means Windows-1252,
 * and code pages without a table share that path, so programText() and tableText() return their
 * bytes unchanged. Decoding always yields characters, while encoding to a single-byte page can
 * fail, shown as '?' or nullopt.
 */
#include "platform/value/code_page.h"

#include <algorithm>
#include <cstdio>

#include "platform/value/code_page_tables.h"
#include "platform/value/utf8.h"

namespace xpp {

namespace {

// Unicode code points of the bytes 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The high half of single-byte code page `cp` other than Windows-1252; nullptr for any other code page.
const char32_t* highHalf(int cp) {
    for (const auto& h : codepageimpl::highHalves())
        if (h.codePage == cp) return h.points;
    return nullptr;
}

// The code point of byte `c` in single-byte code page `high` (a byte it leaves undefined stands for the code
// point of its own value).
char32_t byteToUnicode(const char32_t* high, unsigned char c) {
    if (!high) return cp1252ToUnicode(c);
    return c >= 0x80 && high[c - 0x80] != 0 ? high[c - 0x80] : char32_t(c);
}

// The byte of code point `u` in single-byte code page `high`, as byteToUnicode gives it back.
std::optional<char> unicodeToByte(const char32_t* high, char32_t u) {
    if (!high) {
        const char c = unicodeToCp1252(u);
        // unicodeToCp1252() answers '?' both for a real question mark and for a missing character;
        // only `u` tells the two apart.
        return c != '?' || u == U'?' ? std::optional<char>(c) : std::nullopt;
    }
    for (int i = 0; i < 128; ++i)
        if (high[i] == u) return char(0x80 + i);
    // Code points below 0x80 keep their value. One from 0x80 to 0xFF does so only where the table
    // leaves that byte undefined; otherwise the byte already means another character.
    if (u < 0x80 || (u < 0x100 && high[u - 0x80] == 0)) return char(u);
    return std::nullopt;
}

// The single-byte table that text of code page `cp` goes through: nullptr for Windows-1252 and for code
// pages the program does not convert.
const char32_t* singleByteTable(int cp) {
    return cp == kCodePageProgram ? nullptr : highHalf(cp);
}

}  // namespace

char32_t cp1252ToUnicode(unsigned char c) {
    // Only 0x80 to 0x9F need the table: 0x80 gives U+20AC, undefined 0x81 gives U+0081, and 0xE9
    // gives U+00E9 directly.
    return c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0 ? kHigh[c - 0x80] : char32_t(c);
}

char unicodeToCp1252(char32_t u) {
    // U+0080 does not pass, because byte 0x80 belongs to U+20AC, and ends as '?'. U+0000 returns
    // here, so the zero entries of kHigh never match in the loop below.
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

bool convertsCodePage(int cp) {
    return cp == kCodePageProgram || cp == kCodePageUtf8 || highHalf(cp) != nullptr;
}

std::string codePageName(int cp) {
    // Tested first, since 65001 would otherwise fall into the Macintosh range below.
    if (cp == kCodePageUtf8) return "UTF-8";
    const std::string n = std::to_string(cp);
    if (cp >= 1250 && cp <= 1258) return "Windows-" + n;
    if (cp >= 10000) return "Macintosh " + n;
    if (cp == 874) return "Windows-" + n;
    return "MS-DOS " + n;
}

std::u32string codePageText(int cp, std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    if (cp == kCodePageUtf8) {
        for (std::size_t i = 0; i < bytes.size();) {
            char32_t u = 0;
            // A length of 0 stands for an ASCII byte or an ill-formed one, and both advance by one
            // byte. The bytes 41 FF 42 give U+0041, U+FFFD and U+0042: decoding resumes right
            // after the bad byte.
            const std::size_t n = static_cast<unsigned char>(bytes[i]) < 0x80 ? 0 : utf8At(bytes, i, u);
            if (n == 0) u = static_cast<unsigned char>(bytes[i]) < 0x80 ? char32_t(bytes[i]) : U'\uFFFD';
            out.push_back(u);
            i += n == 0 ? 1 : n;
        }
        return out;
    }
    const char32_t* high = singleByteTable(cp);
    for (const unsigned char c : bytes) out.push_back(byteToUnicode(high, c));
    return out;
}

std::optional<std::string> codePageBytes(int cp, std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    if (cp == kCodePageUtf8) {
        for (const char32_t u : text) appendUtf8(out, u);
        return out;
    }
    const char32_t* high = singleByteTable(cp);
    for (const char32_t u : text) {
        const auto c = unicodeToByte(high, u);
        // One character without a byte gives up the whole text, so a caller never gets a partial
        // result.
        if (!c) return std::nullopt;
        out.push_back(*c);
    }
    return out;
}

std::string unheldLetters(int cp, std::u32string_view text) {
    if (cp == kCodePageUtf8) return {};
    const char32_t* high = singleByteTable(cp);
    std::u32string seen;
    std::string shown;
    for (const char32_t u : text) {
        if (unicodeToByte(high, u)) continue;
        if (std::find(seen.begin(), seen.end(), u) != seen.end()) continue;
        seen.push_back(u);
        shown += "<" + codePointText(u) + ">";
    }
    return shown;
}

std::string programText(int cp, std::string_view bytes, bool* whole) {
    // Set before the early return, so text passed through unchanged counts as whole.
    if (whole) *whole = true;
    if (cp != kCodePageUtf8 && !singleByteTable(cp)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (const char32_t u : codePageText(cp, bytes)) {
        const char c = unicodeToCp1252(u);
        // A question mark already in the source is no loss; only one that replaces another
        // character clears the flag.
        if (c == '?' && u != U'?' && whole) *whole = false;
        out.push_back(c);
    }
    return out;
}

std::optional<std::string> tableText(int cp, std::string_view text, std::string* unheld) {
    // Cleared first, so letters named by an earlier call do not remain after a success.
    if (unheld) unheld->clear();
    if (cp != kCodePageUtf8 && !singleByteTable(cp)) return std::string(text);
    // For UTF-8, the program's byte 0x80 becomes U+20AC here and then the bytes E2 82 AC.
    const std::u32string points = codePageText(kCodePageProgram, text);
    auto bytes = codePageBytes(cp, points);
    if (!bytes && unheld) *unheld = unheldLetters(cp, points);
    return bytes;
}

}  // namespace xpp
