/*
 * Checks that setAppFocus and setAppWindow return the current value when called without an
 * argument and the previous one when given a new one. Focus changes are awaited through the event
 * pump before they are queried.
 */
#include "platform/gui/app_focus.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/gui/xbp_sle.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

TEST(AppFocus, SetAppFocusMovesTheFocusAndReportsThePreviousControl) {
    DialogScope d;
    clearAppEvents();
    auto first = make<XbpSle>(d.area(), {10, 100}, {100, 22});
    auto second = make<XbpSle>(d.area(), {10, 50}, {100, 22});
    setAppFocus(first);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return first->hasInputFocus(); }));
    EXPECT_EQ(setAppFocus(), first);
    EXPECT_EQ(setAppFocus(second), first);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return second->hasInputFocus(); }));
    EXPECT_EQ(setAppFocus(), second);
    EXPECT_EQ(setAppFocus(nullptr), second) << "NIL is accepted and changes nothing";
    EXPECT_TRUE(second->hasInputFocus());
}

TEST(AppFocus, AppWindowBelongsToTheCallingThread) {
    DialogScope d;
    XbpWindowRef before = setAppWindow(d.dlg);
    EXPECT_EQ(setAppWindow(), d.dlg);
    // Starts as the dialog, so the nullptr checked below can come only from the other thread's
    // query.
    XbpWindowRef seenElsewhere = d.dlg;
    std::thread other([&] { seenElsewhere = setAppWindow(); });
    other.join();
    EXPECT_EQ(seenElsewhere, nullptr);
    // Restores the window found at the start, so this thread does not keep the dialog as its
    // application window.
    EXPECT_EQ(setAppWindow(before), d.dlg);
}

}  // namespace
}  // namespace xpp
