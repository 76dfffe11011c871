// The bulk dialogs of the table editor under a window manager, as a user sees them, with screenshots for
// review.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framed_window.h"
#include "support/desktop_session.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

// The base fixture supplies the table editor and its browse. Each test opens a dialog there, finds
// the topmost group box by its caption and hands it to the layout check with the expected size.
class DesktopBulkTest : public zytest::EditorDialogTest {
  protected:
    // The desktop session starts first, so that whatever the base fixture opens comes up inside
    // it.
    void SetUp() override {
        zytest::DesktopSession::start();
        zytest::EditorDialogTest::SetUp();
    }
    // The "Options" group box: the highest control of the drawing area, or "Replace Details" above it.
    std::shared_ptr<xpp::XbpWindow> group(const xpp::XbpDialog& d, const std::string& caption) {
        // A static's caption need not be text, so its type is tested before str() reads it. The
        // match is on the whole caption, case included.
        return xpp::test::findControl<xpp::XbpStatic>(d.drawingArea(), [&](const xpp::XbpStatic& s) {
            return s.caption.isString() && s.caption.str() == caption;
        });
    }
};

TEST_F(DesktopBulkTest, TheBulkReplaceDialogShowsWhole) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH", "BROWN"}));
    // Alt+R is meant for the table window, so the browse must have the focus before the key is
    // sent.
    ASSERT_TRUE(GuiDriver::focus(*browse));
    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    auto top = group(*d, "Replace Details");
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*d, {423, 352}, *top, "desktop_bulk_replace_dialog.png");
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(DesktopBulkTest, BothFormsOfTheBulkDeleteDialogShowWhole) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH", "BROWN"}));
    ASSERT_TRUE(GuiDriver::focus(*browse));
    auto d = openDialog(xpp::keyAlt('D'), "Bulk Delete Records");
    ASSERT_TRUE(d);
    auto top = group(*d, "Options");
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*d, {415, 291}, *top, "desktop_bulk_delete_dialog.png");
    ASSERT_TRUE(click(*d, "Close"));

    // The delete form is closed by now and d is used again. This form comes from the menu instead
    // of a key, and must have the same size, 415 by 291, and the same top group.
    d = xpp::test::openByMenu(*editor->main, "~Utilities/Bulk Recall", "Bulk Recall Records");
    top = group(*d, "Options");
    ASSERT_TRUE(top);
    zytest::expectShownAsLaidOut(*d, {415, 291}, *top, "desktop_bulk_recall_dialog.png");
    ASSERT_TRUE(click(*d, "Close"));
}

}  // namespace
