// Keys typed in a running editor as the window system delivers them, so that the main window's menu
// mnemonics see them first: the browse's Alt keys against "~Utilities" and the other menus, and the
// focused table's commands after another table's window was closed.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "platform/dbe/dbe.h"
#include "platform/gui/gui_internal.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/qt_text.h"
#include "support/file_bytes.h"
#include "tests/app/tableeditor/tools/relations_fixture.h"

using xpp::test::GuiDriver;

namespace {

using zytest::EditorDialogTest;
using zytest::RelationsTest;

// The title of the popup menu showing now, without its mnemonic marker ("" for none).
std::string OpenPopupTitle() {
    return xpp::guiCall([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu ? xpp::guiimpl::plainCaption(xpp::guiimpl::fromQt(menu->title())) : std::string();
    });
}

void ClosePopups() {
    xpp::runInGui([] {
        for (int n = 0; n < 8 && QApplication::activePopupWidget(); ++n)
            QApplication::activePopupWidget()->hide();
    });
}

// Whether the top-level menu `caption` of the editor's menu bar is enabled, as the user sees it.
bool BarMenuEnabled(const xpp::XbpDialog& main, const std::string& caption) {
    return xpp::guiCall([&] {
        QWidget* frame = main.widget();
        auto* bar = frame ? frame->findChild<QMenuBar*>() : nullptr;
        if (!bar) return false;
        for (QAction* a : bar->actions())
            if (xpp::guiimpl::fromQt(a->text()).find(caption) != std::string::npos) return a->isEnabled();
        return false;
    });
}

class MenuKeyClashTest : public EditorDialogTest {};

TEST_F(MenuKeyClashTest, AltUTypedInTheBrowseRecallsTheDeletedRecordsInsteadOfOpeningUtilities) {
    const std::string file = data.file("P.DBF");
    zytest::makeTable(file, {{"NAME", "C", 10, 0}},
                      {{xpp::Value("a")}, {xpp::Value("b")}, {xpp::Value("c")}, {xpp::Value("d")}});
    start(file, [] {
        for (std::uint32_t r : {2u, 4u}) {
            xpp::dbGoto(r);
            xpp::dbRLock(r);
            xpp::dbDelete();
            xpp::dbRUnlock(r);
        }
        xpp::dbCommit();
        xpp::dbGoTop();
    });
    ASSERT_EQ(zytest::dbfRecordBytes(file, 2)[0], '*');
    ASSERT_EQ(zytest::dbfRecordBytes(file, 4)[0], '*');
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_TRUE(BarMenuEnabled(*editor->main, "Utilities"));

    ASSERT_TRUE(GuiDriver::typeKey(xpp::keyAlt('U')));
    std::shared_ptr<xpp::XbpDialog> d;
    const bool opened =
        GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled("Bulk Recall Records")) != nullptr; });
    const std::string popup = OpenPopupTitle();
    ClosePopups();
    EXPECT_EQ(popup, "");
    ASSERT_TRUE(opened && d);
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Recall"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Bulk Recall Records"); }));
    for (std::uint32_t r = 1; r <= 4; ++r) EXPECT_EQ(zytest::dbfRecordBytes(file, r)[0], ' ') << r;

    // The browse keeps only its own keys: Alt+F still opens "~File" from it.
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_TRUE(GuiDriver::typeKey(xpp::keyAlt('F')));
    EXPECT_TRUE(GuiDriver::pumpUntil([] { return OpenPopupTitle() == "File"; })) << OpenPopupTitle();
    ClosePopups();
}

TEST_F(RelationsTest, ClosingAnotherTablesWindowLeavesTheFocusedTablesMenuAndKeys) {
    startThree();
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return BarMenuEnabled(*editor->main, "Utilities"); }));
    ASSERT_TRUE(GuiDriver::closeChildWindow(*itemsWindow));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return itemsWindow->status() != xpp::XBP_STAT_CREATE; }));
    ASSERT_TRUE(inEditor([] {}));

    xpp::XbpWindowRef focused;
    int area = 0;
    ASSERT_TRUE(inEditor([&] {
        focused = zy::editorState()->oFocusBrowse;
        area = xpp::select();
    }));
    EXPECT_EQ(focused, browse);
    EXPECT_EQ(area, window->area);
    EXPECT_TRUE(BarMenuEnabled(*editor->main, "Utilities"));
    auto relations = openRelations();
    ASSERT_TRUE(relations);
    EXPECT_TRUE(click(*relations, "Close") || GuiDriver::closeWindow(*relations));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Add/Edit Relations"); }));
}

}  // namespace
