/*
 * Checks how a GetMask, built from a GetPicture and a Value, turns a value into an edit buffer and
 * a buffer back into a value. Tables drive the larger tests, and every row builds a mask of its
 * own. Formatting and parsing are checked apart, except for dates, where a parsed date is also
 * formatted again and compared with what was typed. The date rows depend on settings shared with
 * the code under test, so they must be set before each mask is built, and the fixture resets them
 * around each test. Positions count from 1.
 */
#include "platform/get/get_mask.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sys/settings.h"
#include "platform/value/date.h"
#include "support/desktop_locale.h"

namespace xpp {
namespace {

// The date tests change the format, century and epoch settings, which outlive a single test.
// Resetting on both sides means a test starts from the defaults and also leaves none of its own
// settings behind for the next one.
class GetMaskTest : public ::testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }
};

// One value serves twice: it shapes the mask and is then formatted through it. The mask column
// shows the template that results, which need not be the one in the picture, as a date keeps its
// own mask under "XXXXXXXXXXXX".
struct FormatCase {
    const char* name;
    Value value;
    const char* picture;
    const char* mask;
    const char* buffer;
    // The 1-based place of the decimal point: "9999.99" gives 5. A number without a point gives
    // one past its last place, so "99999" gives 6. The rows of other types expect 0.
    int decPos;
};

