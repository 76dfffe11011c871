// The project picker and the new-project window of IDE mode under a window manager, opened from the project
// menu as a user opens them; screenshots for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/common/area_scope.h"
#include "app/project/catalogue/project_wnd.h"
#include "app/project/workspace/project_picker.h"
#include "framed_window.h"
#include "platform/value/date.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "tests/app/project/workspace/scan_fixture.h"

using xpp::test::GuiDriver;

namespace {

// Both tests run against a real desktop session on top of the base fixture's catalogue; the
// helpers add catalogue rows and ask the window manager about a frame.
class DesktopProjectPicker : public zy::scantest::ScanTest {
  protected:
    void SetUp() override {
        // Comes before the base set-up, so that windows opened from there on belong to this
        // desktop.
        zytest::DesktopSession::start();
        ScanTest::SetUp();
    }
    // Adds one project row. The ids passed in are right-aligned to ten characters, nine blanks and
    // a digit for "1"; every row shares the fixture's work folder.
    void AddNamed(const std::string& name, const std::string& id) {
        zy::AreaScope project("PROJECT");
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value(id));
        Put("NAME", xpp::Value(name));
        Put("WORKDIR", xpp::Value(work.string()));
        // The appended record is still locked here: its fields are written out first, then the
        // lock goes, so the picker finds a finished row.
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    // Reads the actions the window manager itself publishes for the frame, so the check covers
    // what the user is offered and not merely what the dialog asked for.
    static void ExpectNoMaximise(const xpp::XbpDialog& w, const std::string& png) {
        const zytest::Framed f = zytest::framedWindow(w);
        const auto actions = zytest::DesktopSession::start().atomNames(f.window, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MAXIMIZE_HORZ"), 0) << png;
    }
};

}  // namespace

TEST_F(DesktopProjectPicker, TheLoadPickerShowsItsListWhole) {
    AddNamed("Stock", "         1");
    AddNamed("Ledger", "         2");
    AddNamed("payroll", "         3");
    auto w = std::dynamic_pointer_cast<zy::SelectProject>(
        xpp::test::openByMenu(Main(), "P~roject/~Load Project", "SelectProject"));
    ASSERT_TRUE(w);
    xpp::test::Closing closing{w};
    ASSERT_TRUE(GuiDriver::markListItems(*w->ListP, {2}));
    // Lets the marked row be painted before the screenshot is taken.
    GuiDriver::settle();
    zytest::expectShownAsLaidOut(*w, {342, 391}, *w->ListP, "desktop_project_picker.png");
    ExpectNoMaximise(*w, "desktop_project_picker.png");
}

TEST_F(DesktopProjectPicker, NewProjectShowsTodaysDateWholeWithTheStartUpsCentury) {
    // set() hands back the value it replaces; both are kept for the end of the test, as the
    // settings outlive the window.
    const xpp::Value century = xpp::set(xpp::SET_CENTURY, xpp::Value(true));
    const xpp::Value format = xpp::set(xpp::SET_DATEFORMAT, xpp::Value("mm/dd/yyyy"));
    {
        auto w = std::dynamic_pointer_cast<zy::Project_Wnd>(
            xpp::test::openByMenu(Main(), "P~roject/~New Project", "Add New Project"));
        ASSERT_TRUE(w);
        // Both sides are formatted under the settings above, so the field must hold all ten
        // characters, as in 03/07/2024; a two-digit year would differ.
        EXPECT_EQ(w->Startdate->editBuffer(), xpp::dtoc(xpp::today()));
        zytest::expectShownAsLaidOut(*w, {412, 500}, *w->Name, "desktop_new_project_window.png");
        // Closed inside the block, so that the window is finished with before the date settings
        // change back.
        ASSERT_TRUE(GuiDriver::closeWindow(*w));
        ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<zy::Project_Wnd>(w)));
    }
    xpp::set(xpp::SET_CENTURY, century);
    xpp::set(xpp::SET_DATEFORMAT, format);
}
