/*
 * Switches controls off and on through their dialog, finding them by the number set as their name.
 * The calls return the control they found, so the tests can compare it with the one they made.
 */
#include "app/common/window_utils.h"

#include <gtest/gtest.h>

#include "platform/gui/xbp_push_button.h"
#include "platform/sys/error.h"
#include "support/counted_breaks.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

using namespace xpp;
using xpp::test::DialogScope;

TEST(WindowUtils, DisableAndEnableTheChildWithTheNameId) {
    DialogScope dlg;
    auto named = xpp::test::make<XbpPushButton>(dlg.area(), {10, 10}, {80, 24},
                                                [](XbpPushButton& b) { b.setName(Value(1)); });
    auto other = xpp::test::make<XbpPushButton>(dlg.area(), {10, 50}, {80, 24},
                                                [](XbpPushButton& b) { b.setName(Value(2)); });
    ASSERT_TRUE(named->isEnabled());

    // The second button is there to show that only the control with the matching number changes.
    EXPECT_EQ(zy::DisableXbp(dlg.dlg, 1), named);
    EXPECT_FALSE(named->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_EQ(zy::EnableXbp(dlg.dlg, 1), named);
    EXPECT_TRUE(named->isEnabled());

    // An unknown number gives a null pointer and leaves both buttons as they were.
    EXPECT_EQ(zy::DisableXbp(dlg.dlg, 99), nullptr);
    EXPECT_EQ(zy::EnableXbp(dlg.dlg, 99), nullptr);
    EXPECT_TRUE(named->isEnabled());
    EXPECT_TRUE(other->isEnabled());
}

TEST(WindowUtils, MissingWindowRaisesARunTimeError) {
    // The handler must exist before the call to count the error that ends in the BreakException.
    zytest::CountedBreaks handler;
    EXPECT_THROW(zy::DisableXbp(nullptr, 1), BreakException);
    EXPECT_EQ(handler.errors, 1);
}
