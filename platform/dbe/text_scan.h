// Blank and digit scanning of text-table fields, eight bytes at a time where the text allows.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xpp {

inline constexpr std::uint64_t kBlankWord = 0x2020202020202020ull, kZeroWord = 0x3030303030303030ull;

// Whether all eight bytes of `w` are digits.
inline bool eightDigits(std::uint64_t w) {
    // A digit's high half is 3, also after adding 6 to the byte.
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull;
    return (w & kHigh) == kZeroWord && ((w + 0x0606060606060606ull) & kHigh) == kZeroWord;
}

// The first byte of [v, e) that is no blank, or e.
inline const char* skipBlanks(const char* v, const char* e) {
    for (std::uint64_t w; e - v >= 8; v += 8) {
        std::memcpy(&w, v, 8);
        if (std::uint64_t x = w ^ kBlankWord) {
            // On little-endian machines the first byte that is no blank is the lowest one that differs.
            if constexpr (std::endian::native == std::endian::little) return v + std::countr_zero(x) / 8;
            break;
        }
    }
    while (v < e && *v == ' ') ++v;
    return v;
}

// The end of [v, e) without its trailing blanks.
inline const char* trimBlanks(const char* v, const char* e) {
    for (std::uint64_t w; e - v >= 8; e -= 8) {
        std::memcpy(&w, e - 8, 8);
        if (w != kBlankWord) break;
    }
    while (e > v && e[-1] == ' ') --e;
    return e;
}

// Whether the `n` bytes at `p` are all digits; `nonZero` learns whether one of them is not '0'.
inline bool allDigits(const char* p, std::size_t n, bool& nonZero) {
    std::size_t i = 0;
    for (std::uint64_t w; n - i >= 8; i += 8) {
        std::memcpy(&w, p + i, 8);
        if (!eightDigits(w)) return false;
        nonZero |= w != kZeroWord;
    }
    for (; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        nonZero |= p[i] != '0';
    }
    return true;
}

}  // namespace xpp