TEST_F(GetMaskTest, FormatsEachTypeByItsPicture) {
    const FormatCase cases[] = {
        {"text, no picture", "abc  ", "", "XXXXX", "abc  ", 0},
        {"text under @!", "abc", "@!", "!!!", "ABC", 0},
        {"text, ! template", "abc", "!XX", "!XX", "Abc", 0},
        {"text, literal in the template is part of the value", "ABC-123", "AAA-999", "AAA-999", "ABC-123", 0},
        {"text under @R", "5551234", "@R 999-9999", "999-9999", "555-1234", 0},
        {"text shorter than the template", "ab", "XXXX", "XXXX", "ab  ", 0},
        {"text under @D", "03/15/2024", "@D", "99/99/9999", "03/15/2024", 0},
        {"number, default form", Value::number(12.5, 7, 2), "", "9999.99", "  12.50", 5},
        {"number, no decimals", Value::number(42, 5, 0), "", "99999", "   42", 6},
        {"number, template", 3.14159, "999.99", "999.99", "  3.14", 4},
        {"number, negative", -5.5, "999.99", "999.99", " -5.50", 4},
        {"number, thousands", 1234.5, "9,999.99", "9,999.99", "1,234.50", 6},
        {"number, thousands not needed", 12.5, "9,999.99", "9,999.99", "   12.50", 6},
        {"number, @E swaps the separators", 1234.5, "@E 9,999.99", "9,999.99", "1.234,50", 6},
        {"number, does not fit", 123, "99", "99", "**", 3},
        {"number, sign does not fit", -123, "999", "999", "***", 4},
        {"number, zero under @Z", Value::number(0, 6, 2), "@Z", "999.99", "   .  ", 4},
        {"number, zero without @Z", Value::number(0, 6, 2), "", "999.99", "  0.00", 4},
        {"number, star fill", 12, "***99", "***99", "***12", 6},
        {"date", Value(makeDate(2024, 3, 15)), "", "99/99/9999", "03/15/2024", 0},
        {"empty date", Value(Date{}), "", "99/99/9999", "  /  /    ", 0},
        {"date under @E", Value(makeDate(2024, 3, 15)), "@E", "99/99/9999", "15/03/2024", 0},
        {"date ignores a template", Value(makeDate(2024, 3, 15)), "XXXXXXXXXXXX", "99/99/9999", "03/15/2024",
         0},
        {"logical", true, "", "L", "T", 0},
        {"logical false", false, "L", "L", "F", 0},
        {"logical Y", true, "Y", "Y", "Y", 0},
        {"logical Y false", false, "Y", "Y", "N", 0},
        {"memo edits as text", Value::memo("memo"), "", "XXXX", "memo", 0},
        {"NIL cannot be edited", Value(), "", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty picture the value alone decides the mask: a number of width 7 with 2
        // decimals gives "9999.99", and the five characters of "abc  " give "XXXXX". Trailing
        // blanks of a text therefore count as places.
        const GetMask m(GetPicture(c.picture), c.value);
        EXPECT_EQ(m.mask(), c.mask);
        // Numbers are right-aligned, and a thousands separator with no digit before it turns
        // blank: 12.5 under "9,999.99" gives three blanks and "12.50". A number that needs more
        // places than the mask has, its sign included, fills the buffer with stars instead of
        // losing digits.
        EXPECT_EQ(m.format(c.value), c.buffer);
        EXPECT_EQ(m.decPos(), c.decPos);
    }
}

// A blank form keeps what the user must not have to type: the decimal point, date separators and
// @R literals. The thousands separator goes blank with the digits, so "9,999.99" leaves five
// blanks, the point and two blanks. Under @E the decimal sign that stays is a comma.
TEST_F(GetMaskTest, BlankFormKeepsLiteralsAndThePoint) {
    EXPECT_EQ(GetMask(GetPicture("9,999.99"), 1.0).blank(), "     .  ");
    EXPECT_EQ(GetMask(GetPicture("@E 9,999.99"), 1.0).blank(), "     ,  ");
    EXPECT_EQ(GetMask(GetPicture("@R (999) 999"), "123456").blank(), "(   )    ");
    EXPECT_EQ(GetMask(GetPicture(""), Value(Date{})).blank(), "  /  /    ");
}

// The original value supplies what the buffer cannot: the type of the result, the tail beyond a
// short template ("xyz" over "abcdef" gives "xyzdef"), and the whole number when the buffer holds
// only stars.
struct ParseCase {
    const char* name;
    Value original;
    const char* picture;
    const char* buffer;
    Value expected;
};

// Parsing has to take more than format() produces. Digits may be left-aligned or have blanks among
// them ("1 2 .5 " is 12.5), and the display forms of @B, @X and @C are read too, where a trailing
// DB makes the number negative and CR leaves it positive.
TEST_F(GetMaskTest, ParsesBuffersBackToValues) {
    const ParseCase cases[] = {
        {"text as typed", "abc  ", "", "xyz  ", "xyz  "},
        {"text keeps the part beyond a short template", "abcdef", "XXX", "xyz", "xyzdef"},
        {"text without @R keeps literals", "ABC-123", "AAA-999", "XYZ-987", "XYZ-987"},
        {"text under @R drops literals", "5551234", "@R 999-9999", "867-5309", "8675309"},
        {"number typed left-aligned", Value::number(0, 7, 2), "", "7   .  ", 7.0},
        {"number with decimals", Value::number(0, 7, 2), "", "   7.25", 7.25},
        {"number with blanks between digits", Value::number(0, 7, 2), "", "1 2 .5 ", 12.5},
        {"negative number", Value::number(0, 7, 2), "", "  -5.50", -5.5},
        {"thousands", 0.0, "9,999.99", "1,234.50", 1234.5},
        {"@E thousands", 0.0, "@E 9,999.99", "1.234,50", 1234.5},
        {"blank number", Value::number(3, 7, 2), "", "    .  ", 0.0},
        {"star fill", 0, "***99", "***12", 12},
        {"a value that did not fit stays", 123, "99", "**", 123},
        {"left-aligned display form (@B)", Value::number(0, 7, 2), "@B", "12.50  ", 12.5},
        {"debit display form (@X)", Value::number(0, 7, 2), "@X", "  12.50 DB", -12.5},
        {"credit display form (@C)", Value::number(0, 7, 2), "@C", "  12.50 CR", 12.5},
        {"date", Value(Date{}), "", "02/29/2024", Value(makeDate(2024, 2, 29))},
        {"blank date", Value(makeDate(2024, 1, 1)), "", "  /  /    ", Value(Date{})},
        {"impossible date converts to empty", Value(makeDate(2024, 1, 1)), "", "02/30/2024", Value(Date{})},
        {"logical T", false, "", "T", true},
        {"logical F", true, "", "F", false},
        {"logical Y", false, "Y", "Y", true},
        {"logical N", true, "Y", "N", false},
    };
    // Alike under a desktop's locale that writes numbers with a comma.
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // Set up once per outer pass, before the rows, so that both the formatting of the trace
        // and each parse in the pass run under this locale.
        zytest::DesktopLocale desktop(locale);
        if (std::string(locale) != "C") {
            // An ASSERT, not an EXPECT: without a locale that writes a comma the rows would pass
            // while proving nothing, so the test stops here.
            ASSERT_TRUE(desktop.writesComma()) << locale << " is missing: scripts/install-deps.sh makes it";
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.name);
            const GetMask m(GetPicture(c.picture), c.original);
            const Value v = m.parse(c.buffer, c.original);
            // Compared apart from the value, so that a failure names the two types, while
            // identical() can only report false.
            EXPECT_EQ(v.valtype(), c.expected.valtype());
            EXPECT_TRUE(v.identical(c.expected));
        }
    }
}

