/*
 * Checks that the measured length depends on the number of characters and not on their widths, and
 * that measuring needs an application window.
 */
#include "app/common/string_length.h"

#include <gtest/gtest.h>

#include "platform/gui/app_focus.h"
#include "support/gui_fixtures.h"
#include "support/gui_kit.h"

using xpp::test::DialogScope;

using xpp::test::AppWindowScope;

TEST(StringLength, MeasuresTheLengthNotTheLetters) {
    DialogScope dlg;
    AppWindowScope app(dlg.dlg);

    auto narrow = zy::StringLength("iii");
    auto wide = zy::StringLength("WWW");
    auto six = zy::StringLength("abcdef");
    ASSERT_TRUE(narrow && wide && six);
    EXPECT_GT(*narrow, 0);
    EXPECT_EQ(*narrow, *wide);
    EXPECT_GT(*six, *narrow);
    // An empty text still has a length, 0, which differs from the missing value given without a
    // window.
    EXPECT_EQ(zy::StringLength(""), 0L);
}

TEST(StringLength, WithoutAnApplicationWindowGivesNothing) {
    AppWindowScope app(nullptr);
    EXPECT_FALSE(zy::StringLength("abc").has_value());
}
