// Every modal dialog and box of the table editor and its data dictionary that a user opens while the utility
// window is up: the editor runs in a thread of its own and its windows belong to the utility window, so a
// modal window of the editor keeps the keys from the editor's windows only. A click on the utility window's
// title bar gives that window the keyboard, where Alt+F opens its File menu; a click on the title bar of the
// editor's window below the modal one gives the keyboard back to the modal one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tableeditor/dictionary/data_dictionary.h"
#include "app/tableeditor/frame/open_file.h"
#include "framed_window.h"
#include "modal_keys.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "stacking.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"
#include "tests/app/tableeditor/dictionary/scan_fixture.h"
#include "tests/app/tableeditor/frame/editor_fixture.h"
#include "tests/desktop/utility_desktop.h"

using xpp::test::GuiDriver;
using zytest::DesktopSession;

namespace {

using Window = std::shared_ptr<xpp::XbpDialog>;

// A modal window of the editor: what opens it (answering its X window once it is shown) and what ends it with
// whatever it opened on its way.
struct ModalRow {
    const char* name;
    std::function<std::uint32_t()> open;
    std::function<void()> close;
};

class DesktopUnmarkedModals : public zytest::UtilityDesktopTest {
  protected:
    // The toolbar button of the editor whose caption is picture `picture`.
    std::shared_ptr<xpp::XbpPushButton> toolButton(int picture) const {
        return xpp::test::findControl<xpp::XbpPushButton>(
            editor->oToolBar, [picture](const xpp::XbpPushButton& b) {
                return b.caption.isNumber() && int(b.caption.num()) == picture;
            });
    }
    // Waits for the dialog titled `title` to show framed and answers its X window.
    std::uint32_t shown(Window& d, const std::string& title) {
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(title)) != nullptr; }))
            << title;
        return d ? zytest::framedWindow(*d).window : 0u;
    }
    // Ends `d` by its close box and waits until it is gone.
    static void closeBox(const Window& d) {
        if (!d || d->status() != xpp::XBP_STAT_CREATE) return;
        EXPECT_TRUE(GuiDriver::closeWindow(*d));
        EXPECT_TRUE(xpp::test::waitGone(*d));
    }

    std::shared_ptr<zy::XbpMainDialog> editor;
};

