/*
 * Implements the byte-string functions: case mapping, trimming, cutting, padding, searching,
 * replacing and the line layout of memo texts. One byte is one character throughout, and results
 * are new strings except in the in-place and copy forms of upper-casing. Positions come in 1-based
 * and are clamped before they become 0-based offsets. The Windows-1252 case rules live in
 * toUpper() and toLower(); upper-casing goes through a table built from the former, and the letter
 * tests compare a byte with its mapped form. mlCount() and memoLine() share memoLines(), so their
 * line numbers agree.
 */
#include "platform/value/text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace xpp {

namespace {

unsigned char toUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Accented small letters lie 32 above their capitals, like the ASCII ones. 0xF7 is the
    // division sign and must stay. 0xFF is left to the switch, since 0xFF - 32 would give 0xDF,
    // the sharp s.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
        case 0x9A:
            return 0x8A;  // s caron
        case 0x9C:
            return 0x8C;  // oe
        case 0x9E:
            return 0x8E;  // z caron
        case 0xFF:
            return 0x9F;  // y diaeresis
        default:
            return c;
    }
}

unsigned char toLower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign, which has no small form; 0xDF, the sharp s, lies outside
    // the range.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
        case 0x8A:
            return 0x9A;
        case 0x8C:
            return 0x9C;
        case 0x8E:
            return 0x9E;
        case 0x9F:
            return 0xFF;
        default:
            return c;
    }
}

// Letters of the code page that have no other case (sharp s, y diaeresis's partner, ordinal signs excluded).
bool caseless(unsigned char c) {
    return c == 0xDF;
}

// Used for the leading side only; rtrim() removes nothing but spaces, so alltrim() keeps a
// trailing tab or line break.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An empty text yields 0, which the letter and digit tests all treat as no match.
unsigned char first(std::string_view s) {
    return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

// Splits a text into display lines for MLCOUNT/MEMOLINE (tabs expanded, lines not yet padded).
std::vector<std::string> memoLines(std::string_view text, long width, long tabSize, bool wrap) {
    if (width < 1) width = 1;
    if (tabSize < 1) tabSize = 1;
    // With the width at least 1 and a tab no wider than the line, the first character of a line
    // always fits. Each pass of the outer loop therefore consumes some text, and the loop ends.
    if (tabSize > width) tabSize = width;
    const std::size_t w = std::size_t(width);
    auto lineBreakAt = [&](std::size_t i) -> std::size_t {  // length of a line break at i, 0 when none
        if (i >= text.size()) return 0;
        if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        return text[i] == '\n' ? 1 : 0;
    };
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::string line;
        std::size_t blankLen = std::string::npos;  // line length up to and including its last blank
        std::size_t blankNext = 0;                 // text position after that blank
        while (i < text.size()) {
            // Tested before the width, so a break that follows an exactly full line ends that line
            // and adds no empty one.
            if (std::size_t br = lineBreakAt(i)) {
                i += br;
                break;
            }
            const char c = text[i];
            // A tab reaches the next tab stop: at line length 5 with tabSize 4 it takes 4 - 5 % 4
            // = 3 columns, ending at 8.
            const std::size_t size =
                c == '\t' ? std::size_t(tabSize) - line.size() % std::size_t(tabSize) : 1;
            if (line.size() + size > w) {
                if (!wrap) {  // the rest of the line is not shown
                    // Only a tab can leave room here; the line is filled up to the width before
                    // the rest is skipped.
                    line.append(w - line.size(), ' ');
                    while (i < text.size() && !lineBreakAt(i)) ++i;
                    i += lineBreakAt(i);
                } else if (c == ' ' ||
                           c == '\t') {  // break at this blank: the blanks and a break after it go
                    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
                    i += lineBreakAt(i);
                } else if (blankLen != std::string::npos) {
                    // Goes back to the last blank and reads the unfinished word again on the next
                    // line. "ab cde" at width 4 overflows at "d" with "ab c" collected; the line
                    // shrinks to "ab " and reading resumes at "c".
                    line.resize(blankLen);
                    i = blankNext;
                }  // else a word longer than the line is cut here
                break;
            }
            line.append(size, c == '\t' ? ' ' : c);
            if (c == ' ' || c == '\t') {
                // Both positions are kept because an expanded tab makes the line length and the
                // text position differ.
                blankLen = line.size();
                blankNext = i + 1;
            }
            ++i;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::string upper(std::string_view s) {
    std::string r(s.size(), ' ');
    upperCopy(r.data(), s.data(), s.size());
    return r;
}

void upperInPlace(std::string& s) {
    upperInPlace(s.data(), s.size());
}

namespace {

// A table of toUpper: index keys upper-case every record's text.
const std::array<unsigned char, 256>& upperTable() {
    // Built once, on the first call; C++ makes the initialization of a local static thread-safe.
    static const auto kUpper = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c) t[std::size_t(c)] = toUpper(static_cast<unsigned char>(c));
        return t;
    }();
    return kUpper;
}

}  // namespace

void upperInPlace(char* p, std::size_t n) {
    // A byte at a time: the bytes were often written just before, and a wider read of bytes that several
    // writes left waits until those writes are done.
    const auto& kUpper = upperTable();
    for (std::size_t i = 0; i < n; ++i) p[i] = char(kUpper[static_cast<unsigned char>(p[i])]);
}

// Writes exactly n bytes and no terminator, so `to` must have room for n.
void upperCopy(char* to, const char* from, std::size_t n) {
    const auto& kUpper = upperTable();
    // Eight ASCII bytes at a time: each byte from 'a' to 'z' loses its 0x20 bit, as the table has it (no
    // sum carries into the next byte below 0x80). Other bytes go through the table.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, from + i, 8);
        // One byte of 0x80 or above sends the whole group of eight through the table, because the
        // sums below need bytes under 0x80 to stay free of carries.
        if (w & kHigh) {
            for (std::size_t k = i; k < i + 8; ++k) to[k] = char(kUpper[static_cast<unsigned char>(from[k])]);
            continue;
        }
        const std::uint64_t fromA = w + (0x80 - 'a') * kOnes;      // high bit: the byte is 'a' or above
        const std::uint64_t pastZ = w + (0x80 - 'z' - 1) * kOnes;  // high bit: the byte is above 'z'
        // The high bit remains only in bytes from 'a' to 'z', and shifted right by 2 it is 0x20.
        // For 'a', 0x61 + 0x1F = 0x80 sets fromA and 0x61 + 5 = 0x66 leaves pastZ clear, so 0x61
        // becomes 0x41. The bytes are handled independently, so byte order does not matter.
        w -= ((fromA & ~pastZ) & kHigh) >> 2;
        std::memcpy(to + i, &w, 8);
    }
    // The last n % 8 bytes.
    for (; i < n; ++i) to[i] = char(kUpper[static_cast<unsigned char>(from[i])]);
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = char(toLower(static_cast<unsigned char>(c)));
    return r;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string asciiUpper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = asciiUpper(c);
    return r;
}

