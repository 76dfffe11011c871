// "Add New Program" as a user opens it from the programs menu in IDE mode, under a window manager: its
// fields whole, the dates with the program's four-digit years; a screenshot for review.
#include <gtest/gtest.h>

#include "app/common/area_scope.h"
#include "app/project/catalogue/code_wnd.h"
#include "framed_window.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/settings.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "tests/app/project/workspace/scan_fixture.h"

using xpp::test::GuiDriver;

namespace {

class DesktopNewProgram : public zy::scantest::ScanTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        ScanTest::SetUp();
    }
};

TEST_F(DesktopNewProgram, TheNewProgramWindowShowsTheProjectsDefaultsWhole) {
    AddProject();
    {
        zy::AreaScope project("PROJECT");
        xpp::dbGoto(1);
        ASSERT_TRUE(xpp::dbRLock(1));
        Put("DEF_INCLUD", xpp::Value("#include \"Common.ch\"\r\n#include \"Gra.ch\"\r\n"));
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    zy::ScanProjDir(Main(), zy::scantest::kID);
    // As the program runs: four-digit years.
    xpp::set(xpp::SET_CENTURY, xpp::Value(true));
    xpp::set(xpp::SET_DATEFORMAT, xpp::Value("mm/dd/yyyy"));
    auto w = std::dynamic_pointer_cast<zy::Code_Wnd>(
        xpp::test::openByMenu(Main(), "~Programs/~New Program", "Add New Program"));
    ASSERT_TRUE(w);
    xpp::test::typeInto(*w->Filename, "ledger");
    xpp::test::typeInto(*w->Desc, "posts the day's entries");
    EXPECT_EQ(w->Startdate->editBuffer().size(), 10u);
    zytest::expectShownAsLaidOut(*w, {324, 351}, *w->Startdate, "desktop_new_program_window.png");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<zy::Code_Wnd>(w)));
}

}  // namespace
