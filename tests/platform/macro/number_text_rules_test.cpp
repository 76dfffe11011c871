// Text ordering, the digits numbers keep, the width of a negation and long number pictures, checked through
// the expressions a user types into a filter, a locate or a bulk replace.
#include <gtest/gtest.h>

#include <string>

#include "fake_data_access.h"
#include "macro_test_support.h"
#include "platform/sys/settings.h"
#include "platform/value/transform.h"

using namespace xpp;
using namespace xpp::testing;

namespace {

// The settings outlive a single test, and one test here changes SET_EXACT. Resetting before and
// after keeps a value left by another test out and this one's value in.
class NumberTextRules : public ::testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }
};

// Evaluates a text that must give a logical. The failed expectations do not end the function, so
// the type is tested again before log() is called, and anything else counts as false.
bool truth(const std::string& text) {
    const Outcome o = run(text);
    EXPECT_FALSE(o.error) << text;
    EXPECT_TRUE(o.value.isLogical()) << text;
    return o.value.isLogical() && o.value.log();
}

// Nothing is escaped, so the text must not contain a double quote itself.
std::string quoted(const char* s) {
    return std::string("\"") + s + "\"";
}

}  // namespace

// With EXACT off, "=" holds when the left text begins with the right one, so "ab" = "a" but "a" <
// "ab". With EXACT on, trailing blanks do not count, so "a" equals "a ". "a\x01" then sorts below
// "a", as it does when the shorter text is filled with blanks: code 1 is below 32.
TEST_F(NumberTextRules, ExactlyOneRelationHoldsBetweenTwoTexts) {
    struct Case {
        const char* left;
        const char* right;
        char exactOff;  // '<', '=' or '>' with SET EXACT off
        char exactOn;
    };
    const Case cases[] = {
        {"a", "a ", '<', '='}, {"a ", "a", '=', '='}, {"", " ", '<', '='},      {" ", "  ", '<', '='},
        {"ab", "a", '=', '>'}, {"a", "ab", '<', '<'}, {"abc", "", '=', '>'},    {"", "abc", '<', '<'},
        {"a", "b", '<', '<'},  {"b", "a", '>', '>'},  {"a\x01", "a", '=', '<'}, {"Ab", "a", '<', '<'},
    };
    for (const bool exact : {false, true}) {
        set(SET_EXACT, Value(exact));
        for (const Case& c : cases) {
            const std::string l = quoted(c.left), r = quoted(c.right);
            const bool lt = truth(l + " < " + r), eq = truth(l + " = " + r), gt = truth(l + " > " + r);
            const std::string where = l + " vs " + r + (exact ? " (EXACT on)" : " (EXACT off)");
            // The sum counts how many of the three relations hold. Two at once, or none, would
            // make a sort or a filter on such texts inconsistent.
            EXPECT_EQ(int(lt) + int(eq) + int(gt), 1) << where;
            EXPECT_EQ(truth(l + " <= " + r), lt || eq) << where;
            EXPECT_EQ(truth(l + " >= " + r), gt || eq) << where;
            EXPECT_EQ(truth(l + " != " + r), !eq) << where;
            const char expected = exact ? c.exactOn : c.exactOff;
            EXPECT_EQ(lt ? '<' : (eq ? '=' : '>'), expected) << where;
        }
    }
}