std::string asciiLower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = asciiLower(c);
    return r;
}

std::string rtrim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

std::string ltrim(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return std::string(s.substr(i));
}

std::string alltrim(std::string_view s) {
    return rtrim(ltrim(s));
}

std::string substr(std::string_view s, long start, long count) {
    const long len = long(s.size());
    // For "abcdef" and start -2 this gives 6 - 2 + 1 = 5, the "e". A start before the text becomes
    // 1 on the next line.
    if (start < 0) start = len + start + 1;
    if (start < 1) start = 1;
    if (start > len) return {};
    const long avail = len - start + 1;
    // Clamping to what is left also turns a negative count into "to the end".
    if (count < 0 || count > avail) count = avail;
    return std::string(s.substr(std::size_t(start - 1), std::size_t(count)));
}

std::string left(std::string_view s, long n) {
    if (n <= 0) return {};
    return std::string(s.substr(0, std::size_t(n)));
}

std::string right(std::string_view s, long n) {
    if (n <= 0) return {};
    // Keeps the subtraction below from wrapping round when n exceeds the length.
    if (std::size_t(n) >= s.size()) return std::string(s);
    return std::string(s.substr(s.size() - std::size_t(n)));
}

std::size_t at(std::string_view needle, std::string_view hay) {
    // find() would report an empty needle at offset 0, which would read as position 1.
    if (needle.empty()) return 0;
    const std::size_t p = hay.find(needle);
    return p == std::string_view::npos ? 0 : p + 1;
}

std::size_t rat(std::string_view needle, std::string_view hay) {
    if (needle.empty()) return 0;
    // Finds the last occurrence, but the position is still counted from the left.
    const std::size_t p = hay.rfind(needle);
    return p == std::string_view::npos ? 0 : p + 1;
}

std::string space(long n) {
    return n > 0 ? std::string(std::size_t(n), ' ') : std::string();
}

std::string replicate(std::string_view s, long n) {
    std::string r;
    if (n <= 0) return r;
    r.reserve(s.size() * std::size_t(n));
    for (long i = 0; i < n; ++i) r += s;
    return r;
}

