// The program's windows under a window manager, as a user sees them: no empty band over the controls, the top
// control where the layout puts it; screenshots of each for review.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <memory>
#include <string>
#include <vector>

#include "app/filetools/dir_picker.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "app/tableeditor/frame/open_file.h"
#include "framed_window.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "support/desktop_session.h"
#include "support/gui_fixtures.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"
#include "tests/app/vault/vault_fixture.h"

using xpp::test::GuiDriver;
using zytest::HighestControl;

namespace {

// Opens the program's windows in a desktop session and compares what the screen shows with the
// layout. ExpectShownAsLaidOut finds the highest control of a dialog and passes it, with the
// expected outer size and a picture name, to the check that the tests share. The session has to
// run before the first window is made: the editor tests get that from their fixture's SetUp, the
// vault and directory picker tests start it in their first statement.
void ExpectShownAsLaidOut(const xpp::XbpDialog& d, xpp::Size outer, const std::string& png) {
    auto top = HighestControl(d);
    ASSERT_TRUE(top) << png;
    zytest::expectShownAsLaidOut(d, outer, *top, png);
}

class DesktopEditorTest : public zytest::EditorDialogTest {
  protected:
    // The session starts before the base class sets up, so whatever that creates already finds a
    // window manager.
    void SetUp() override {
        zytest::DesktopSession::start();
        zytest::EditorDialogTest::SetUp();
    }
};

// The radio button captioned `caption` in the dialog, and whether it shows selected.
bool ShowsSelected(const xpp::XbpDialog& d, const std::string& caption) {
    // A missing button also answers false, which a caller expecting false would take as a pass, so
    // its absence is reported as a failure here. The widget's state is read in the GUI thread.
    auto r = xpp::test::controlNamed<xpp::XbpRadioButton>(d.drawingArea(), caption);
    EXPECT_TRUE(r) << caption;
    return r && xpp::guiCall([&] { return static_cast<QAbstractButton*>(r->widget())->isChecked(); });
}

// One file choice names two files, so the open dialog comes up twice. The modes clicked in the
// first dialog must show in the second.
TEST_F(DesktopEditorTest, TheOpenDialogOfTheSecondFileShowsExclusiveAndReadOnlyBothSelected) {
    start(makeNames("FIRST.DBF", {"ADAMS", "BROWN"}));
    const std::vector<std::string> files = {makeNames("ONE.DBF", {"A"}), makeNames("TWO.DBF", {"B"})};
    GuiDriver::answerNextFileDialog(files);
    ASSERT_TRUE(GuiDriver::pickMenu(*editor->main, "~File/~Open"));

    std::shared_ptr<xpp::XbpDialog> d;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(files[0])) != nullptr; }));
    ExpectShownAsLaidOut(*d, {300, 203}, "desktop_open_dialog.png");
    for (const char* mode : {"Exclusive", "Read Only"}) {
        auto r = xpp::test::controlNamed<xpp::XbpRadioButton>(d->drawingArea(), mode);
        ASSERT_TRUE(r && GuiDriver::click(*r)) << mode;
        // An empty call into the editor: the test waits for it to get its turn before the next
        // click.
        ASSERT_TRUE(inEditor([] {}));
    }
    // On screen the first dialog shows only the last button clicked, yet the second dialog shows
    // both modes, so the modes are not taken from how the buttons looked.
    EXPECT_FALSE(ShowsSelected(*d, "Exclusive")) << "a click clears the other buttons";
    ASSERT_TRUE(click(*d, "Open"));

    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(files[1])) != nullptr; }));
    GuiDriver::settle();
    EXPECT_FALSE(ShowsSelected(*d, "Shared"));
    EXPECT_TRUE(ShowsSelected(*d, "Exclusive")) << "carried over from the first file";
    EXPECT_TRUE(ShowsSelected(*d, "Read Only")) << "carried over from the first file";
    ExpectShownAsLaidOut(*d, {300, 203}, "desktop_open_dialog_second.png");
    ASSERT_TRUE(click(*d, "Cancel"));
}

TEST_F(DesktopEditorTest, TheScopeDialogShowsItsFirstLineAtTheTopOfItsDrawingArea) {
    start(makeNames("T.DBF", {"ADAMS", "SMITH", "BROWN"}));
    auto d = openDialog(xpp::KEY_F1 + 5, "Set Scope/Filter");
    ASSERT_TRUE(d);
    ExpectShownAsLaidOut(*d, {477, 251}, "desktop_scope_dialog.png");
    ASSERT_TRUE(click(*d, "Close"));
}

