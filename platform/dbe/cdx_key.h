// Key encodings of compact compound indexes: every key is a fixed-width byte string that sorts with memcmp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace xpp {

class CdxKey {
  public:
    static constexpr int kNumericLen = 8;  // width of N and D keys
    static constexpr int kMaxLen = 240;    // longest key a 512-byte node can hold

    // Character key: `text` cut or padded with blanks to `len` bytes.
    static std::string character(std::string_view text, int len);
    // Numeric key: the big-endian double with the sign bit flipped (values >= 0, -0.0 as +0.0) or all bits
    // inverted (negative values). NaN encodes as +0.0.
    static std::array<std::uint8_t, 8> number(double v);
    static double decodeNumber(const std::uint8_t* key8);
    // Date key: the Julian day number as a numeric key; the empty date (0) is 0.0.
    static std::array<std::uint8_t, 8> date(std::int32_t julianDay);
    static std::int32_t decodeDate(const std::uint8_t* key8);
    // Logical key: 'T' or 'F'.
    static char logical(bool v) { return v ? 'T' : 'F'; }

    // The pad byte that trailing-count compression drops: blank for character keys (type 'C'), 0 otherwise.
    static std::uint8_t padFor(char type) { return type == 'C' ? 0x20 : 0x00; }
};

}  // namespace xpp