TEST_F(DesktopUnmarkedModals, TheUtilityWindowTakesItsKeysBesideEveryModalWindowOfTheEditorAndGivesThemBack) {
    zytest::TempDir home;
    zytest::HomeScope homeScope(home.str());
    zytest::CreateDictionaryTables(home.str());
    zytest::AddDictRows(home.str(), "Dictionary",
                        {{xpp::Value(std::string("A")), xpp::Value(std::string("Accounts")),
                          xpp::Value(work.string()), xpp::Value(std::string("DBFNTX"))}});
    const std::string table = (work / "PEOPLE.DBF").string();
    zytest::MakeTable(table, {{"NAME", "C", 10, 0}}, "DBFNTX");
    xpp::dbUseArea(true, "DBFNTX", table, "PEOPLE", false, false);
    xpp::dbAppend();
    xpp::fieldPut(1, xpp::Value(std::string("ANN")));
    xpp::dbCommit();
    xpp::dbCloseArea();
    const std::uint32_t utility = zytest::xWindow(Main());
    editor = StartEditor();
    ASSERT_TRUE(editor);

    Window d, dictionary;
    std::shared_ptr<xpp::XbpBrowse> browse;
    const auto openTable = [&] {
        if (browse) return true;
        std::shared_ptr<zy::XbpBrowseDialog> w;
        EXPECT_TRUE(zytest::RunInOwner(
            editor, [&] { w = zy::OpenTableWindow(editor, table, "DBFNTX", false, false); }));
        if (!w) return false;
        for (const auto& c : w->drawingArea()->childList())
            if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) browse = b;
        return browse != nullptr;
    };
    const auto openDictionary = [&] {
        EXPECT_TRUE(zytest::PostToOwner(editor, [] { zy::dict::DataDictionary(); }));
        return shown(dictionary, "Data Dictionaries");
    };
    const auto byTool = [&](int picture, const char* title) {
        if (!openTable()) return 0u;
        const auto button = toolButton(picture);
        EXPECT_TRUE(button && GuiDriver::click(*button)) << title;
        return shown(d, title);
    };
    const auto byKey = [&](int key, const char* title) {
        if (!openTable()) return 0u;
        d = xpp::test::openByKey(*browse, key, title);
        return d ? zytest::framedWindow(*d).window : 0u;
    };
    const auto closeDialog = [&] { closeBox(d); };
    const std::vector<ModalRow> rows = {
        {"Set Default Options",
         [&] {
             EXPECT_TRUE(GuiDriver::pickMenu(*editor, "~File/~Options"));
             return shown(d, "Set Default Options");
         },
         closeDialog},
        {"the open dialog of a table",
         [&] {
             GuiDriver::answerNextFileDialog({table});
             EXPECT_TRUE(GuiDriver::pickMenu(*editor, "~File/~Open"));
             return shown(d, table);
         },
         closeDialog},
        {"Modify Table Structure", [&] { return byTool(208, "Modify Table Structure"); }, closeDialog},
        {"Table Index Options", [&] { return byTool(206, "Table Index Options"); }, closeDialog},
        {"Bulk Replace Data", [&] { return byKey(xpp::keyAlt('R'), "Bulk Replace Data"); }, closeDialog},
        {"Bulk Delete Records", [&] { return byKey(xpp::keyAlt('D'), "Bulk Delete Records"); }, closeDialog},
        {"the question of Delete (F3)",
         [&] {
             if (!openTable()) return 0u;
             GuiDriver::clearMessageBoxes();
             EXPECT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_F1 + 2));
             std::uint32_t b = 0;
             EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (b = zytest::openBox()) != 0; }))
                 << "the box shows";
             return b;
         },
         [] {
             const auto boxes = GuiDriver::messageBoxes();
             if (!GuiDriver::messageBoxOpen() || boxes.empty() || boxes.back().buttons.empty()) return;
             EXPECT_TRUE(GuiDriver::answerOpenMessageBox(boxes.back().buttons.back()));
             EXPECT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
         }},
        {"Data Dictionaries", [&] { return openDictionary(); }, [&] { closeBox(dictionary); }},
        {"Dictionaries Info",
         [&] {
             if (!openDictionary()) return 0u;
             auto list = xpp::test::controlNamed<xpp::XbpListBox>(dictionary->drawingArea(), "Dictionaries");
             EXPECT_TRUE(list && GuiDriver::markListItems(*list, {1}));
             auto edit = xpp::test::controlNamed<xpp::XbpPushButton>(dictionary->drawingArea(), "Edit");
             EXPECT_TRUE(edit && GuiDriver::click(*edit));
             return shown(d, "Dictionaries Info");
         },
         [&] {
             closeBox(d);
             closeBox(dictionary);
         }},
    };
    for (const ModalRow& row : rows) {
        SCOPED_TRACE(row.name);
        d.reset();
        const std::uint32_t modal = row.open();
        ASSERT_NE(modal, 0u);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardOnScreenIn(modal); }))
            << "the modal window has the keyboard once shown";

        // The utility window's title bar: the keyboard goes there, and Alt+F opens its File menu.
        ASSERT_TRUE(zytest::clickTitleBarAsUser(utility)) << "the utility window's title bar is in sight";
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardOnScreenIn(utility); }, 5000))
            << "the keyboard is in the utility window, not in " << DesktopSession::start().activeWindow();
        EXPECT_EQ(zytest::menuOpenedByAltF(), "&File") << "Alt+F opens the utility window's File menu";
        EXPECT_TRUE(DesktopSession::start().managed(modal)) << "the modal window is still open";

        // The title bar of the editor's window the modal one belongs to (or of the window that one belongs
        // to, where the modal window covers it): the keyboard goes back to the modal window.
        bool clicked = false;
        for (std::uint32_t w = DesktopSession::start().transientFor(modal); w && !clicked;
             w = DesktopSession::start().transientFor(w))
            if (w != utility) clicked = zytest::clickTitleBarAsUser(w);
        EXPECT_TRUE(clicked) << "a title bar of the editor's windows below the modal one is in sight";
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardOnScreenIn(modal); }, 5000))
            << "the keyboard is in the modal window, not in " << DesktopSession::start().activeWindow();
        row.close();
        ASSERT_TRUE(zytest::RunInOwner(editor, [] {}));
    }
    ASSERT_TRUE(GuiDriver::closeWindow(*editor));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::EditorWindows().empty(); }));
}

}  // namespace
