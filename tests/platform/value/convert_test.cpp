/*
 * Checks the conversions between values and text: numbers with width and decimals, reading numbers
 * back, rounding, emptiness, text comparison and the display form of each type. Most tests walk a
 * table of inputs and expected results. The number conversions depend on how many decimals a value
 * carries and on the decimals setting, and dates on the date format, so settings are reset around
 * each test. The last test repeats the number conversions under locales that write a decimal
 * comma.
 */
#include "platform/value/convert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/date.h"
#include "platform/value/settings.h"
#include "support/desktop_locale.h"

using namespace xpp;

namespace {

// Settings outlive a single test, so a changed date format or decimals count would otherwise reach
// the next one.
class Convert : public ::testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }
};

struct StrCase {
    double n;
    int len;
    int dec;
    const char* expected;
};

}  // namespace

TEST_F(Convert, StrWithWidthRoundsRightAlignsAndOverflowsToAsterisks) {
    // Rounding comes before the width check: 99.996 becomes 100.00, six characters, and overflows
    // a width of 5. If only the decimals do not fit they are shortened, so 1.5 with width 3 and 2
    // decimals gives "1.5". A negative number rounded to zero loses its sign.
    const StrCase cases[] = {
        {71, 10, 0, "        71"}, {-5, 4, 0, "  -5"},      {1.5, 6, 2, "  1.50"},
        {2.675, 6, 2, "  2.68"},   {-2.5, 4, 0, "  -3"},    {2.5, 3, 0, "  3"},
        {0.004, 5, 2, " 0.00"},    {-0.004, 5, 2, " 0.00"}, {12345, 4, 0, "****"},
        {-123, 3, 0, "***"},       {99.996, 5, 2, "*****"}, {123.456, 8, 1, "   123.5"},
        {1.5, 3, 2, "1.5"},        {7, 1, 0, "7"},          {1234567.891, 12, 3, " 1234567.891"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(c.n, c.len, c.dec), c.expected) << c.n << "," << c.len << "," << c.dec;
}

TEST_F(Convert, StrOfValueUsesCarriedWidthOrTheDefaultRule) {
    // Without a carried width a number gets 10 places for its whole part, plus the point and the
    // decimals: 33.33 is set in 10 + 1 + 2 = 13 characters. A carried width is kept, even if that
    // means asterisks.
    struct Case {
        Value v;
        const char* str;
        const char* ntrim;
    } cases[] = {
        {Value(71), "        71", "71"},
        {Value(-5), "        -5", "-5"},
        {Value(0), "         0", "0"},
        {Value(3), "         3", "3"},
        {Value(numberResult(7.5, 1)), "         7.5", "7.5"},            // 5 * 1.5
        {Value(numberResult(100.0 / 3, -1)), "        33.33", "33.33"},  // 100 / 3 under SET(3) 2
        {Value(numberResult(11.0 / 4, -1)), "         2.75", "2.75"},
        {Value(numberResult(10.0 / 2, -1)), "         5", "5"},
        {Value::number(1.5, 8, 2), "    1.50", "1.50"},             // read from an N(8,2) field
        {Value::number(135.75, -1, 2), "       135.75", "135.75"},  // a sum of N(8,2) values
        {Value(12345678901.0), "12345678901", "12345678901"},       // widens, no asterisks
        {Value::number(123456, 4, 0), "****", "****"},              // does not fit its field width
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(c.v), c.str) << c.ntrim;
        EXPECT_EQ(ntrim(c.v), c.ntrim);
    }
    // A value that is not a number gives empty text.
    EXPECT_EQ(str(Value("12")), "");
}

TEST_F(Convert, NumberResultFollowsDecimalsSetting) {
    storeSetting(SET_DECIMALS, Value(4));
    // With -1 as its decimals the result follows the setting, here 4 places.
    EXPECT_EQ(ntrim(Value(numberResult(100.0 / 3, -1))), "33.3333");
    // Decimals are capped at 15, and a result carries no width, shown by -1.
    EXPECT_EQ(numberResult(1, 40).dec, 15);
    EXPECT_EQ(numberResult(1, 3).len, -1);
}

