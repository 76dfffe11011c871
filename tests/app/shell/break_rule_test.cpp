// A break (the user cancelling the recovery of a run-time error) ends the action it was raised in: the main
// loop, a window's control, a menu item and a modal dialog's button each go on afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/shell/main_procedure.h"
#include "main_window_fixture.h"
#include "platform/gui/create_control.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_menu.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/error.h"
#include "platform/sys/events.h"
#include "platform/sys/thread_id.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

using xpp::test::GuiDriver;

namespace {

// An event target of this thread: its first event breaks, its second ends the process with code 0.
struct BreakThenEnd : xpp::EventTarget {
    int events = 0;
    std::string className() const override { return "BreakThenEnd"; }
    int ownerThread() const override { return xpp::threadId(); }
    void handleEvent(int, const xpp::Value&, const xpp::Value&) override {
        if (++events == 1) xpp::breakWith();
        std::_Exit(0);
    }
};

ZY_CHILD_SCENARIO(MainLoopAfterABreak) {
    auto target = std::make_shared<BreakThenEnd>();
    xpp::postAppEvent(xpp::EVENT_USER, {}, {}, target);
    xpp::postAppEvent(xpp::EVENT_USER, {}, {}, target);
    zy::MainLoop();
}

TEST(BreakRule, TheMainLoopGoesOnAfterABreakInAnEvent) {
    zytest::TempDir dir;
    EXPECT_EQ(zytest::runChild("MainLoopAfterABreak", dir.path().string()), 0)
        << zytest::readBytes(dir.file("child.err"));
}

TEST(BreakRule, AControlsActionOrAMenuItemThatBreaksEndsItselfAndTheWindowGoesOn) {
    zytest::TempDir dir;
    zy::shelltest::MainWindow window(dir.path().string());
    int runs = 0;
    auto menu = std::make_shared<xpp::XbpMenu>(window.main->menuBar());
    menu->title = "~Breaks";
    menu->create();
    menu->addItem(xpp::MenuItem("~Now", xpp::typed([&runs](xpp::XbpPartHandler&) {
                                    ++runs;
                                    xpp::breakWith();
                                })));
    window.main->menuBar()->addItem(xpp::MenuItem(menu));
    auto button = xpp::createControl<xpp::XbpPushButton>(window.main->drawingArea(), {4, 4}, {60, 24},
                                                         [](xpp::XbpPushButton& b) { b.caption = "Break"; });
    xpp::on(button, &xpp::XbpPushButton::activate, [&runs](xpp::XbpPushButton&) {
        ++runs;
        xpp::breakWith();
    });

    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(GuiDriver::pickMenu(*window.main, "~Breaks/~Now")) << round;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return runs == 2 * round - 1; })) << round;
        ASSERT_TRUE(GuiDriver::click(*button)) << round;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return runs == 2 * round; })) << round;
        EXPECT_EQ(window.main->status(), xpp::XBP_STAT_CREATE) << round;
    }
}

}  // namespace