TEST_F(DesktopEditorTest, AfterAShrinkAndAGrowOfTheEditorEveryTableWindowShowsItsTitleBarInTheArea) {
    start(makeNames("FIRST.DBF", {"ADAMS", "BROWN"}));
    std::shared_ptr<zy::XbpBrowseDialog> second;
    // The table window is opened inside the editor, as windows are used by the thread they belong
    // to.
    ASSERT_TRUE(inEditor([&] {
        second =
            zy::OpenTableWindow(editor->main, makeNames("SECOND.DBF", {"CLARK"}), "DBFNTX", false, false);
    }));
    ASSERT_TRUE(second);
    const std::vector<std::shared_ptr<zy::XbpBrowseDialog>> tables = {window, second};
    auto main = editor->main;
    zytest::framedWindow(*main);
    const xpp::Size before = main->currentSize();
    // First 220 narrower and 160 lower, then the old size again, so both directions are checked
    // with the same two table windows.
    for (const xpp::Size size : {xpp::Size{before.width - 220, before.height - 160}, before}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_TRUE(main->setSize(size));
        // The window manager has sized the window and the editor has laid its table area out again.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            bool laidOut = false;
            inEditor([&] {
                const xpp::Size client = main->drawingArea()->currentSize();
                const xpp::Size area = main->tableArea()->currentSize();
                // All three must hold in the same look: the window has the size asked for, the
                // table area is as wide as the drawing area and 59 lower, and the first table
                // window fills it. A drawing area of 600 by 400 gives 600 by 341.
                laidOut = main->currentSize() == size &&
                          area == xpp::Size{client.width, client.height - 59} &&
                          window->currentSize() == area;
            });
            return laidOut;
        }));
        ASSERT_TRUE(inEditor([] {}));
        GuiDriver::settle();
        const QRect area = zytest::screenRect(*main->tableArea());
        for (const auto& t : tables)
            EXPECT_TRUE(area.contains(zytest::screenRect(*t)))
                << t->getTitle() << ": frame and title bar inside";
    }
    const zytest::Framed f = zytest::framedWindow(*main);
    QImage shot;
    // The second table window's title bar, in the picture: pump until it is drawn.
    const QRect title = zytest::screenRect(*second).translated(-f.outer().topLeft());
    const QRect titleBar(title.left(), title.top(), title.width(), 16);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] {
        // Each look takes a new picture, so the one saved below is the last one examined.
        shot = zytest::grabScreen(f.outer());
        return zytest::colourCount(shot, titleBar) > 2;
    })) << "the title bar is drawn";
    const std::string path = GuiDriver::screenshotPath("desktop_table_windows_after_resize.png");
    EXPECT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
}

TEST(DesktopVault, TheVaultBrowserShowsItsButtonsAndItsListWhole) {
    zytest::DesktopSession::start();
    zy::vaulttest::VaultTable t({{"printf", "C", "formatted output", "printf(\"%d\", n);"},
                                 {"Alpha", "PRG", "first by name", "? 'alpha'"}});
    auto w = zy::vaulttest::OpenBrowser();
    ASSERT_TRUE(w);
    w->show();
    ExpectShownAsLaidOut(*w, {411, 303}, "desktop_vault_browser.png");
    const zytest::Framed f = zytest::framedWindow(*w);
    // The window manager lists here what it lets the user do with the window; without the entry
    // for horizontal maximizing the window keeps its laid-out width.
    const auto actions = zytest::DesktopSession::start().atomNames(f.window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MAXIMIZE_HORZ"), 0);
}

TEST(DesktopSetDir, TheDirectoryPickerShowsItsTreeAndItsDriveListInsideItsFrame) {
    zytest::DesktopSession::start();
    xpp::test::DialogScope form({300, 120}, {50, 50}, "Form");
    auto field = xpp::test::make<xpp::XbpSle>(form.area(), {10, 60}, {200, 24});
    auto dlg = zy::Set_Dir(field);
    ASSERT_TRUE(dlg);
    GuiDriver::settle();
    ExpectShownAsLaidOut(*dlg, {300, 360}, "desktop_directory_picker.png");
    std::shared_ptr<zy::DirSelector> dirs;
    // The picker hands out no pointer to its selector here, so it is looked up by type among the
    // dialog's children.
    for (const auto& c : dlg->drawingArea()->childList())
        if (auto s = std::dynamic_pointer_cast<zy::DirSelector>(c)) dirs = s;
    ASSERT_TRUE(dirs && dirs->driveList);
    const QRect frame = zytest::screenRect(*dirs);
    const QRect drive = zytest::screenRect(*dirs->driveList);
    const QRect tree = zytest::screenRect(*dirs->dirTree);
    EXPECT_TRUE(frame.contains(drive)) << "the drive list's box lies in the strip below the tree";
    EXPECT_GT(drive.top(), tree.bottom());
    // The position has a negative y although the box on screen lies inside the frame, so the
    // coordinate and the place on screen are checked separately.
    EXPECT_EQ(dirs->driveList->currentPos(), (xpp::Point{4, -94}));
    dlg->destroy();
}

}  // namespace