TEST_F(Convert, StrZeroPutsSignFirst) {
    // The sign takes one of the places, so -5 in width 4 has room for three digits: "-005".
    const StrCase cases[] = {
        {5, 4, 0, "0005"}, {-5, 4, 0, "-005"}, {1.5, 6, 2, "001.50"}, {12345, 3, 0, "***"}, {42, 2, 0, "42"},
    };
    for (const auto& c : cases) EXPECT_EQ(strZero(c.n, c.len, c.dec), c.expected) << c.n;
}

TEST_F(Convert, ValReadsLeadingNumberAndCarriesWidth) {
    // The width carried is that of the text read, with leading blanks and sign: "   42abc" gives 5
    // and "+7" gives 2. Reading stops at a second point, a comma or an exponent. Text without a
    // leading number gives 0 with the default width of 10, and a blank after the sign counts as no
    // number.
    struct Case {
        const char* text;
        double v;
        int dec;
        const char* back;  // STR of the result
    } cases[] = {
        {"123", 123, 0, "123"},      {"   42abc", 42, 0, "   42"}, {"-12.50", -12.5, 2, "-12.50"},
        {"+7", 7, 0, " 7"},          {"1.2.3", 1.2, 1, "1.2"},     {".5", 0.5, 1, "0.5"},
        {"abc", 0, 0, "         0"}, {"", 0, 0, "         0"},     {"   ", 0, 0, "         0"},
        {"-", 0, 0, "         0"},   {"- 5", 0, 0, "         0"},  {"1e5", 1, 0, "1"},
        {"12,345", 12, 0, "12"},
    };
    for (const auto& c : cases) {
        const Value v = val(c.text);
        ASSERT_TRUE(v.isNumber()) << c.text;
        EXPECT_DOUBLE_EQ(v.num(), c.v) << c.text;
        EXPECT_EQ(v.numInfo().dec, c.dec) << c.text;
        EXPECT_EQ(str(v), c.back) << c.text;
    }
}

