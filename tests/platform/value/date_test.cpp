/*
 * Checks the conversions between calendar dates, day numbers and text, and how the thread's
 * settings steer them. Most tests run a table of cases through the functions and compare the
 * results with fixed values. The date format, century flag and epoch are state shared by all code
 * on a thread: useFormat writes them and dtoc, ctod and dateLayout read them, so it has to run
 * before those calls. The fixture puts the settings back around each test, which keeps the tests
 * independent of their order.
 */
#include "platform/value/date.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/value/settings.h"

using namespace xpp;

namespace {

// Resets on both sides: SetUp gives a test the defaults whatever ran before it on this thread, and
// TearDown, which also runs after a failed assertion, keeps a changed format from reaching later
// tests.
class Dates : public ::testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }
};

// Writes all three settings on each call, so a case cannot inherit the century flag or epoch of
// the case before it.
void useFormat(const char* fmt, bool century = true, int epoch = 1900) {
    storeSetting(SET_DATEFORMAT, Value(fmt));
    storeSetting(SET_CENTURY, Value(century));
    storeSetting(SET_EPOCH, Value(epoch));
}

}  // namespace

// The number for 1 January of year 1 follows Gregorian rules carried back before October 1582.
// Changing to the Julian calendar for early dates would give 1721424 there and fail.
TEST_F(Dates, JulianDayNumbersRoundTrip) {
    struct Case {
        int y, m, d;
        int jd;
    } cases[] = {
        {1, 1, 1, 1721426},    {1582, 10, 15, 2299161}, {1900, 1, 1, 2415021},  {1970, 1, 1, 2440588},
        {2000, 1, 1, 2451545}, {2024, 2, 29, 2460370},  {2024, 3, 15, 2460385}, {9999, 12, 31, 5373484},
    };
    for (const auto& c : cases) {
        const Date d = makeDate(c.y, c.m, c.d);
        EXPECT_EQ(d.jd, c.jd) << c.y << "-" << c.m << "-" << c.d;
        int y, m, dd;
        splitDate(d, y, m, dd);
        // Packs the three parts into one number to compare them at once: 2024, 3, 15 becomes
        // 20240315.
        EXPECT_EQ(y * 10000 + m * 100 + dd, c.y * 10000 + c.m * 100 + c.d);
        EXPECT_EQ(year(d), c.y);
        EXPECT_EQ(month(d), c.m);
        EXPECT_EQ(day(d), c.d);
    }
}

// A day out of range is not carried into the next month: 31 April 2024 gives the empty date, not 1
// May. Years run from 1 to 9999. 1900 has no 29 February because it divides by 100 but not by 400,
// while 2000 has one. validDate and makeDate must agree on each case.
TEST_F(Dates, DaysThatDoNotExistGiveTheEmptyDate) {
    struct Case {
        int y, m, d;
        bool valid;
    } cases[] = {
        {2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2024, 4, 31, false}, {2024, 13, 1, false}, {2024, 0, 1, false},  {2024, 1, 0, false},
        {0, 1, 1, false},     {10000, 1, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validDate(c.y, c.m, c.d), c.valid) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(makeDate(c.y, c.m, c.d).empty(), !c.valid);
    }
}

// Neither function is given a format here; the layout is year, month, day in eight digits. The
// empty date becomes eight blanks, so the width stays the same. stod looks at the first eight
// characters only and does not skip a leading blank: " 20240305" is read as " 2024030" and fails.
TEST_F(Dates, DtosAndStod) {
    EXPECT_EQ(dtos(makeDate(2024, 3, 5)), "20240305");
    EXPECT_EQ(dtos(Date{}), "        ");
    struct Case {
        const char* text;
        Date date;  // empty: no date
    };
    const Case cases[] = {
        {"20240305", makeDate(2024, 3, 5)},
        {"20240229 ", makeDate(2024, 2, 29)},  // the first eight characters of a longer text
        {"202402291", makeDate(2024, 2, 29)},
        {"20240305  trailing", makeDate(2024, 3, 5)},
        {"        ", Date{}},
        {"", Date{}},
        {"2024030", Date{}},
        {"20240230", Date{}},
        {"2024O305", Date{}},
        {"20240230 ", Date{}},  // a bad date in the first eight stays empty
        {" 20240305", Date{}},
    };
    for (const Case& c : cases) EXPECT_EQ(stod(c.text), c.date) << '"' << c.text << '"';
}

