// The text forms a browse column edits date-times, doubles and varchars in: what a cell shows, what a typed
// text stores, and the texts refused, under every date format and desktop locale.
#include "app/common/field_form.h"

#include <gtest/gtest.h>

#include "platform/sys/settings.h"
#include "platform/value/date.h"
#include "support/desktop_locale.h"

namespace {

using xpp::Value;

TEST(FieldFormTest, DateTimesAreReadUnderTheDateFormatWithAnOptionalClock) {
    xpp::resetSettings();
    const std::int32_t day = xpp::makeDate(2024, 3, 16).jd;
    const struct {
        const char* format;
        std::string text;
        std::optional<xpp::DateTime> want;
    } cases[] = {
        {"mm/dd/yyyy", "03/16/2024 08:30:05", xpp::DateTime{day, 30605000}},
        {"mm/dd/yyyy", " 03/16/2024   08:30 ", xpp::DateTime{day, 30600000}},
        {"mm/dd/yyyy", "03/16/2024", xpp::DateTime{day, 0}},
        {"dd.mm.yyyy", "16.03.2024 23:59:59", xpp::DateTime{day, 86399000}},
        {"yyyy-mm-dd", "2024-03-16 00:00", xpp::DateTime{day, 0}},
        {"mm/dd/yyyy", "  /  /            :  :  ", xpp::DateTime{}},  // a blank cell: the empty date-time
        {"mm/dd/yyyy", "", xpp::DateTime{}},
        {"mm/dd/yyyy", "13/45/2024 10:00", std::nullopt},
        {"mm/dd/yyyy", "03/16/2024 24:00", std::nullopt},
        {"mm/dd/yyyy", "03/16/2024 10:60", std::nullopt},
        {"mm/dd/yyyy", "03/16/2024 10", std::nullopt},
        {"mm/dd/yyyy", "03/16/2024 10:00:00:00", std::nullopt},
        {"mm/dd/yyyy", "03/16/2024 noon", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.text + "\"");
        xpp::set(xpp::SET_DATEFORMAT, Value(c.format));
        EXPECT_EQ(zy::DateTimeFromText(c.text), c.want);
    }
    xpp::resetSettings();
}

TEST(FieldFormTest, NumbersAreReadWithAPointUnderEveryLocaleAndNothingElseIsANumber) {
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        zytest::DesktopLocale desktop(locale);
        const struct {
            const char* text;
            std::optional<double> want;
        } cases[] = {
            {"2.75", 2.75},         {" -0.125 ", -0.125},    {"+3", 3.0},
            {"1.5e-7", 1.5e-7},     {"-1E10", -1e10},        {"3.14159265358979", 3.14159265358979},
            {"2,75", std::nullopt}, {"1.2.3", std::nullopt}, {"inf", std::nullopt},
            {"nan", std::nullopt},  {"1e999", std::nullopt}, {"0x1p3", std::nullopt},
            {"12a", std::nullopt},  {"", std::nullopt},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(zy::NumberFromText(c.text), c.want);
        }
    }
}

TEST(FieldFormTest, ACellShowsWhatItStoresAndStoresWhatItShows) {
    xpp::resetSettings();
    std::string why;
    // A double shows all its digits and reads back as itself; padding is no part of it.
    for (double v : {3.14159265358979, 0.1 + 0.2, -1e10, 1.5e-300, 0.0}) {
        const Value shown = zy::ShownInForm(zy::FieldForm::NumberText, Value(v), 24);
        EXPECT_EQ(shown.str().size(), 24u);
        const auto stored = zy::StoredFromForm(zy::FieldForm::NumberText, shown, why);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->num(), v);
    }
    // A date-time with its time.
    const xpp::DateTime t{xpp::makeDate(2024, 3, 15).jd, 49530000};
    const Value shown = zy::ShownInForm(zy::FieldForm::DateTimeText, Value(t));
    EXPECT_EQ(shown.str(), "03/15/2024 13:45:30");
    EXPECT_EQ(zy::StoredFromForm(zy::FieldForm::DateTimeText, shown, why)->dateTime(), t);
    // A varchar without the entry field's padding.
    EXPECT_EQ(zy::ShownInForm(zy::FieldForm::TrimmedText, Value("Ann"), 10).str(), "Ann       ");
    EXPECT_EQ(zy::StoredFromForm(zy::FieldForm::TrimmedText, Value("Ann       "), why)->str(), "Ann");
    // What no form takes says so.
    EXPECT_FALSE(zy::StoredFromForm(zy::FieldForm::NumberText, Value("1.2.3"), why));
    EXPECT_EQ(why, "\"1.2.3\" is no number");
    EXPECT_FALSE(zy::StoredFromForm(zy::FieldForm::DateTimeText, Value("31/12/2024"), why));
    EXPECT_EQ(why, "\"31/12/2024\" is no date and time (MM/DD/YYYY hh:mm:ss)");
}

}  // namespace
