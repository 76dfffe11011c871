// The structure dialog and the options dialog as the window manager frames them, with screenshots.
#include <gtest/gtest.h>

#include "app/forms/controls.h"
#include "framed_window.h"
#include "platform/gui/xbp_static.h"
#include "support/desktop_session.h"
#include "tests/app/tableeditor/browse/structure_fixture.h"

using xpp::test::GuiDriver;

namespace {

// Runs the structure dialog test inside the desktop session; only the set-up differs from the base
// fixture, whose members the test uses to create the table and open the dialog.
class DesktopStructureTest : public zytest::StructureTest {
  protected:
    void SetUp() override {
        // The session comes first, so that whatever the base set-up creates finds it already
        // started.
        zytest::DesktopSession::start();
        zytest::StructureTest::SetUp();
    }
};

// The first group box of the dialog: the highest control of both layouts.
std::shared_ptr<xpp::XbpStatic> FirstGroup(const xpp::XbpDialog& d) {
    // The result can be null, so both tests assert it before they dereference it.
    return xpp::test::findControl<xpp::XbpStatic>(
        d.drawingArea(), [](const xpp::XbpStatic& s) { return s.type == xpp::STATIC_TYPE_GROUPBOX; });
}

TEST_F(DesktopStructureTest, TheStructureDialogShowsItsFourColumnsAndButtonsWhole) {
    start(makeNames("T.DBF", {"ADAMS"}));
    auto d = openStructure(false);
    ASSERT_TRUE(d);
    auto group = FirstGroup(*d);
    ASSERT_TRUE(group);
    zytest::expectShownAsLaidOut(*d, {369, 456}, *group, "desktop_structure_dialog.png");
    ASSERT_TRUE(click(*d, "Close"));
}

TEST(DesktopOptions, TheOptionsDialogShowsItsGroupsAndButtonsWhole) {
    zytest::DesktopSession::start();
    // Locals are destroyed in reverse order: the editor goes first, then the home scope, and the
    // directories last.
    zytest::TempDir home, data;
    zytest::HomeScope homeScope{home.path().string()};
    zytest::EditorThread editor(xpp::Value(data.str()), xpp::Value(), xpp::Value("DBFNTX"));
    ASSERT_TRUE(editor.main);
    ASSERT_TRUE(GuiDriver::pickMenu(*editor.main, "~File/~Options"));
    std::shared_ptr<xpp::XbpDialog> d;
    // Each poll assigns `d`, so a successful wait leaves the dialog in it for the checks below.
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (d = GuiDriver::dialogTitled("Set Default Options")) != nullptr; }));
    auto group = FirstGroup(*d);
    ASSERT_TRUE(group);
    zytest::expectShownAsLaidOut(*d, {473, 284}, *group, "desktop_options_dialog.png");
    auto close = std::dynamic_pointer_cast<xpp::XbpPushButton>(d->childFromName(xpp::Value("Close")));
    // A missing child or one of another type gives null, and `&&` then skips the click.
    ASSERT_TRUE(close && GuiDriver::click(*close));
    // `d` still holds a reference here, so the closing is checked by title, not by pointer.
    EXPECT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Set Default Options"); }));
}

}  // namespace
