/*
 * Turns field values into byte strings that keep the order of the values, and numbers and dates
 * back again; dates go through the numeric form.
 */
#include "platform/dbe/cdx_key.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace xpp {

std::string CdxKey::character(std::string_view text, int len) {
    std::string k(text.substr(0, static_cast<std::size_t>(len)));
    k.resize(static_cast<std::size_t>(len), ' ');
    return k;
}

std::array<std::uint8_t, 8> CdxKey::number(double v) {
    if (std::isnan(v) || v == 0.0) v = 0.0;
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    // 1.0 (3FF0...) becomes BFF0... and -1.0 (BFF0...) becomes 400FFF.... Inverting every bit also
    // reverses the order of magnitudes, so -2.0 (3FFF...) sorts before -1.0.
    if (bits >> 63)
        bits = ~bits;
    else
        bits |= std::uint64_t(1) << 63;
    std::array<std::uint8_t, 8> out{};
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    return out;
}

double CdxKey::decodeNumber(const std::uint8_t* key8) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | key8[i];
    if (bits >> 63)
        bits &= ~(std::uint64_t(1) << 63);
    else
        bits = ~bits;
    return std::bit_cast<double>(bits);
}

std::array<std::uint8_t, 8> CdxKey::date(std::int32_t julianDay) {
    return number(static_cast<double>(julianDay));
}

std::int32_t CdxKey::decodeDate(const std::uint8_t* key8) {
    double d = decodeNumber(key8);
    // The range test is negated so that NaN, which fails both comparisons, gives 0 too; the upper
    // bound keeps the cast within 32 bits.
    if (!(d >= 0.0 && d < 1.0e8)) return 0;
    return static_cast<std::int32_t>(d);
}

}  // namespace xpp