// STR shows the shortest digits that identify the double and fills up with zeros, so 2^60, which
// is 1152921504606846976, ends in 7000. 9007199254740991 is 2^53 - 1, where adding 0.5 in floating
// point would already move to the next integer. 2.675 is stored slightly below its written value
// and still rounds to 2.68. A negative value rounded to zero shows no sign.
TEST_F(NumberTextRules, RoundAndStrKeepEveryDigitADoubleHolds) {
    struct Case {
        const char* expression;
        const char* expected;  // STR of the value, or the text the expression gives
    };
    const Case cases[] = {
        {"STR(ROUND(1393855774727625, 0) - 1393855774727625, 3)", "  0"},
        {"STR(ROUND(9007199254740991, 0), 16)", "9007199254740991"},
        {"STR(ROUND(123456789.123456789, 9), 20, 9)", " 123456789.123456790"},
        {"STR(2^60, 25)", "      1152921504606847000"},
        {"STR(1015966973.9784, 25, 10)", "    1015966973.9784000000"},
        {"STR(0.1*3, 20, 18)", "0.300000000000000040"},
        {"STR(1/3, 20, 18)", "0.333333333333333300"},
        // Half away from zero on the digits as written, also after arithmetic that ends just below a half.
        {"STR(ROUND(2.675, 2), 5, 2)", " 2.68"},
        {"STR(ROUND(-2.5, 0), 3)", " -3"},
        {"STR(ROUND(1.15 * 3, 1), 4, 1)", " 3.5"},
        {"STR(1.005, 5, 2)", " 1.01"},
        {"STR(ROUND(1234.5678, -2), 6)", "  1200"},
        {"STR(ROUND(0.0000001234, 9), 12, 9)", " 0.000000123"},
        {"STR(ROUND(-0.4, 0), 3)", "  0"},
        {"STR(99.999, 6, 2)", "100.00"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.expression);
        ASSERT_FALSE(o.error) << c.expression;
        EXPECT_EQ(o.value.str(), c.expected) << c.expression;
    }
}

// A number remembers its width, and STR without a length uses it. VAL("12") is 2 wide, so its
// negation needs 3, while VAL("-12") is already 3 wide and turns into " 12". Zero gets no sign and
// keeps width 1.
TEST_F(NumberTextRules, ANegationGrowsByOneWhenItsSignDoesNotFit) {
    FakeDataScope scope;
    // "12.50" takes 5 characters, so SMALL is full and its negation grows to 6, while ROOMY has
    // one place left for the sign and stays at 6.
    scope.data.open(1, "T", {"SMALL", "ROOMY"}, {{Value::number(12.5, 5, 2), Value::number(12.5, 6, 2)}});
    scope.data.select(1);
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"STR(-VAL(\"12\"))", "-12"},  {"STR(-VAL(\"12.5\"))", "-12.5"}, {"STR(-VAL(\" 12\"))", "-12"},
        {"STR(-VAL(\"-12\"))", " 12"}, {"STR(-SMALL)", "-12.50"},        {"STR(-ROOMY)", "-12.50"},
        {"STR(-(-ROOMY))", " 12.50"},  {"STR(-VAL(\"0\"))", "0"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.expression);
        ASSERT_FALSE(o.error) << c.expression;
        EXPECT_EQ(o.value.str(), c.expected) << c.expression;
    }
}

// 1e300 has 301 digits, so a picture of 320 integer places starts with 19 blanks. The point is at
// index 320 and the 500 decimals start at 321, which makes 821 characters.
TEST_F(NumberTextRules, NumberPicturesLongerThanAnyNumberAreFilledToTheirLength) {
    const std::string integer(320, '9'), decimals(500, '9');
    const std::string a = transform(Value(1e300), integer + "." + decimals);
    ASSERT_EQ(a.size(), 821u);
    EXPECT_EQ(a.substr(0, 19), std::string(19, ' '));
    EXPECT_EQ(a.substr(19, 4), "1000");
    EXPECT_EQ(a.substr(321), std::string(500, '0'));
    // Digit places after the point mixed with "$" and a second point, as a user might type by mistake.
    const std::string b = transform(Value(512.5), "999..999$$$" + std::string(400, '9'));
    // The picture is 11 + 400 characters long and the result must match that. The second point is
    // kept as it stands, and the digit places behind it, "$" included, take the decimals 5, 0, 0
    // and so on.
    ASSERT_EQ(b.size(), 411u);
    EXPECT_EQ(b.substr(0, 5), "512..");
    EXPECT_EQ(b.substr(5), "500000" + std::string(400, '0'));
}
