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
    std::string bytes(c.len, '?');
    bool ok = numberToField(c.text, c.decimal, f, bytes.data());
    if (!c.field) {
        EXPECT_FALSE(ok) << c.text;
        return;
    }
    ASSERT_TRUE(ok) << c.text;
    EXPECT_EQ(bytes, c.field) << c.text;
}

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

}  // namespace