// The century flag can only shorten the year: switched off it turns yyyy into two digits, but
// switched on it does not widen yy. An empty date keeps the separators and has blanks for digits,
// so it is as wide as a real date in the same format.
TEST_F(Dates, DtocFollowsFormatAndCentury) {
    const Date d = makeDate(2024, 3, 5);
    struct Case {
        const char* fmt;
        bool century;
        const char* text;
        const char* empty;
    } cases[] = {
        {"mm/dd/yyyy", true, "03/05/2024", "  /  /    "}, {"mm/dd/yyyy", false, "03/05/24", "  /  /  "},
        {"mm/dd/yy", true, "03/05/24", "  /  /  "},       {"mm/dd/yy", false, "03/05/24", "  /  /  "},
        {"dd.mm.yyyy", true, "05.03.2024", "  .  .    "}, {"dd.mm.yy", true, "05.03.24", "  .  .  "},
        {"yyyy/mm/dd", true, "2024/03/05", "    /  /  "}, {"yyyy/mm/dd", false, "24/03/05", "  /  /  "},
        {"DD-MM-YYYY", true, "05-03-2024", "  -  -    "}, {"yyyymmdd", true, "20240305", "        "},
    };
    for (const auto& c : cases) {
        useFormat(c.fmt, c.century);
        EXPECT_EQ(dtoc(d), c.text) << c.fmt << " century " << c.century;
        EXPECT_EQ(dtoc(Date{}), c.empty) << c.fmt;
    }
    // The loop leaves its last format set, so the format is chosen anew here. A year below 1000 is
    // filled with zeros to four digits.
    useFormat("mm/dd/yyyy");
    EXPECT_EQ(dtoc(makeDate(987, 1, 2)), "01/02/0987");
}

// The format decides which group is the month, the day and the year. With epoch 1990 the window is
// 1990 to 2089, so "90" gives 1990 and "89" gives 2089. A group that is missing, blank, too long
// or one too many makes the whole text the empty date.
TEST_F(Dates, CtodReadsBothOrdersEpochAndCentury) {
    struct Case {
        const char* fmt;
        bool century;
        int epoch;
        const char* text;
        int y, m, d;  // 0 = the empty date
    } cases[] = {
        {"mm/dd/yyyy", true, 1900, "03/05/2024", 2024, 3, 5},
        {"mm/dd/yyyy", true, 1900, " 3/ 5/2024", 2024, 3, 5},
        {"mm/dd/yyyy", true, 1900, "3/5/2024", 2024, 3, 5},
        {"dd.mm.yyyy", true, 1900, "05.03.2024", 2024, 3, 5},
        {"dd/mm/yyyy", true, 1900, "05/03/2024", 2024, 3, 5},
        {"yyyy/mm/dd", true, 1900, "2024/03/05", 2024, 3, 5},
        {"yyyymmdd", true, 1900, "20240305", 2024, 3, 5},
        // Two-digit years lie in the hundred years from the epoch.
        {"mm/dd/yy", false, 1900, "03/05/24", 1924, 3, 5},
        {"mm/dd/yy", false, 1990, "03/05/24", 2024, 3, 5},
        {"mm/dd/yy", false, 1990, "03/05/90", 1990, 3, 5},
        {"mm/dd/yy", false, 1990, "03/05/89", 2089, 3, 5},
        {"mm/dd/yyyy", true, 1990, "03/05/24", 2024, 3, 5},
        {"mm/dd/yyyy", false, 1950, "03/05/49", 2049, 3, 5},
        {"dd.mm.yy", false, 1990, "31.12.99", 1999, 12, 31},
        {"mm/dd/yy", false, 1900, "03/05/2024", 2024, 3, 5},  // four digits are the year itself
        // Text that is no date.
        {"mm/dd/yyyy", true, 1900, "  /  /    ", 0, 0, 0},
        {"mm/dd/yyyy", true, 1900, "", 0, 0, 0},
        {"mm/dd/yyyy", true, 1900, "02/30/2024", 0, 0, 0},
        {"mm/dd/yyyy", true, 1900, "13/01/2024", 0, 0, 0},
        {"mm/dd/yyyy", true, 1900, "03/05", 0, 0, 0},
        {"mm/dd/yyyy", true, 1900, "03/  /2024", 0, 0, 0},
        {"mm/dd/yyyy", true, 1900, "ab/cd/2024", 0, 0, 0},
        {"mm/dd/yyyy", true, 1900, "03/05/2024x", 0, 0, 0},
        {"mm/dd/yyyy", true, 1900, "1/2/3/4", 0, 0, 0},
        {"mm/dd/yyyy", true, 1900, "03/05/20245", 0, 0, 0},
        {"dd.mm.yyyy", true, 1900, "03/15/2024", 0, 0, 0},  // month 15 in day-first order
        {"yyyymmdd", true, 1900, "2024035", 0, 0, 0},
    };
    for (const auto& c : cases) {
        useFormat(c.fmt, c.century, c.epoch);
        const Date got = ctod(c.text);
        // Year 0 can serve as the mark for "no date" because makeDate accepts no such year.
        const Date want = c.y ? makeDate(c.y, c.m, c.d) : Date{};
        EXPECT_EQ(got.jd, want.jd) << c.fmt << " epoch " << c.epoch << " \"" << c.text << "\"";
    }
}