// The result takes its width and decimals from the mask. In the first half the mask gets them from
// the value, 10 and 2; in the second the template "999.9" sets them, five places with one decimal,
// though the original is a plain 1.0.
TEST_F(GetMaskTest, ParsedNumberCarriesWidthAndDecimals) {
    const GetMask m(GetPicture(""), Value::number(0, 10, 2));
    const Value v = m.parse("    123.45", Value::number(0, 10, 2));
    EXPECT_EQ(v.numInfo().len, 10);
    EXPECT_EQ(v.numInfo().dec, 2);
    const GetMask t(GetPicture("999.9"), 1.0);
    const Value w = t.parse(" 12.5", 1.0);
    EXPECT_EQ(w.numInfo().len, 5);
    EXPECT_EQ(w.numInfo().dec, 1);
}

struct DateCase {
    const char* name;
    const char* format;
    bool century;
    // The first year of the hundred that two-digit years fall into. With 1990, "90" is 1990 and
    // "89" is 2089. The rows with a four-digit year are not moved by it.
    int epoch;
    const char* picture;
    const char* mask;
    const char* buffer;
    bool bad;
    // A row with y at 0 expects the empty date, and its m and d are not read. Bad rows need the
    // zeros too, because parse() turns an impossible date into the empty one.
    int y, m, d;  // the parsed date when not bad; 0 for the empty date
};

