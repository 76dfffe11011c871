/*
 * Checks the eight-byte keys for numbers and dates and the fixed-length keys for text against
 * bytes written out by hand. The encoding has to make memcmp order equal numeric order, negative
 * values included.
 */
#include "platform/dbe/cdx_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace xpp {
namespace {

std::string hex(const std::array<std::uint8_t, 8>& a) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (auto b : a) {
        if (!s.empty()) s += ' ';
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

TEST(CdxKey, NumbersAndDatesEncodeAsSortableDoubles) {
    struct Case {
        double v;
        const char* bytes;
    } cases[] = {
        {0.0, "80 00 00 00 00 00 00 00"},       {-0.0, "80 00 00 00 00 00 00 00"},
        {1.0, "BF F0 00 00 00 00 00 00"},       {42.0, "C0 45 00 00 00 00 00 00"},
        {-1.0, "40 0F FF FF FF FF FF FF"},      {-42.0, "3F BA FF FF FF FF FF FF"},
        {123.45, "C0 5E DC CC CC CC CC CD"},    {2451545.0, "C1 42 B4 2C 80 00 00 00"},
        {2460385.0, "C1 42 C5 70 80 00 00 00"},
    };
    // A positive double gets its sign bit flipped and a negative one all its bits: 1.0 is 3F F0
    // and becomes BF F0, -1.0 is BF F0 and becomes 40 0F FF. Both zeros share one key, so -0.0
    // decodes to plain 0.0.
    for (const auto& c : cases) {
        EXPECT_EQ(hex(CdxKey::number(c.v)), c.bytes) << c.v;
        const auto k = CdxKey::number(c.v);
        EXPECT_EQ(CdxKey::decodeNumber(k.data()), c.v == 0.0 ? 0.0 : c.v);
    }
    EXPECT_EQ(hex(CdxKey::date(2451545)), "C1 42 B4 2C 80 00 00 00");
    EXPECT_EQ(hex(CdxKey::date(0)), "80 00 00 00 00 00 00 00");
    const auto d = CdxKey::date(2460385);
    EXPECT_EQ(CdxKey::decodeDate(d.data()), 2460385);
}

TEST(CdxKey, ByteOrderIsNumericOrder) {
    std::vector<double> values{-1e300, -12345.678, -1.0, -0.001, 0.0, 1e-300, 0.5, 1.0, 2.0, 99999.99, 1e300};
    // Comparing neighbours is enough: the list ascends and less-than carries over.
    for (std::size_t i = 1; i < values.size(); ++i) {
        const auto a = CdxKey::number(values[i - 1]), b = CdxKey::number(values[i]);
        EXPECT_LT(std::memcmp(a.data(), b.data(), 8), 0) << values[i - 1] << " < " << values[i];
    }
}

TEST(CdxKey, CharacterKeysArePaddedOrCut) {
    EXPECT_EQ(CdxKey::character("ab", 5), "ab   ");
    EXPECT_EQ(CdxKey::character("abcdefg", 3), "abc");
    EXPECT_EQ(CdxKey::padFor('C'), 0x20);
    EXPECT_EQ(CdxKey::padFor('N'), 0x00);
    EXPECT_EQ(CdxKey::logical(true), 'T');
}

}  // namespace
}  // namespace xpp