TEST_F(Convert, IntTruncatesAndRoundGoesHalfAwayFromZero) {
    EXPECT_EQ(intPart(-13.25), -13);
    EXPECT_EQ(intPart(13.99), 13);
    EXPECT_EQ(intPart(-0.5), 0);
    // The nearest double to 2.675 lies slightly below it, so plain binary rounding would give
    // 2.67.
    EXPECT_DOUBLE_EQ(round(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(round(-2.5, 0), -3);
    // Negative decimals round to the left of the point, here to hundreds.
    EXPECT_DOUBLE_EQ(round(1234.5, -2), 1200);
    EXPECT_DOUBLE_EQ(round(1.005, 2), 1.01);
}

TEST_F(Convert, EmptyByType) {
    // Blanks, tabs and line ends alone count as empty text. An array is judged by its length, so
    // one holding a single NIL is not empty, and a block never is.
    struct Case {
        Value v;
        bool empty;
    } cases[] = {
        {Value(), true},
        {Value(""), true},
        {Value(" \t\r\n "), true},
        {Value(" x "), false},
        {Value::memo("\r\n"), true},
        {Value::memo("a"), false},
        {Value(0), true},
        {Value(0.0001), false},
        {Value(-1), false},
        {Value(Date{}), true},
        {Value(makeDate(2024, 3, 15)), false},
        {Value(false), true},
        {Value(true), false},
        {Value::array(), true},
        {Value::array({Value()}), false},
        {makeBlock([](std::span<const Value>) { return Value(); }), false},
    };
    for (const auto& c : cases) EXPECT_EQ(empty(c.v), c.empty) << var2char(c.v);
}

TEST_F(Convert, NonExactComparisonUsesRightHandLength) {
    // Non-exact comparison looks only at as many characters of the left side as the right side
    // has: "ON " matches "ON", but "abc" is too short for "abc ". Trailing blanks are not ignored
    // in either mode.
    struct Case {
        const char* left;
        const char* right;
        bool nonExact;
        bool exact;
    } cases[] = {
        {"WIPEALLxyz", "WIPEALL", true, false},
        {"WIPEALL", "WIPEALL", true, true},
        {"WIPE", "WIPEALL", false, false},  // a shorter left never matches
        {"abc", "", true, false},           // empty right-hand side matches everything
        {"", "", true, true},
        {"TRUEX", "TRUE", true, false},
        {"true ", "TRUE", false, false},  // case-sensitive
        {"ON ", "ON", true, false},
        {"abc", "abc ", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textEqual(c.left, c.right, false), c.nonExact) << c.left << " = " << c.right;
        EXPECT_EQ(textEqual(c.left, c.right, true), c.exact) << c.left << " == " << c.right;
    }
}

TEST_F(Convert, TextCompareByUnsignedBytesPaddedWithBlanks) {
    EXPECT_EQ(textCompare("abc", "abc  "), 0);
    // The shorter text is filled with blanks, so the comparison here is between a blank and "c".
    EXPECT_EQ(textCompare("ab", "abc"), -1);
    EXPECT_EQ(textCompare("abc", "ab"), 1);
    EXPECT_EQ(textCompare("a\t", "a"), -1);  // tab sorts before the padding blank
    // As a signed char this byte would be negative and sort before "z".
    EXPECT_EQ(textCompare("\xE9", "z"), 1);  // high bytes after ASCII
    EXPECT_EQ(textCompare("B", "a"), -1);
}

TEST_F(Convert, Var2CharRendersEveryType) {
    struct Obj : Object {
        std::string className() const override { return "XbpDialog"; }
    };
    storeSetting(SET_DATEFORMAT, Value("mm/dd/yyyy"));
    // Text stands bare by itself but in quotes inside an array, and a block shows the source text
    // it was made with, unchanged. Numbers come without padding, though with their carried
    // decimals.
    struct Case {
        Value v;
        const char* text;
    } cases[] = {
        {Value(), "NIL"},
        {Value("abc "), "abc "},
        {Value::memo("memo"), "memo"},
        {Value(71), "71"},
        {Value::number(1.5, 8, 2), "1.50"},
        {Value(true), ".T."},
        {Value(false), ".F."},
        {Value(makeDate(2024, 3, 15)), "03/15/2024"},
        {Value(Date{}), "  /  /    "},
        {Value::array({Value(1), Value("a"), Value::array({Value()})}), "{1, \"a\", {NIL}}"},
        {makeBlock([](std::span<const Value>) { return Value(); }, "{|x| IIf(x==NIL, A->B, A->B := x)}"),
         "{|x| IIf(x==NIL, A->B, A->B := x)}"},
        {Value(std::make_shared<Obj>()), "<XbpDialog>"},
    };
    for (const auto& c : cases) EXPECT_EQ(var2char(c.v), c.text);
}

TEST_F(Convert, Var2CharOfArrayHoldingItselfEnds) {
    Value a = Value::array({Value(1)});
    // The array now holds a reference to itself, so rendering must notice that it is already
    // inside this array and write {...} instead of descending for ever.
    a.arr()->push_back(a);
    EXPECT_EQ(var2char(a), "{1, {...}}");
    a.arr()->clear();  // breaks the reference cycle
}

TEST_F(Convert, DateTimesAreEmptyOnDayZeroAndShowDayAndTime) {
    storeSetting(SET_DATEFORMAT, Value("mm/dd/yyyy"));
    // The time is milliseconds since midnight: 13 * 3600000 + 45 * 60000 + 30250 = 49530250.
    const DateTime stamp{makeDate(2024, 3, 15).jd, 49530250};  // 13:45:30.250
    EXPECT_EQ(Value(stamp).valtype(), 'T');
    EXPECT_TRUE(empty(Value(DateTime{})));
    EXPECT_FALSE(empty(Value(stamp)));
    EXPECT_FALSE(empty(Value(DateTime{stamp.jd, 0})));  // midnight is a time like any other
    // The 250 ms are dropped from the text, yet they count in the comparisons below.
    EXPECT_EQ(var2char(Value(stamp)), "03/15/2024 13:45:30");
    EXPECT_EQ(var2char(Value(DateTime{})), "  /  /             ");
    EXPECT_TRUE(Value(stamp).identical(Value(stamp)));
    EXPECT_FALSE(Value(stamp).identical(Value(DateTime{stamp.jd, stamp.ms + 1})));
    // The same day as a plain date is another type, so it is not identical.
    EXPECT_FALSE(Value(stamp).identical(Value(Date{stamp.jd})));
}

TEST_F(Convert, NumbersAreWrittenAndReadWithAPointUnderADesktopsLocale) {
    for (const char* name : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(name);
        zytest::DesktopLocale locale(name);
        if (std::string(name) != "C") {
            // Without this check a missing locale would let the test pass without ever meeting a
            // decimal comma.
            ASSERT_TRUE(locale.writesComma()) << name << " is missing: scripts/install-deps.sh makes it";
        }
        // used counts everything consumed, leading blanks and sign included: "  +3.5e2x" is 2 + 1
        // + 3 + 2 = 8. It is 0 if no number was found, but 6 for "1e-999", which is read whole and
        // underflows to 0. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it becomes
        // its even neighbour.
        const struct {
            const char* text;
            double v;
            std::size_t used;
        } reads[] = {
            {"3.75", 3.75, 4},
            {"  +3.5e2x", 350, 8},
            {"-.5", -0.5, 3},
            {"12,5", 12, 2},
            {"abc", 0, 0},
            {"--1", 0, 0},
            {"", 0, 0},
            {"1e-999", 0, 6},
            {"\t\n7.25;", 7.25, 6},
            {"0.1", 0.1, 3},
            {"9007199254740993", 9007199254740992.0, 16},
        };
        for (const auto& r : reads) {
            // Starts at a value no case expects, so a count that was not written shows up.
            std::size_t used = 99;
            EXPECT_EQ(cNumber(r.text, &used), r.v) << r.text;
            EXPECT_EQ(used, r.used) << r.text;
        }
        // Overflow gives infinity with the sign of the text.
        EXPECT_EQ(cNumber("1e999"), HUGE_VAL);
        EXPECT_EQ(cNumber("-1e999"), -HUGE_VAL);
        EXPECT_EQ(cFixed(3.75, 2), "3.75");
        EXPECT_EQ(cFixed(2.675, 2), "2.67");  // the double lies below 2.675: printf's rounding, no xBase one
        EXPECT_EQ(cFixed(-0.0, 2), "-0.00");
        EXPECT_EQ(cFixed(1e20, 1), "100000000000000000000.0");
        // An exact tie goes to the even digit here, whereas round() goes away from zero.
        EXPECT_EQ(cFixed(-1234.5, 0), "-1234");
        EXPECT_EQ(cGeneral(0.1 + 0.2, 15), "0.3");
        EXPECT_EQ(cGeneral(1234567.0, 15), "1234567");
        // The exponent, 20, is not below the 15 digits asked for, so the exponent form is used.
        EXPECT_EQ(cGeneral(1e20, 15), "1e+20");
        // The xBase conversions built on them.
        EXPECT_EQ(val("3.75").num(), 3.75);
        // The text read was 7 characters wide with 2 decimals, and str gives back the same.
        EXPECT_EQ(str(val(" -12.50")), " -12.50");
        EXPECT_EQ(str(3.75, 5, 2), " 3.75");
        EXPECT_EQ(round(2.675, 2), 2.68);
        EXPECT_EQ(round(-1.005, 2), -1.01);
    }
}
