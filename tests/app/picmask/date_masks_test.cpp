/*
 * Types keys into a masked field and compares the text, the caret and the refused keys, then runs
 * the date check on finished texts and compares its messages and result. The date format in force
 * decides the separator and the order of the parts, so each test sets it through DateFormat before
 * the field is made. SLEDate and SLEMonthYear act while the user types; SLEValidateDate judges the
 * whole text afterwards and reports through message boxes, which the tests answer in advance.
 */
#include "app/picmask/date_masks.h"

#include <gtest/gtest.h>

#include "mask_field.h"
#include "platform/gui/keys.h"
#include "platform/sys/settings.h"

namespace zy {
namespace {

using test::Keys;
using test::MaskField;
using test::RunTypingCases;
using xpp::test::GuiDriver;

// Sets the thread's date format (the locale's date items follow it) for the span of a test.
struct DateFormat {
    // The century switch is set after the format and defaults to on, so the cases for formats with
    // two-digit years in the validation table pass false.
    explicit DateFormat(const char* format, bool century = true) {
        xpp::set(xpp::SET_DATEFORMAT, format);
        xpp::set(xpp::SET_CENTURY, century ? "ON" : "OFF");
    }
    // Resets the settings instead of restoring saved ones, so two of these must not be nested: the
    // end of the inner one would also undo the outer.
    ~DateFormat() { xpp::resetSettings(); }
};

TEST(SLEDate, DigitsAndSeparatorsFallIntoPlace) {
    DateFormat f("dd/mm/yy");
    // The last two numbers are the caret, counted from 1, and 1 where the key was refused. Six
    // digits become eight characters, so the caret ends at 9. The separator comes with the digit
    // after it: "12" and then "3" gives "12/3". In the rows of length 8 the text already fills the
    // field, so a digit at the start replaces all of it.
    RunTypingCases(SLEDate, {
                                {"six digits", 32, "", 0, Keys("311299"), "31/12/99", 9, 0},
                                {"separators typed by hand", 32, "", 0, Keys("31/12/99"), "31/12/99", 9, 0},
                                {"a separator typed first is removed", 32, "", 0, Keys("/"), "", 1, 1},
                                {"a separator out of place is removed", 32, "", 0, Keys("1/"), "1", 2, 1},
                                {"a dash is removed", 32, "", 0, Keys("12-"), "12", 3, 1},
                                {"a digit at the third place follows an inserted separator", 32, "12", 0,
                                 Keys("3"), "12/3", 5, 0},
                                {"a full field: a digit at the start replaces it", 8, "31/12/99", 1,
                                 Keys("5"), "5", 2, 0},
                                {"a full field: a letter at the start changes nothing", 8, "31/12/99", 1,
                                 Keys("x"), "31/12/99", 1, 1},
                            });
}

TEST(SLEDate, TheSeparatorIsTheDateFormats) {
    DateFormat f("dd-mm-yyyy");
    // Eight digits and two dashes make ten characters, which puts the caret at 11. The slash is
    // refused even in the right place, because only the format's own separator counts.
    RunTypingCases(SLEDate,
                   {
                       {"dash separators are inserted", 32, "", 0, Keys("31121999"), "31-12-1999", 11, 0},
                       {"a slash is removed", 32, "", 0, Keys("31/"), "31", 3, 1},
                       {"a dash in place stays", 32, "", 0, Keys("31-"), "31-", 4, 0},
                   });
}

TEST(SLEMonthYear, OneSeparatorAfterTheMonth) {
    DateFormat f("mm/dd/yy");
    // The day part of the format plays no role: the third digit brings the one separator, and
    // "12/9/" loses its second slash, leaving the caret at 5.
    RunTypingCases(SLEMonthYear,
                   {
                       {"four digits", 32, "", 0, Keys("1299"), "12/99", 6, 0},
                       {"a separator after the month stays", 32, "", 0, Keys("12/99"), "12/99", 6, 0},
                       {"a second separator is removed", 32, "", 0, Keys("12/9/"), "12/9", 5, 1},
                   });
}

TEST(SLEValidateDate, NamesWhatIsWrongInTheOrderOfTheChecks) {
    struct Case {
        const char* format;
        bool century;
        const char* text;
        // The boxes expected, in the order they appear; the result is true just in the rows where
        // this is empty.
        std::vector<std::string> messages;
        bool result;
    };
    // Expected where month and day are each in range but the whole is no date, such as 30
    // February, 31 April or a year with a letter in it.
    const std::string unable = "Bad date format! Unable to parse.";
    const std::string missing = "Bad date format! Missing Delimiter.";
    // The parts are still judged when the separators are wrong: "13-01-99" reports the month first
    // and then the delimiter. A blank text passes. The same digits can pass or fail by format:
    // "12/31/99" is good as mm/dd/yy, but dd/mm/yy takes 31 as the month.
    const Case cases[] = {
        {"mm/dd/yy", false, "12/31/99", {}, true},
        {"mm/dd/yy", false, "        ", {}, true},
        {"mm/dd/yy", false, "02/30/99", {unable}, false},
        {"mm/dd/yy", false, "13/01/99", {"Bad date format! Month MM/DD/YY"}, false},
        {"mm/dd/yy",
         false,
         "13/45/99",
         {"Bad date format! Month MM/DD/YY", "Bad date format! Day MM/DD/YY"},
         false},
        {"mm/dd/yy", false, "00/12/99", {"Bad date format! Month MM/DD/YY"}, false},
        {"mm/dd/yy", false, "13-01-99", {"Bad date format! Month MM/DD/YY", missing}, false},
        {"dd/mm/yy", false, "31/12/99", {}, true},
        {"dd/mm/yy", false, "31-12-99", {missing}, false},
        {"dd/mm/yy", false, "12/31/99", {"Bad date format! Month DD/MM/YY"}, false},
        {"dd/mm/yy", false, "32/12/99", {"Bad date format! Day DD/MM/YY"}, false},
        {"dd/mm/yy", false, "31/04/99", {unable}, false},
        {"yy/mm/dd", false, "99/12/31", {}, true},
        {"yy/mm/dd", false, "99/13/31", {"Bad date format! Month YY/MM/DD"}, false},
        {"yyyy/mm/dd", true, "1999/12/31", {}, true},
        {"yyyy/mm/dd", true, "1999/12/00", {"Bad date format! Day YYYY/MM/DD"}, false},
        {"yyyy/mm/dd", true, "1999-12-31", {missing}, false},
        {"mm/dd/yyyy", true, "12/31/1999", {}, true},
        {"mm/dd/yyyy", true, "12/31/19x9", {unable}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.text);
        // Comes before the field, and ends with each round, so no row inherits the format of the
        // one before.
        DateFormat f(c.format, c.century);
        MaskField m(SLEDate);
        m.start(c.text);
        GuiDriver::clearMessageBoxes();
        // More answers than the two boxes a row expects at most, so a surplus box is answered too
        // and then shows up in the comparison of the texts.
        for (int i = 0; i < 4; ++i) GuiDriver::answerNextMessageBox("OK");
        EXPECT_EQ(SLEValidateDate(*m.field), c.result);
        std::vector<std::string> texts;
        for (const auto& box : GuiDriver::messageBoxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, c.messages);
        // The check only reports; it leaves even a wrong text as the user typed it.
        EXPECT_EQ(m.text(), c.text);
        GuiDriver::clearMessageBoxes();
    }
}

TEST(SLEValidateDate, ABadMonthOrDayGivesTheFieldTheFocusBack) {
    DateFormat f("mm/dd/yy", false);
    MaskField m(SLEDate);
    m.start("13/01/99");
    // The focus is moved to the next field first; otherwise finding it on the date field would
    // prove nothing.
    ASSERT_TRUE(GuiDriver::focus(*m.after));
    GuiDriver::settle();
    GuiDriver::clearMessageBoxes();
    for (int i = 0; i < 4; ++i) GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(SLEValidateDate(*m.field));
    // Waits for the focus, since it may arrive only once further events have been handled.
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return m.field->hasInputFocus(); }));
    GuiDriver::clearMessageBoxes();
}

}  // namespace
}  // namespace zy
