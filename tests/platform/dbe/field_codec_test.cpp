// Field bytes <-> values: numbers as N fields store them, dates, logicals, binary integer, currency, double
// and date-time fields, memo references.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dbe/field_codec.h"
#include "platform/sys/error.h"
#include "support/raised_error.h"

using namespace xpp;

TEST(FieldCodec, NumbersAreRightAlignedAndRoundedHalfAwayFromZero) {
    struct Case {
        double v;
        int len, dec;
        const char* text;  // nullptr: does not fit
    };
    // The width covers sign and point, so 123456.789 with two decimals needs nine characters and
    // fails in eight. Rounding comes before the fit test: 999.995 becomes 1000.00 and just fills
    // seven. A value that rounds to zero loses its sign, as -0.001 does, and 1.005 must give 1.01
    // although its nearest double lies slightly below it.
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
            // The text is compared only when the number fits; nothing is expected of `out` after a
            // refusal.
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
    // A blank field and one filled with asterisks both read as 0. Exponents are accepted, and
    // blanks may stand on either side of the digits.
    const Case cases[] = {{"    3.50", 3.5},  {"   -3.50", -3.5}, {"        ", 0},    {"********", 0},
                          {"  1.5E+3", 1500}, {"      12", 12},   {"  -0.01 ", -0.01}};
    for (const auto& c : cases) {
        Value v = decodeField(n, c.text);
        // Length and decimals come from the field description, not from the text: "      12" still
        // reports two decimals.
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
    // Days count by the Gregorian calendar even before 1582, which puts 0001-01-01 at 1721426. A
    // day that does not exist, such as 2023-02-29 or one in month 13, gives 0.
    const Case cases[] = {{1, 1, 1, 1721426},    {1582, 10, 15, 2299161}, {1900, 1, 1, 2415021},
                          {1970, 1, 1, 2440588}, {2000, 1, 1, 2451545},   {2024, 2, 29, 2460370},
                          {2023, 2, 29, 0},      {2024, 13, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(julianDay(c.y, c.m, c.d), c.jd) << c.y << "-" << c.m << "-" << c.d;
        // 0 stands for no date, so only real days are converted back.
        if (c.jd) {
            int y, m, d;
            civilDate(c.jd, y, m, d);
            // Year, month and day are packed into one number, 2024-02-29 as 20240229, so that one
            // comparison checks all three.
            EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
        }
    }
    FieldDesc date{"D", 'D', 8, 0, 1, 0};
    EXPECT_EQ(decodeField(date, "20240315").date().jd, 2460385);
    EXPECT_TRUE(decodeField(date, "        ").date().empty());
    // Month 13 reads as an empty date, just like a blank field, and raises no error.
    EXPECT_TRUE(decodeField(date, "20241301").date().empty());
    // Exactly the eight bytes of the field are written, with no terminator, hence the explicit
    // length when the string is built.
    char out[8];
    encodeField(date, Value(Date{2460385}), out);
    EXPECT_EQ(std::string(out, 8), "20240315");
    // An empty date is stored as blanks, not as zeros.
    encodeField(date, Value(Date{}), out);
    EXPECT_EQ(std::string(out, 8), "        ");
}

TEST(FieldCodec, Logicals) {
    FieldDesc l{"L", 'L', 1, 0, 1, 0};
    // `&c` points at a single character with no terminator after it, so decoding may read no more
    // than the field's one byte.
    for (char c : std::string("TtYy")) EXPECT_TRUE(decodeField(l, &c).log()) << c;
    for (char c : std::string("FfNn ?")) EXPECT_FALSE(decodeField(l, &c).log()) << c;
}

// The bytes of each binary field for given values: written so, and read back to the same value.
TEST(FieldCodec, BinaryFieldsHaveTheseBytes) {
    struct Case {
        char type;
        std::uint32_t len, dec;
        Value value;
        std::vector<unsigned char> bytes;
    };
    // Integers are little-endian two's complement, scaled by the decimals: 12.3456 with four
    // becomes 123456, or 0x01E240, stored as 40 E2 01. Date-time fields hold the day number in the
    // first four bytes and the milliseconds since midnight in the last four.
    const Case cases[] = {
        {'I', 2, 0, Value(-2), {0xFE, 0xFF}},
        {'I', 2, 0, Value(32767), {0xFF, 0x7F}},
        {'I', 4, 0, Value(-42), {0xD6, 0xFF, 0xFF, 0xFF}},
        {'I', 4, 2, Value(12.34), {0xD2, 0x04, 0x00, 0x00}},  // 1234 scaled by two decimals
        {'I', 8, 0, Value(1234567890123.0), {0xCB, 0x04, 0xFB, 0x71, 0x1F, 0x01, 0x00, 0x00}},
        {'I', 8, 4, Value(12.3456), {0x40, 0xE2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},  // currency as I 8,4
        {'Y', 8, 4, Value(12.3456), {0x40, 0xE2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {'Y', 8, 4, Value(-1.5), {0x68, 0xC5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {'+', 4, 0, Value(1), {0x01, 0x00, 0x00, 0x00}},
        {'B', 8, 2, Value(1.5), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}},
        // 2024-03-15 13:45:30.250: Julian day 2460385, 49,530,250 ms.
        {'T', 8, 0, Value(DateTime{2460385, 49530250}), {0xE1, 0x8A, 0x25, 0x00, 0x8A, 0xC5, 0xF3, 0x02}},
        {'@', 8, 0, Value(DateTime{2460385, 49530250}), {0xE1, 0x8A, 0x25, 0x00, 0x8A, 0xC5, 0xF3, 0x02}},
        {'T', 8, 0, Value(Date{2460385}), {0xE1, 0x8A, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00}},  // midnight
        {'T', 8, 0, Value(DateTime{}), {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        FieldDesc f{"F", c.type, c.len, c.dec, 1, 0};
        std::vector<char> out(c.len);
        encodeField(f, c.value, out.data());
        EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end()), c.bytes)
            << c.type << c.len << "," << c.dec;
        // Decoding starts from the expected bytes, not from `out`, so an error in the encoder
        // cannot be hidden by a matching one in the decoder.
        Value back = decodeField(f, reinterpret_cast<const char*>(c.bytes.data()));
        if (c.value.isNumber()) {
            EXPECT_EQ(back.num(), c.value.num()) << c.type << c.len << "," << c.dec;
            EXPECT_EQ(back.numInfo().dec, c.type == 'Y' ? 4 : int(c.dec));
        } else {
            ASSERT_TRUE(back.isDateTime());
            // A plain date put into a date-time field comes back as a date-time at midnight, so
            // the expected value is widened first.
            DateTime want = c.value.isDate() ? DateTime{c.value.date().jd, 0} : c.value.dateTime();
            EXPECT_EQ(back.dateTime(), want);
        }
    }
}

TEST(FieldCodec, FieldsRefuseWhatTheyCannotHoldAndSaySoBeforehand) {
    struct Case {
        char type;
        std::uint32_t len, dec;
        Value value;
        int genCode;
    };
    // Most length cases sit just past a limit: 32768 is one above the two-byte maximum,
    // 21474836.48 scales to 2147483648, one above the four-byte one, and 86400000 ms is a whole
    // day, where the last valid time is 86399999. 7861.34 rounds to 7861, still four digits for a
    // width of three.
    const Case cases[] = {
        {'I', 2, 0, Value(32768), XPP_ERR_FIELD_LEN},
        {'I', 2, 0, Value(-32769), XPP_ERR_FIELD_LEN},
        {'I', 4, 0, Value(3e10), XPP_ERR_FIELD_LEN},
        {'I', 4, 2, Value(21474836.48), XPP_ERR_FIELD_LEN},
        {'I', 8, 0, Value(1e19), XPP_ERR_FIELD_LEN},
        {'Y', 8, 4, Value(1e16), XPP_ERR_FIELD_LEN},
        {'I', 4, 0, Value("12"), XPP_ERR_FIELD_TYPE},
        {'+', 4, 0, Value(Date{2460385}), XPP_ERR_FIELD_TYPE},
        {'T', 8, 0, Value("20240315134530"), XPP_ERR_FIELD_TYPE},
        {'@', 8, 0, Value(12), XPP_ERR_FIELD_TYPE},
        {'T', 8, 0, Value(DateTime{2460385, 86400000}), XPP_ERR_FIELD_LEN},
        {'N', 5, 2, Value(123.45), XPP_ERR_FIELD_LEN},
        {'N', 3, 0, Value(7861.34), XPP_ERR_FIELD_LEN},
        {'N', 3, 0, Value(Date{2460385}), XPP_ERR_FIELD_TYPE},
        {'M', 10, 0, Value(12), XPP_ERR_FIELD_TYPE},
    };
    for (const auto& c : cases) {
        FieldDesc f{"F", c.type, c.len, c.dec, 1, 0};
        EXPECT_EQ(fieldFault(f, c.value), c.genCode) << c.type << c.len << ": told before any write";
        if (c.type == 'M') continue;  // memo fields are written through their memo file
        // The filler makes even a partial write visible: a refused value must leave all bytes as
        // they were.
        std::vector<char> out(c.len, 'x');
        auto err = zytest::raisedError([&] { encodeField(f, c.value, out.data()); });
        ASSERT_TRUE(err) << c.type << c.len;
        EXPECT_EQ(err->genCode, c.genCode) << c.type << c.len;
        EXPECT_EQ(std::string(out.begin(), out.end()), std::string(c.len, 'x')) << "written anyway";
    }
    // What the fields take: a number that fits, a text longer than its field (cut), a memo of any length.
    EXPECT_EQ(fieldFault(FieldDesc{"F", 'N', 5, 2, 1, 0}, Value(99.99)), 0);
    EXPECT_EQ(fieldFault(FieldDesc{"F", 'C', 4, 0, 1, 0}, Value("Longername")), 0);
    // The 10 is the width of the stored block reference, so the length of the memo text is not
    // measured against it.
    EXPECT_EQ(fieldFault(FieldDesc{"F", 'M', 10, 0, 1, 0}, Value(std::string(70000, 'm'))), 0);
}

TEST(FieldCodec, IntegerFieldsCarryAWidthForStr) {
    struct Case {
        std::uint32_t len, dec;
        int width;  // room for the most negative value
    };
    // The widths count sign and point: -32768 takes 6 characters, -2147483648 takes 11, and
    // -21474836.48 takes 12.
    for (const Case& c : {Case{2, 0, 6}, Case{4, 0, 11}, Case{4, 2, 12}, Case{8, 0, 20}, Case{8, 4, 21}}) {
        FieldDesc f{"I", 'I', c.len, c.dec, 1, 0};
        std::vector<char> bytes(c.len, 0);
        // The highest byte comes last, so 0x80 there with zeros elsewhere is the most negative
        // value of that size.
        bytes.back() = char(0x80);
        Value v = decodeField(f, bytes.data());
        EXPECT_EQ(v.numInfo().len, c.width) << c.len << "," << c.dec;
        std::string text;
        EXPECT_TRUE(formatNumber(v.num(), v.numInfo().len, v.numInfo().dec, text)) << c.len << "," << c.dec;
    }
}

TEST(FieldCodec, DateTimesOutsideTheCalendarReadEmpty) {
    FieldDesc t{"T", 'T', 8, 0, 1, 0};
    const unsigned char zero[8] = {};
    const unsigned char negativeDay[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // The day is valid, 2460385, but the time is out of range. Only the time is dropped, and the
    // day reads as midnight.
    const unsigned char badTime[8] = {0xE1, 0x8A, 0x25, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(decodeField(t, reinterpret_cast<const char*>(zero)).dateTime().empty());
    EXPECT_TRUE(decodeField(t, reinterpret_cast<const char*>(negativeDay)).dateTime().empty());
    EXPECT_EQ(decodeField(t, reinterpret_cast<const char*>(badTime)).dateTime(), (DateTime{2460385, 0}));
}

TEST(FieldCodec, MemoReferencesInTextAndBinaryForm) {
    FieldDesc m10{"M", 'M', 10, 0, 1, 0}, m4{"M", 'M', 4, 0, 1, 0};
    char ref[10];
    setMemoBlock(m10, ref, 12);
    EXPECT_EQ(std::string(ref, 10), "        12");
    EXPECT_EQ(memoBlock(m10, ref), 12u);
    // Block 0 means no memo and is written as blanks, not as a digit.
    setMemoBlock(m10, ref, 0);
    EXPECT_EQ(std::string(ref, 10), std::string(10, ' '));
    EXPECT_EQ(memoBlock(m10, ref), 0u);
    struct Case {
        const char* bytes;
        bool valid;
        std::uint32_t block;
    };
    // Blanks may surround the digits but not split them, and a sign is refused. 9999999999 is all
    // digits but exceeds the 32-bit maximum of 4294967295.
    const Case cases[] = {{"          ", true, 0},  {"0000000000", true, 0},  {"        12", true, 12},
                          {"0000000012", true, 12}, {"12        ", true, 12}, {"     12ab!", false, 0},
                          {"  garbage!", false, 0}, {"    1 2   ", false, 0}, {"9999999999", false, 0},
                          {"   -12    ", false, 0}};
    for (const auto& c : cases) {
        // 99 is no expected result, so the check below shows that `block` is set in every case, to
        // 0 when the reference is refused.
        std::uint32_t block = 99;
        EXPECT_EQ(readMemoBlock(m10, c.bytes, block), c.valid) << c.bytes;
        EXPECT_EQ(block, c.block) << c.bytes;
        // `memoBlock` returns no validity, so a damaged reference looks the same as no memo;
        // `readMemoBlock` tells them apart.
        EXPECT_EQ(memoBlock(m10, c.bytes), c.block) << c.bytes;
    }
    // Ten NUL bytes count as a valid empty reference, like ten blanks.
    const char nuls[10] = {};
    std::uint32_t block = 99;
    EXPECT_TRUE(readMemoBlock(m10, nuls, block));
    EXPECT_EQ(block, 0u);
    // A four-byte reference is a little-endian binary number. Only the first four bytes of `ref`
    // are compared, as the rest still hold the earlier text form.
    setMemoBlock(m4, ref, 8);
    EXPECT_EQ(std::memcmp(ref, "\x08\x00\x00\x00", 4), 0);
    EXPECT_EQ(memoBlock(m4, ref), 8u);
}
