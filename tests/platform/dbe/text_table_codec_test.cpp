/*
 * Tests numberToField and dateToField, which turn text into the bytes of a table field in a buffer
 * of the caller and return false when the text is no value the field can hold. Numbers run as one
 * parameterised test over NumberCase, dates as a loop over a table. Both prefill the buffer with
 * '?', so that bytes left unwritten show up in the comparison.
 */
#include "platform/dbe/text_table_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dbe/field_codec.h"

using namespace xpp;

namespace {

FieldDesc number(std::uint32_t len, std::uint32_t dec) {
    FieldDesc f;
    f.name = "N";
    f.type = 'N';
    f.len = len;
    f.dec = dec;
    return f;
}

struct NumberCase {
    const char* text;
    char decimal;
    std::uint32_t len, dec;
    const char* field;  // nullptr: no number, or it does not fit
};

class NumberText : public ::testing::TestWithParam<NumberCase> {};

// Text already in the field's form and text that needs rounding, padding or cleaning must give the same
// bytes as the field's own number formatting.
TEST_P(NumberText, GivesTheFieldsCanonicalBytes) {
    const NumberCase& c = GetParam();
    FieldDesc f = number(c.len, c.dec);
    // Exactly the field's width, without a terminator: the conversion has to write the leading
    // blanks itself.
    std::string bytes(c.len, '?');
    bool ok = numberToField(c.text, c.decimal, f, bytes.data());
    // After a refusal the content of the buffer is not checked.
    if (!c.field) {
        EXPECT_FALSE(ok) << c.text;
        return;
    }
    ASSERT_TRUE(ok) << c.text;
    EXPECT_EQ(bytes, c.field) << c.text;
}

// 1.005 must give 1.01 although the nearest double lies just below 1.005. The 17-digit number ends
// in 568 instead of 567, because doubles of that size are 2 apart. Negative zero loses its sign,
// and a point is refused when the decimal character is a comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberText,
    ::testing::Values(NumberCase{"1234.56", '.', 10, 2, "   1234.56"},
                      NumberCase{"  -3.50 ", '.', 8, 2, "   -3.50"}, NumberCase{"-0.00", '.', 6, 2, "  0.00"},
                      NumberCase{"007", '.', 5, 0, "    7"}, NumberCase{"0", '.', 3, 0, "  0"},
                      NumberCase{"12.", '.', 4, 0, "  12"}, NumberCase{"1.5", '.', 6, 2, "  1.50"},
                      NumberCase{"1.005", '.', 6, 2, "  1.01"}, NumberCase{"+42", '.', 4, 0, "  42"},
                      NumberCase{"3,25", ',', 6, 2, "  3.25"}, NumberCase{"3.25", ',', 6, 2, nullptr},
                      NumberCase{"123456", '.', 5, 0, nullptr}, NumberCase{"12a", '.', 5, 0, nullptr},
                      NumberCase{"-", '.', 3, 0, nullptr},
                      NumberCase{"12345678901234567", '.', 20, 0, "   12345678901234568"},
                      NumberCase{"", '.', 3, 0, nullptr}));

TEST(DateText, OnlyEightDigitsOfARealDayGiveTheFieldBytes) {
    struct Case {
        const char* text;
        bool ok;
    };
    // 1900 is no leap year but 2000 is. '/' and ':' are the characters just before '0' and just
    // after '9', and \xB9 is '9' with its top bit set; that literal is split because a hex escape
    // would swallow the digits after it.
    const Case cases[] = {
        {"20240229", true},
        {"20230229", false},
        {"19000229", false},
        {"20000229", true},
        {"19991231", true},
        {"19990431", false},
        {"19990430", true},
        {"00010101", true},
        {"00000101", false},
        {"19991301", false},
        {"19990001", false},
        {"19990100", false},
        {"1999010a", false},
        {"1999 101", false},
        {"1999-1-1", false},
        {"2024022", false},
        {"202402290", false},
        {"", false},
        {"/9990101", false},
        {":9990101", false},
        {"1999?101", false},
        {"1999\xB9"
         "0101",
         false},
    };
    for (const Case& c : cases) {
        std::string bytes(8, '?');
        EXPECT_EQ(dateToField(c.text, bytes.data()), c.ok) << c.text;
        // An accepted date is copied as it stands; a refused one must leave all eight '?' in
        // place, so nothing may be written before the whole text has been checked.
        EXPECT_EQ(bytes, c.ok ? std::string(c.text) : std::string(8, '?')) << c.text;
    }
}

}  // namespace
