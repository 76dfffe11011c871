/*
 * Checks the locale items that setLocale returns as text. Some are constant, while the date items
 * are worked out from the thread's date format and century flag, so the settings are stored before
 * each query and reset around each test.
 */
#include "platform/value/locale.h"

#include <gtest/gtest.h>

#include "platform/value/date.h"
#include "platform/value/settings.h"

using namespace xpp;

namespace {

class Locale : public ::testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }
};

}  // namespace

TEST_F(Locale, FixedItems) {
    EXPECT_EQ(setLocale(NLS_SDECIMAL), ".");
    EXPECT_EQ(setLocale(NLS_STHOUSAND), ",");
    EXPECT_EQ(setLocale(NLS_SCURRENCY), "$");
    EXPECT_EQ(setLocale(NLS_STRUE), "T");
    EXPECT_EQ(setLocale(NLS_SFALSE), "F");
    // An unknown item number gives empty text.
    EXPECT_EQ(setLocale(99), "");
}

// The order item is "0" for month first, "1" for day first and "2" for year first. The century
// item is "1" only when the format has yyyy and the century setting is on.
TEST_F(Locale, DateItemsFollowTheThreadsFormat) {
    struct Case {
        const char* fmt;
        bool century;
        const char* sep;
        const char* order;
        const char* fourDigits;
        const char* sample;  // DTOC agrees with the items
    } cases[] = {
        {"mm/dd/yyyy", true, "/", "0", "1", "03/05/2024"}, {"mm/dd/yyyy", false, "/", "0", "0", "03/05/24"},
        {"mm/dd/yy", true, "/", "0", "0", "03/05/24"},     {"dd.mm.yyyy", true, ".", "1", "1", "05.03.2024"},
        {"dd-mm-yy", true, "-", "1", "0", "05-03-24"},     {"yyyy/mm/dd", true, "/", "2", "1", "2024/03/05"},
        {"yy.mm.dd", true, ".", "2", "0", "24.03.05"},
    };
    for (const auto& c : cases) {
        storeSetting(SET_DATEFORMAT, Value(c.fmt));
        storeSetting(SET_CENTURY, Value(c.century));
        EXPECT_EQ(setLocale(NLS_SDATE), c.sep) << c.fmt;
        EXPECT_EQ(setLocale(NLS_IDATE), c.order) << c.fmt;
        EXPECT_EQ(setLocale(NLS_ICENTURY), c.fourDigits) << c.fmt << " century " << c.century;
        // Ties the items to real output, so that setLocale and dtoc cannot drift apart in how they
        // read the same format.
        EXPECT_EQ(dtoc(makeDate(2024, 3, 5)), c.sample) << c.fmt;
    }
}