TEST_F(Dates, DtocAndCtodRoundTripUnderEachFormat) {
    // The day is above 12, so swapping day and month on the way back would give month 31 and an
    // empty date instead of passing unnoticed.
    const Date d = makeDate(1999, 12, 31);
    for (const char* fmt : {"mm/dd/yyyy", "dd.mm.yyyy", "yyyy/mm/dd", "mm/dd/yy", "dd/mm/yy"}) {
        // Two-digit years lose the century in dtoc, and the epoch must restore it: from 1990 on,
        // "99" is 1999, while an epoch of 2000 would give 2099.
        useFormat(fmt, true, 1990);
        EXPECT_EQ(ctod(dtoc(d)), d) << fmt;
        useFormat(fmt, false, 1990);
        EXPECT_EQ(ctod(dtoc(d)), d) << fmt << " century off";
    }
}

// The century member is true only if the format has yyyy and the setting is on; either one alone
// gives two digits. A format without separators has an empty separator.
TEST_F(Dates, LayoutOfTheThreadsFormat) {
    struct Case {
        const char* fmt;
        bool century;
        const char* order;
        const char* sep;
        bool fourDigits;
    } cases[] = {
        {"mm/dd/yyyy", true, "MDY", "/", true}, {"mm/dd/yyyy", false, "MDY", "/", false},
        {"dd.mm.yy", true, "DMY", ".", false},  {"yyyy-mm-dd", true, "YMD", "-", true},
        {"yyyymmdd", true, "YMD", "", true},
    };
    for (const auto& c : cases) {
        useFormat(c.fmt, c.century);
        const DateLayout l = dateLayout();
        // The length is passed so that the comparison does not depend on a terminating zero after
        // the three letters.
        EXPECT_EQ(std::string(l.order, 3), c.order) << c.fmt;
        EXPECT_EQ(l.separator, c.sep) << c.fmt;
        EXPECT_EQ(l.century, c.fourDigits) << c.fmt << " " << c.century;
    }
}

// Weekdays count from Sunday as 1 to Saturday as 7, which leaves 0 for the empty date; its names
// are empty text.
TEST_F(Dates, WeekdayAndNames) {
    struct Case {
        Date d;
        int dow;
        const char* cdow;
        const char* cmonth;
    } cases[] = {
        {makeDate(1970, 1, 1), 5, "Thursday", "January"},
        {makeDate(2024, 3, 17), 1, "Sunday", "March"},
        {makeDate(2024, 3, 16), 7, "Saturday", "March"},
        {makeDate(2000, 12, 25), 2, "Monday", "December"},
        {Date{}, 0, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dow(c.d), c.dow);
        EXPECT_EQ(cdow(c.d), c.cdow);
        EXPECT_EQ(cmonth(c.d), c.cmonth);
    }
    EXPECT_EQ(year(Date{}), 0);
    EXPECT_EQ(month(Date{}), 0);
    EXPECT_EQ(day(Date{}), 0);
}

TEST_F(Dates, ClockValuesAreWellFormed) {
    EXPECT_FALSE(today().empty());
    EXPECT_GE(year(today()), 2000);
    const std::string t = timeText();
    // Stops the test on a wrong length, so the index accesses below stay inside the text.
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(t[5], ':');
    const double s = seconds();
    EXPECT_GE(s, 0.0);
    EXPECT_LT(s, 86401.0);
}

TEST_F(Dates, FormatIsPerThread) {
    useFormat("dd.mm.yyyy");
    std::string other;
    // The join ends the thread's write to the captured string before it is read below.
    std::thread([&] { other = dtoc(makeDate(2024, 3, 5)); }).join();
    EXPECT_EQ(other, "03/05/2024");  // a new thread starts from the default format
    EXPECT_EQ(dtoc(makeDate(2024, 3, 5)), "05.03.2024");
}
