// The export, import and column statistics dialogs under a window manager, opened from the Utilities menu as
// a user opens them: shown as laid out, with a screenshot of each.
#include <gtest/gtest.h>

#include "app/forms/controls.h"
#include "framed_window.h"
#include "support/desktop_session.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

class DesktopDataToolsTest : public zytest::EditorDialogTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        zytest::EditorDialogTest::SetUp();
    }
    // Picks the Utilities item and waits for the dialog titled `title`.
    std::shared_ptr<xpp::XbpDialog> pick(const std::string& item, const std::string& title) {
        std::shared_ptr<xpp::XbpDialog> d;
        // The editor's loop enables "~Utilities" once a table window has the focus.
        EXPECT_TRUE(
            GuiDriver::pumpUntil([&] { return GuiDriver::pickMenu(*editor->main, "~Utilities/" + item); }));
        EXPECT_TRUE(
            GuiDriver::pumpUntil([&] { return (d = xpp::test::GuiDriver::dialogTitled(title)) != nullptr; }));
        return d;
    }
    // Checks the dialog as shown, its top control named `top`, and saves the screenshot.
    void expectLaidOut(const xpp::XbpDialog& d, xpp::Size outer, const std::string& top,
                       const std::string& png) {
        const auto control = zy::kit::Find<xpp::XbpWindow>(d, top);
        ASSERT_TRUE(control) << top;
        zytest::expectShownAsLaidOut(d, outer, *control, png);
    }
    void close(const xpp::XbpDialog& d, const std::string& title) {
        ASSERT_TRUE(click(d, "Close"));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !xpp::test::GuiDriver::dialogTitled(title); }));
    }
};

TEST_F(DesktopDataToolsTest, MathFunctionsExportAndImportShowAsLaidOut) {
    start(makeNames("T.DBF", {"A", "B"}));
    const std::string file = makeNames("S.DBF", {"C", "D"});
    ASSERT_TRUE(GuiDriver::focus(*browse));

    auto math = pick("Math Functions", "Math Functions");
    ASSERT_TRUE(math);
    expectLaidOut(*math, {402, 318}, "Options", "desktop_math_functions.png");
    close(*math, "Math Functions");

    GuiDriver::answerNextMessageBox("Yes");
    auto exportDialog = pick("Export", "Export Data");
    ASSERT_TRUE(exportDialog);
    expectLaidOut(*exportDialog, {523, 508}, "Select Fields", "desktop_export_data.png");
    close(*exportDialog, "Export Data");

    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({file});
    auto engines = pick("Import", file);
    ASSERT_TRUE(engines);
    GuiDriver::settle();
    // The window is as wide as the file's path needs; its one group stands centred in it.
    const auto group = zytest::HighestControl(*engines);
    ASSERT_TRUE(group);
    zytest::expectShownAsLaidOut(*engines, engines->currentSize(), *group, "desktop_import_engines.png");
    const QRect area = zytest::screenRect(*engines->drawingArea()), box = zytest::screenRect(*group);
    EXPECT_NEAR(box.left() - area.left(), area.right() - box.right(), 1) << "no empty band at the right";
    ASSERT_TRUE(click(*engines, "Open"));
    std::shared_ptr<xpp::XbpDialog> importDialog;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        return (importDialog = xpp::test::GuiDriver::dialogTitled("Import Data From " + file)) != nullptr;
    }));
    expectLaidOut(*importDialog, {523, 508}, "Select Fields", "desktop_import_data.png");
    close(*importDialog, "Import Data From " + file);
}

}  // namespace