std::string padl(std::string_view s, long n, char fill) {
    if (n <= 0) return {};
    // Even when padding on the left, a text that is too long keeps its beginning.
    if (s.size() >= std::size_t(n)) return std::string(s.substr(0, std::size_t(n)));
    return std::string(std::size_t(n) - s.size(), fill) + std::string(s);
}

std::string padr(std::string_view s, long n, char fill) {
    if (n <= 0) return {};
    if (s.size() >= std::size_t(n)) return std::string(s.substr(0, std::size_t(n)));
    return std::string(s) + std::string(std::size_t(n) - s.size(), fill);
}

std::string padc(std::string_view s, long n, char fill) {
    if (n <= 0) return {};
    if (s.size() >= std::size_t(n)) return std::string(s.substr(0, std::size_t(n)));
    const std::size_t total = std::size_t(n) - s.size();
    // An odd number of fill characters puts the extra one on the right: "abc" in 6 gets 1 before
    // and 2 after.
    const std::size_t before = total / 2;
    return std::string(before, fill) + std::string(s) + std::string(total - before, fill);
}

std::string strtran(std::string_view s, std::string_view search, std::string_view repl, long start,
                    long count) {
    if (search.empty() || count == 0) return std::string(s);
    if (start < 1) start = 1;
    std::string out;
    long found = 0;
    long replaced = 0;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        const std::size_t p = s.find(search, pos);
        if (p == std::string_view::npos) break;
        ++found;
        // Occurrences before `start` or beyond `count` are copied unchanged by the other branch.
        // With "banana", search "a", replacement "o", start 2 and count 1, the result is "banona".
        if (found >= start && (count < 0 || replaced < count)) {
            out.append(s.substr(pos, p - pos));
            out.append(repl);
            ++replaced;
        } else {
            out.append(s.substr(pos, p - pos + search.size()));
        }
        // Continues after the match in the source text, so matches do not overlap and inserted
        // text is not searched again.
        pos = p + search.size();
    }
    out.append(s.substr(pos < s.size() ? pos : s.size()));
    return out;
}

std::string stuff(std::string_view s, long start, long del, std::string_view ins) {
    const long len = long(s.size());
    if (start < 1) start = 1;
    // Position len + 1 is allowed and appends.
    if (start > len + 1) start = len + 1;
    if (del < 0) del = 0;
    // Keeps the offset of the tail within the text. With "abcdef", start 2, del 3 and "X", the
    // tail starts at offset 4 and the result is "aXef".
    if (del > len - start + 1) del = len - start + 1;
    std::string r(s.substr(0, std::size_t(start - 1)));
    r.append(ins);
    r.append(s.substr(std::size_t(start - 1 + del)));
    return r;
}

bool isUpper(std::string_view s) {
    const unsigned char c = first(s);
    // A byte is upper case when it has a different small form, so digits and signs are not.
    return c != 0 && toLower(c) != c;
}

bool isLower(std::string_view s) {
    const unsigned char c = first(s);
    return c != 0 && toUpper(c) != c;
}

bool isAlpha(std::string_view s) {
    // The sharp s changes in neither direction, so it needs its own test.
    return isUpper(s) || isLower(s) || caseless(first(s));
}

bool isDigit(std::string_view s) {
    return first(s) >= '0' && first(s) <= '9';
}

std::string descend(std::string_view s) {
    std::string r(s);
    // 'A' (65) becomes 191 and 'B' (66) becomes 190, which reverses their order. Byte 0 stays 0,
    // and a second call restores the original text.
    for (char& c : r) c = char((256 - static_cast<unsigned char>(c)) & 0xFF);
    return r;
}

bool contains(std::string_view needle, std::string_view hay) {
    return at(needle, hay) != 0;
}

bool blank(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

long mlCount(std::string_view text, long width, long tabSize, bool wrap) {
    return long(memoLines(text, width, tabSize, wrap).size());
}

// Lays out the whole text on each call, whichever line is asked for.
std::string memoLine(std::string_view text, long width, long line, long tabSize, bool wrap) {
    const std::size_t w = std::size_t(width < 1 ? 1 : width);
    const auto lines = memoLines(text, width, tabSize, wrap);
    // Must come before the index below, which takes line - 1 as unsigned.
    if (line < 1 || std::size_t(line) > lines.size()) return std::string(w, ' ');
    // memoLines() keeps lines within the width, so this only pads.
    return padr(lines[std::size_t(line - 1)], long(w));
}

}  // namespace xpp