// An empty result has two causes that parse() alone cannot tell apart: a blank buffer, which is a
// valid way to clear a date, and an impossible or partly typed one. Only badDate() separates them,
// so each row checks both calls.
TEST_F(GetMaskTest, DatesFollowTheThreadsFormat) {
    const DateCase cases[] = {
        {"valid", "mm/dd/yyyy", true, 1900, "", "99/99/9999", "03/15/2024", false, 2024, 3, 15},
        {"leap day", "mm/dd/yyyy", true, 1900, "", "99/99/9999", "02/29/2024", false, 2024, 2, 29},
        {"no leap day", "mm/dd/yyyy", true, 1900, "", "99/99/9999", "02/29/2023", true, 0, 0, 0},
        {"impossible day", "mm/dd/yyyy", true, 1900, "", "99/99/9999", "02/30/2024", true, 0, 0, 0},
        {"month 13", "mm/dd/yyyy", true, 1900, "", "99/99/9999", "13/01/2024", true, 0, 0, 0},
        {"day 0", "mm/dd/yyyy", true, 1900, "", "99/99/9999", "01/00/2024", true, 0, 0, 0},
        {"blank day", "mm/dd/yyyy", true, 1900, "", "99/99/9999", "12/  /2024", true, 0, 0, 0},
        {"blank", "mm/dd/yyyy", true, 1900, "", "99/99/9999", "  /  /    ", false, 0, 0, 0},
        {"one digit parts", "mm/dd/yyyy", true, 1900, "", "99/99/9999", " 3/ 5/2024", false, 2024, 3, 5},
        {"day first", "dd.mm.yyyy", true, 1900, "", "99.99.9999", "31.04.2024", true, 0, 0, 0},
        {"day first valid", "dd.mm.yyyy", true, 1900, "", "99.99.9999", "30.04.2024", false, 2024, 4, 30},
        {"year first", "yyyy-mm-dd", true, 1900, "", "9999-99-99", "2024-12-31", false, 2024, 12, 31},
        {"no separator", "yyyymmdd", true, 1900, "", "99999999", "20240102", false, 2024, 1, 2},
        {"century off", "mm/dd/yyyy", false, 1900, "", "99/99/99", "03/15/24", false, 1924, 3, 15},
        {"epoch 1990, 89", "mm/dd/yyyy", false, 1990, "", "99/99/99", "02/28/89", false, 2089, 2, 28},
        {"epoch 1990, 90", "mm/dd/yyyy", false, 1990, "", "99/99/99", "02/28/90", false, 1990, 2, 28},
        {"epoch picks the leap year", "mm/dd/yyyy", false, 1990, "", "99/99/99", "02/29/88", false, 2088, 2,
         29},
        {"epoch year not leap", "mm/dd/yyyy", false, 1990, "", "99/99/99", "02/29/89", true, 0, 0, 0},
        {"@E reads day first", "mm/dd/yyyy", true, 1900, "@E", "99/99/9999", "31/12/2024", false, 2024, 12,
         31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set(SET_DATEFORMAT, c.format);
        set(SET_CENTURY, c.century);
        set(SET_EPOCH, c.epoch);
        // Built after the settings above, since its shape follows from them: with the century off,
        // "mm/dd/yyyy" gives "99/99/99".
        const GetMask m(GetPicture(c.picture), Value(Date{}));
        EXPECT_EQ(m.mask(), c.mask);
        EXPECT_EQ(m.badDate(c.buffer), c.bad);
        const Value v = m.parse(c.buffer, Value(Date{}));
        // Both branches below read v.date(), so a value of another type has to end the test first.
        ASSERT_TRUE(v.isDate());
        if (c.y == 0)
            EXPECT_TRUE(v.date().empty());
        else {
            EXPECT_EQ(v.date(), makeDate(c.y, c.m, c.d));
            // A buffer with a blank does not come back as typed: " 3/ 5/2024" parses, but format()
            // writes the parts with leading zeros. Only fully typed buffers are compared.
            if (std::string(c.buffer).find(' ') == std::string::npos) {
                EXPECT_EQ(m.format(v), c.buffer);
            }
        }
    }
}

// The type of the value decides, not the look of the mask: a text under @D has a date mask, but
// remains text, so month 13 is no error there.
TEST_F(GetMaskTest, BadDateIsFalseForOtherTypes) {
    EXPECT_FALSE(GetMask(GetPicture("@D"), "13/45/2024").badDate("13/45/2024"));
    EXPECT_FALSE(GetMask(GetPicture(""), 1.0).badDate("**"));
}

// The mask is "(999) 999-9999", 14 places long. The digits sit at 2 to 4, 7 to 9 and 11 to 14, so
// the first editable place is 2, and 5 is the closing bracket.
TEST_F(GetMaskTest, EditPositions) {
    const GetMask m(GetPicture("@R (999) 999-9999"), "1234567890");
    EXPECT_EQ(m.firstEditable(), 2);
    EXPECT_EQ(m.lastEditable(), 14);
    EXPECT_FALSE(m.editable(5));
    EXPECT_TRUE(m.editable(7));
    EXPECT_EQ(m.accept(5, '1'), std::nullopt);
    EXPECT_EQ(m.accept(7, 'a'), std::nullopt);
    EXPECT_EQ(m.accept(7, '8'), '8');
    // Positions outside 1 to 14 are refused like a literal, so a caller may ask with a cursor that
    // stands past the end.
    EXPECT_EQ(m.accept(0, '8'), std::nullopt);
    EXPECT_EQ(m.accept(99, '8'), std::nullopt);
}

}  // namespace
}  // namespace xpp
