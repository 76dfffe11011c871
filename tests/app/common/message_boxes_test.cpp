/*
 * Checks the text, title, buttons and icon of three message box helpers, and that the input focus
 * returns to the field that had it. Each test clears the driver's record of boxes and queues an
 * answer, then calls the helper and reads back what was shown. The order matters: the answer has
 * to be ready when the box opens, and clearing first makes a count of one mean the box of this
 * call.
 */
#include "app/common/message_boxes.h"

#include <gtest/gtest.h>

#include "platform/gui/app_focus.h"
#include "platform/gui/xbp_sle.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/gui_kit.h"

using namespace xpp;
using xpp::test::DialogScope;
using xpp::test::GuiDriver;

namespace {

// A window with an entry field that has the focus, as the thread's application window.
struct FocusedWindow {
    // Declared first because the field and the window scope are built from it. Destruction runs in
    // reverse, so both are let go before the dialog.
    DialogScope dlg;
    std::shared_ptr<XbpSle> sle = xpp::test::make<XbpSle>(dlg.area(), {10, 10}, {100, 22});
    xpp::test::AppWindowScope app{dlg.dlg};
    FocusedWindow() {
        GuiDriver::focus(*sle);
        GuiDriver::settle();
    }
};

}  // namespace

TEST(Errm, ShowsTheMessageWithOkAndGivesTheFocusBack) {
    FocusedWindow window;
    struct Case {
        std::optional<std::string> title;
        std::string shown;
    } cases[] = {{std::nullopt, "Error!"}, {std::string("Copy"), "Copy"}};
    for (const auto& c : cases) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        zy::Errm("Can't evaluate expression", c.title);
        const auto boxes = GuiDriver::messageBoxes();
        // Ends the test when the count is wrong, since boxes[0] does not exist in an empty list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Can't evaluate expression");
        EXPECT_EQ(boxes[0].title, c.shown);
        EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(boxes[0].icon, 2);  // exclamation
        // Without an argument the call serves as a query for the part that has the focus.
        EXPECT_EQ(setAppFocus(), window.sle);
    }
}

TEST(Inform, ShowsASuccessWithTheInformationIconAndGivesTheFocusBack) {
    FocusedWindow window;
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    zy::Inform("File created successfully", "Create");
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "File created successfully");
    EXPECT_EQ(boxes[0].title, "Create");
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(boxes[0].icon, 1);  // information
    EXPECT_TRUE(boxes[0].modal);
    EXPECT_EQ(setAppFocus(), window.sle);
}

TEST(YesNo, TrueOnlyForYes) {
    FocusedWindow window;
    struct Case {
        std::string answer;
        bool result;
    } cases[] = {{"Yes", true}, {"No", false}};
    for (const auto& c : cases) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox(c.answer);
        EXPECT_EQ(zy::YesNo("Delete this record", "Delete"), c.result);
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        // The helper adds the question mark; the text passed in has none.
        EXPECT_EQ(boxes[0].text, "Delete this record?");
        EXPECT_EQ(boxes[0].title, "Delete");
        EXPECT_EQ(boxes[0].buttons.size(), 2u);
        EXPECT_EQ(boxes[0].icon, 4);  // question
        EXPECT_EQ(setAppFocus(), window.sle);
    }
}
