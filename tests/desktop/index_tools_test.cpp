// The index manager and the index creation dialog under a window manager: framed at their sizes, their upper
// groups inside the drawing area; screenshots of both for review.
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "tests/app/tableeditor/tools/index_tools_fixture.h"
#include "tests/desktop/framed_window.h"

using xpp::test::GuiDriver;
using zytest::HighestControl;

namespace {

class DesktopIndexToolsTest : public zytest::IndexToolsTest {
  protected:
    void SetUp() override {
        // The desktop session is started before the base fixture's own set-up, so that it is
        // already there for whatever that set-up does with windows.
        zytest::DesktopSession::start();
        IndexToolsTest::SetUp();
    }
};

TEST_F(DesktopIndexToolsTest, TheManagerAndTheCreationDialogShowWholeInTheirFrames) {
    start(
        makeTable("T.DBF", {"Delta", "alpha", "Charlie", "bravo"}),
        [] {
            xpp::ordCreate("", "BYNAME", "NAME");
            // STR pads each amount to 12 characters, so the text keys sort as the numbers do: 9.5
            // becomes "9.50" after eight spaces and comes before 10, "10.00" after seven.
            xpp::ordCreate("", "BYAMOUNT", "STR(AMOUNT,12,2)");
            xpp::ordSetFocus(1);
        },
        "DBFCDX");
    auto m = openManager();
    ASSERT_TRUE(m);
    GuiDriver::settle();
    auto top = HighestControl(*m);
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*m, {474, 453}, *top, "desktop_index_manager.png");
    auto d = openCreate(*m);
    ASSERT_TRUE(d);
    ASSERT_TRUE(GuiDriver::typeText(*d->oIndexKey, "UPPER(NAME)"));
    ASSERT_TRUE(GuiDriver::typeText(*d->oTagName, "UPNAME"));
    // An empty job run in the editor's thread: once it has returned, that thread has got past the
    // typing, and the tag name can be read back.
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(d->oTagName->getData(), "UPNAME");
    GuiDriver::settle();
    top = HighestControl(*d);
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*d, {584, 429}, *top, "desktop_create_index.png");
    ASSERT_TRUE(click(*d, "Cancel"));
    // The manager is left only after the dialog opened from it has gone.
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Create Index"); }));
    ASSERT_TRUE(click(*m, "Exit"));
}

}  // namespace
