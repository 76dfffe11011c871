/*
 * Checks how transform lays out a value by its picture: an optional "@" part with function
 * letters, then a template. What a picture does depends on the type of the value, so numbers,
 * text, dates, logicals and date-times have tables of their own, all run through check. Dates also
 * follow the thread's date format and century flag, which is why the fixture resets the settings
 * around each test.
 */
#include "platform/value/transform.h"

#include <gtest/gtest.h>

#include "platform/value/date.h"
#include "platform/value/settings.h"

using namespace xpp;

namespace {

class Transform : public ::testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }
};

struct Case {
    Value v;
    const char* picture;
    const char* expected;
};

// Takes a pair of pointers so that tables of any length share one loop; a failure names the
// picture that went wrong.
void check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(transform(c->v, c->picture), c->expected) << "picture \"" << c->picture << "\"";
}

}  // namespace

// A minus sign needs a place of its own: -123 fits "9,999", where it stands in the separator's
// place, but overflows "999". With a single place before the point, the sign displaces the leading
// zero, so -0.5 in "9.99" gives "-.50". 2.675 has to round up to 2.68 although the nearest double
// lies slightly below it. Leading "*" and "$" places are filled with their own character instead
// of blanks.
TEST_F(Transform, NumbersPlaceSeparatorsPointAndAlignRight) {
    const Case cases[] = {
        {Value(1234.5), "999,999.99", "  1,234.50"},
        {Value(1234567.891), "9,999,999.99", "1,234,567.89"},
        {Value(12), "999,999", "     12"},
        {Value(0), "999,999.99", "      0.00"},
        {Value(0.5), "999.99", "  0.50"},
        {Value(0.5), ".99", ".50"},
        {Value(42), "9999", "  42"},
        {Value(1.6), "9999", "   2"},
        {Value(2.675), "9.99", "2.68"},
        {Value(12345), "9999", "****"},
        {Value(123.4), "99.99", "**.**"},
        {Value(1234.5), "99999999.99", "    1234.50"},
        {Value(1234.5), "##,###.##", " 1,234.50"},
        {Value(-5), "999", " -5"},
        {Value(-123), "9,999", " -123"},
        {Value(-1234), "99,999", "-1,234"},
        {Value(-0.5), "99.99", "-0.50"},
        {Value(-0.5), "9.99", "-.50"},
        {Value(-123), "999", "***"},
        {Value(42), "*****", "***42"},
        {Value(1234), "**,***", "*1,234"},
        {Value(42), "$9999", "$  42"},
        {Value(42), "$$$$9", "$$$42"},
        {Value(5), "No 999", "No   5"},  // the first "." of a template is the decimal point
        {Value(1234.5), "999,999.99 EUR", "  1,234.50 EUR"},
        // A number that does not fit: the digit places and the thousands separators become asterisks, the
        // point and the other literals stay.
        {Value(12345), "99-99", "**-**"},
        {Value(12345), "999 kg", "*** kg"},
        {Value(123456), "99,999", "******"},
        {Value(187651507), "$$$,$$$.99", "*******.**"},
        {Value(187651507), "@E 999,999.99", "*******,**"},
        {Value(-187651507), "@( 9,999", "(****)"},
        {Value(187651507), "@C 9,999", "***** CR"},
        {Value(-187651507), "@X 9,999", "***** DB"},
        {Value(12345.5), "9,999.9,9", "*****.*,*"},
    };
    check(std::begin(cases), std::end(cases));
}

// @Z looks at the rounded result, so 0.001 with two decimals comes out blank. @X marks negative
// numbers with DB in place of the minus sign, while @C marks only positive ones with CR. An empty
// picture uses the number's own width and decimals, 8 and 2 for the value built that way. In the
// overflow cases the opening parenthesis takes the first digit place, "(**)", whereas a number
// that fits has it in front, "(  5)".
TEST_F(Transform, NumberFunctions) {
    const Case cases[] = {
        {Value(0), "@Z 9999", "    "},
        {Value(0.001), "@Z 999.99", "      "},
        {Value(5), "@Z 9999", "   5"},
        {Value(42), "@B 9999", "42  "},
        {Value(42), "@L 9999", "0042"},
        {Value(-42), "@L 99999", "-0042"},
        {Value(1234.5), "@L 99,999.99", "01,234.50"},
        {Value(-5), "@( 999", "(  5)"},
        {Value(5), "@( 999", "  5"},
        {Value(-5), "@X 999", "  5 DB"},
        {Value(5), "@X 999", "  5"},
        {Value(5), "@C 999", "  5 CR"},
        {Value(-5), "@C 999", " -5"},
        {Value(1234.5), "@E 999,999.99", "  1.234,50"},
        {Value(71), "", "        71"},
        {Value(71), "@B", "71        "},
        {Value(-5), "@L", "-000000005"},
        {Value(0), "@Z", "          "},
        {Value::number(1.5, 8, 2), "", "    1.50"},
        {Value::number(1.5, 8, 2), "@B", "1.50    "},
        {Value(-5), "@(X 999", "(  5) DB"},
        // Too large: the decimal mark as @E shows it and the decorations stay.
        {Value(12345), "@E 999.99", "***,**"},
        {Value(12345), "@C 999", "*** CR"},
        {Value(-12345), "@X 999", "*** DB"},
        {Value(-12345), "@( 999", "(**)"},
        {Value(-12345), "@(X 99-99", "(*-**) DB"},
        {Value(-12345), "@C 999", "***"},
    };
    check(std::begin(cases), std::end(cases));
}

