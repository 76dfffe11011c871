// Field bytes <-> values: numbers as N fields store them, dates, logicals, binary Fox fields, memo
// references.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dbe/field_codec.h"
#include "platform/sys/error.h"

using namespace xpp;

TEST(FieldCodec, NumbersAreRightAlignedAndRoundedHalfAwayFromZero) {
    struct Case {
        double v;
        int len, dec;
        const char* text;  // nullptr: does not fit
    };
    const Case cases[] = {{3.5, 8, 2, "    3.50"},  {-3.5, 8, 2, "   -3.50"},   {123456.789, 8, 2, nullptr},
                          {2.5, 3, 0, "  3"},       {-2.5, 3, 0, " -3"},        {0.125, 6, 2, "  0.13"},
                          {-0.001, 6, 2, "  0.00"}, {999.995, 7, 2, "1000.00"}, {99999, 5, 0, "99999"},
                          {100000, 5, 0, nullptr},  {-1234, 5, 0, "-1234"},     {-12345, 5, 0, nullptr},
                          {1e300, 20, 0, nullptr},  {1.005, 6, 2, "  1.01"}};
    for (const auto& c : cases) {
        std::string out;
        bool fits = formatNumber(c.v, c.len, c.dec, out);
        if (!c.text) {
            EXPECT_FALSE(fits) << c.v;
        } else {
            EXPECT_TRUE(fits) << c.v;
            EXPECT_EQ(out, c.text) << c.v;
        }
    }
}

TEST(FieldCodec, NumericTextReadsWithTheFieldsWidth) {
    FieldDesc n{"N", 'N', 8, 2, 1, 0};
    struct Case {
        const char* text;
        double v;
    };
    const Case cases[] = {{"    3.50", 3.5},  {"   -3.50", -3.5}, {"        ", 0},    {"********", 0},
                          {"  1.5E+3", 1500}, {"      12", 12},   {"  -0.01 ", -0.01}};
    for (const auto& c : cases) {
        Value v = decodeField(n, c.text);
        EXPECT_DOUBLE_EQ(v.num(), c.v) << c.text;
        EXPECT_EQ(v.numInfo().len, 8);
        EXPECT_EQ(v.numInfo().dec, 2);
    }
}

TEST(FieldCodec, DatesUseJulianDayNumbers) {
    struct Case {
        int y, m, d;
        std::int32_t jd;
    };
    const Case cases[] = {{1, 1, 1, 1721426},    {1582, 10, 15, 2299161}, {1900, 1, 1, 2415021},
                          {1970, 1, 1, 2440588}, {2000, 1, 1, 2451545},   {2024, 2, 29, 2460370},
                          {2023, 2, 29, 0},      {2024, 13, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(julianDay(c.y, c.m, c.d), c.jd) << c.y << "-" << c.m << "-" << c.d;
        if (c.jd) {
            int y, m, d;
            civilDate(c.jd, y, m, d);
            EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
        }
    }
    FieldDesc date{"D", 'D', 8, 0, 1, 0};
    EXPECT_EQ(decodeField(date, "20240315").date().jd, 2460385);
    EXPECT_TRUE(decodeField(date, "        ").date().empty());
    EXPECT_TRUE(decodeField(date, "20241301").date().empty());
    char out[8];
    encodeField(date, Value(Date{2460385}), out);
    EXPECT_EQ(std::string(out, 8), "20240315");
    encodeField(date, Value(Date{}), out);
    EXPECT_EQ(std::string(out, 8), "        ");
}

TEST(FieldCodec, LogicalsAndFoxBinaryFields) {
    FieldDesc l{"L", 'L', 1, 0, 1, 0};
    for (char c : std::string("TtYy")) EXPECT_TRUE(decodeField(l, &c).log()) << c;
    for (char c : std::string("FfNn ?")) EXPECT_FALSE(decodeField(l, &c).log()) << c;

    FieldDesc t{"T", 'T', 8, 0, 1, 0};
    const unsigned char stamp[] = {0xE1, 0x8A, 0x25, 0x00,
                                   0x8A, 0xC5, 0xF3, 0x02};  // 2024-03-15 13:45:30.250
    EXPECT_EQ(decodeField(t, reinterpret_cast<const char*>(stamp)).str(), "20240315134530");
    FieldDesc y{"Y", 'Y', 8, 4, 1, 0};
    char bytes[8];
    encodeField(y, Value(12.3456), bytes);
    EXPECT_DOUBLE_EQ(decodeField(y, bytes).num(), 12.3456);
    FieldDesc i{"I", 'I', 4, 0, 1, 0};
    encodeField(i, Value(-42), bytes);
    EXPECT_DOUBLE_EQ(decodeField(i, bytes).num(), -42);
    try {
        encodeField(i, Value(3e10), bytes);
        ADD_FAILURE() << "an integer that does not fit was stored";
    } catch (const BreakException& e) {
        EXPECT_EQ(e.value().as<Error>()->genCode, XPP_ERR_FIELD_LEN);
    }
}

TEST(FieldCodec, MemoReferencesInTextAndBinaryForm) {
    FieldDesc m10{"M", 'M', 10, 0, 1, 0}, m4{"M", 'M', 4, 0, 1, 0};
    char ref[10];
    setMemoBlock(m10, ref, 12);
    EXPECT_EQ(std::string(ref, 10), "        12");
    EXPECT_EQ(memoBlock(m10, ref), 12u);
    setMemoBlock(m10, ref, 0);
    EXPECT_EQ(std::string(ref, 10), std::string(10, ' '));
    EXPECT_EQ(memoBlock(m10, ref), 0u);
    EXPECT_EQ(memoBlock(m10, "  garbage!"), 0u);
    EXPECT_EQ(memoBlock(m10, "9999999999"), 0u);  // beyond 32 bits: no reference
    setMemoBlock(m4, ref, 8);
    EXPECT_EQ(std::memcmp(ref, "\x08\x00\x00\x00", 4), 0);
    EXPECT_EQ(memoBlock(m4, ref), 8u);
}
