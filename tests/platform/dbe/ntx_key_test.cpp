/*
 * Checks the key text that NTX entries hold. Numbers must become fixed-width text that sorts by
 * bytes as the numbers do, each key type must encode its own values and refuse others, and the
 * page capacity must follow from the key size.
 */
#include "platform/dbe/ntx_key.h"

#include <gtest/gtest.h>

namespace xpp {
namespace {

struct NumberCase {
    double value;
    int length, decimals;
    std::string key;
};

TEST(NtxKeyTest, NumbersSortAsBytesIncludingNegatives) {
    // In a negative number each character c of the zero-filled absolute value becomes 0x5C - c.
    // For -42 the text "00042" gives 2C 2C 2C 28 2A, since '4' is 0x34 and '2' is 0x32. Larger
    // amounts thus sort lower, all digits fall below '0', and the point, 0x2E, maps to itself.
    const NumberCase cases[] = {
        {123.45, 10, 2, "0000123.45"},
        {0, 10, 2, "0000000.00"},
        {-0.01, 10, 2, "\x2C\x2C\x2C\x2C\x2C\x2C\x2C\x2E\x2C\x2B"},
        {-123.45, 10, 2, "\x2C\x2C\x2C\x2C\x2B\x2A\x29\x2E\x28\x27"},
        {42, 5, 0, "00042"},
        {-42, 5, 0, "\x2C\x2C\x2C\x28\x2A"},
        {2253.17, 12, 2, "000002253.17"},
        {-0.001, 6, 2, "000.00"},  // rounds to zero: no sign
        {2.675, 6, 2, "002.68"},   // half away from zero on the written digits
        {123456, 5, 0, "*****"},   // does not fit, as STR()
    };
    for (const auto& c : cases) EXPECT_EQ(NtxKey::number(c.value, c.length, c.decimals), c.key) << c.value;

    // Byte order equals numeric order over a spread of values.
    const double values[] = {-9999.99, -100, -99.5, -1, -0.01, 0, 0.01, 1, 99.5, 100, 9999.99};
    // Comparing neighbours is enough, because the values rise and the byte comparison is
    // transitive.
    for (std::size_t i = 1; i < std::size(values); ++i)
        EXPECT_LT(NtxKey::number(values[i - 1], 8, 2), NtxKey::number(values[i], 8, 2)) << values[i];
}

TEST(NtxKeyTest, EncodesEachKeyTypeAndRefusesOtherTypes) {
    struct Case {
        Value v;
        char type;
        int length, decimals;
        // When set, text is left without padding, as a search for the beginning of a key needs,
        // but is still cut to the key length.
        bool prefix;
        bool ok;
        std::string key;
    };
    const Case cases[] = {
        {Value("Smith"), 'C', 8, 0, false, true, "Smith   "},
        {Value("Smith"), 'C', 8, 0, true, true, "Smith"},
        {Value("Smithsonian"), 'C', 8, 0, true, true, "Smithson"},
        {Value::memo("Memo"), 'C', 6, 0, false, true, "Memo  "},
        {Value(Date{2460385}), 'D', 8, 0, false, true, "20240315"},
        {Value(Date{0}), 'D', 8, 0, false, true, "        "},
        {Value(Date{2415021}), 'D', 8, 0, true, true, "19000101"},
        {Value(true), 'L', 1, 0, false, true, "T"},
        {Value(false), 'L', 1, 0, false, true, "F"},
        {Value::number(-6444.65, 12, 2), 'N', 12, 2, true, true,
         "\x2C\x2C\x2C\x2C\x2C\x26\x28\x28\x28\x2E\x26\x27"},
        {Value(42), 'C', 8, 0, false, false, ""},
        {Value("42"), 'N', 5, 0, false, false, ""},
        {Value("20240315"), 'D', 8, 0, false, false, ""},
        {Value(), 'L', 1, 0, false, false, ""},
    };
    for (const auto& c : cases) {
        // The starting text shows that a refused value leaves the output string alone.
        std::string out = "untouched";
        EXPECT_EQ(NtxKey::encode(c.v, c.type, c.length, c.decimals, c.prefix, out), c.ok) << c.type << c.key;
        EXPECT_EQ(out, c.ok ? c.key : "untouched") << c.type;
    }
}

TEST(NtxKeyTest, PageCapacityFollowsTheKeySize) {
    // The maxima are even, even where one more key would fit: with 5-byte keys, 67 keys would take
    // 2 + 136 + 884 = 1022 bytes, yet the capacity is 66.
    const std::pair<int, int> cases[] = {{5, 66},  {8, 54},  {10, 50}, {12, 44}, {20, 32},
                                         {28, 24}, {64, 12}, {100, 8}, {195, 2}, {256, 2}};
    for (auto [key, max] : cases) {
        EXPECT_EQ(NtxKey::maxItems(key), max) << key;
        // A page holds the key count, then an offset and an item for each key and for one extra
        // item without a key. For 10-byte keys that is 2 + 2 * 51 + 51 * 18 = 1022 bytes, which
        // just fits.
        EXPECT_LE(2 + 2 * (max + 1) + (max + 1) * (key + 8), 1024) << key;
    }
}

}  // namespace
}  // namespace xpp