// A template fixes the length of the result: longer text is cut and shorter text is filled with
// blanks. "!" converts just its own position, while the function @! converts the whole text. In
// "12-45" the hyphen has replaced the "3", and the last character finds no place.
TEST_F(Transform, TextTemplatesAndFunctions) {
    const Case cases[] = {
        {Value("abc def"), "@!", "ABC DEF"},
        {Value("\xE9t\xE9"), "@!", "\xC9T\xC9"},
        {Value("abc"), "", "abc"},
        {Value("abcdef"), "XXX", "abc"},
        {Value("ab"), "XXXX", "ab  "},
        {Value("abcd"), "!!XX", "ABcd"},
        {Value("abcd"), "@! XXXX", "ABCD"},
        {Value("1234567890"), "@R (999) 999-9999", "(123) 456-7890"},
        {Value("123456"), "@R 99-99-99", "12-34-56"},
        {Value("12"), "@R 99-99", "12-  "},
        {Value("123456"), "99-99", "12-45"},  // without @R a literal takes the place of a character
        {Value("ab12"), "@R! AA/99", "AB/12"},
        {Value::memo("memo"), "@!", "MEMO"},
        {Value("y"), "Y", "Y"},
    };
    check(std::begin(cases), std::end(cases));
}

// A date ignores a digit template and prints in the thread's format, while @E puts the day first.
// For the text "03052024", the slashes of @D replace its third and sixth characters, leaving "03",
// "52" and "24" and two blanks at the end. For logicals, L shows T or F and Y shows Y or N. An
// empty value and an array give empty text.
TEST_F(Transform, DatesAndLogicals) {
    const Date d = makeDate(2024, 3, 5);
    const Case cases[] = {
        {Value(d), "", "03/05/2024"},
        {Value(d), "@D", "03/05/2024"},
        {Value(Date{}), "@D", "  /  /    "},
        {Value(Date{}), "99/99/9999", "  /  /    "},
        {Value(d), "99/99/9999", "03/05/2024"},
        {Value(d), "@E", "05/03/2024"},
        {Value("03/05/2024"), "@D", "03/05/2024"},  // text laid out by the date template
        {Value("03052024"), "@D", "03/52/24  "},    // its literals take the place of characters
        {Value("03052024"), "@RD", "03/05/2024"},   // or with @R are inserted
        {Value(true), "", "T"},
        {Value(false), "", "F"},
        {Value(true), "Y", "Y"},
        {Value(false), "Y", "N"},
        {Value(true), "L", "T"},
        {Value(false), "@R [L]", "[F]"},
        {Value(), "999", ""},
        {Value::array(), "", ""},
    };
    check(std::begin(cases), std::end(cases));
}

TEST_F(Transform, DatesFollowTheThreadsFormatAndCentury) {
    const Date d = makeDate(2024, 3, 5);
    storeSetting(SET_DATEFORMAT, Value("dd.mm.yyyy"));
    EXPECT_EQ(transform(Value(d), "@D"), "05.03.2024");
    EXPECT_EQ(transform(Value("05032024"), "@RD"), "05.03.2024");
    // Only the flag changes; the stored format still has yyyy, yet the year shrinks to two digits
    // from here on.
    storeSetting(SET_CENTURY, Value(false));
    EXPECT_EQ(transform(Value(d), ""), "05.03.24");
    EXPECT_EQ(transform(Value(Date{}), "@D"), "  .  .  ");
    storeSetting(SET_DATEFORMAT, Value("yyyy/mm/dd"));
    // @E overrides the order of a format that starts with the year, but the century flag still
    // applies.
    EXPECT_EQ(transform(Value(d), "@E"), "05/03/24");
}

TEST_F(Transform, DateTimesShowTheDayByThePictureThenTheTime) {
    // The second member counts milliseconds from midnight: 13 hours are 46800000, 45 minutes
    // 2700000 and 30.25 seconds 30250. The fraction does not appear in the text.
    const DateTime stamp{makeDate(2024, 3, 5).jd, 49530250};  // 13:45:30.250
    // Midnight on a real day prints as 00:00:00, while the empty date-time has blanks instead of a
    // time, so the two can be told apart.
    const Case cases[] = {
        {Value(stamp), "", "03/05/2024 13:45:30"},
        {Value(stamp), "@E", "05/03/2024 13:45:30"},
        {Value(DateTime{makeDate(2024, 3, 5).jd, 0}), "@D", "03/05/2024 00:00:00"},
        {Value(DateTime{}), "", "  /  /             "},
    };
    check(std::begin(cases), std::end(cases));
}
