// Keys typed ahead through the X server as a user does, at no delay, under the window manager, over windows
// that end by a key (the data dictionary opened from the utility window's Data menu, the table editor's
// dialogs over a table's browse): a key typed after the one that ends a window is the next window's.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/keys.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/events.h"
#include "support/desktop_session.h"
#include "support/dir_listing.h"
#include "support/file_bytes.h"
#include "support/gui_key_arrivals.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"
#include "tests/app/tableeditor/tools/index_tools_fixture.h"
#include "tests/desktop/dialog_keys.h"
#include "tests/desktop/utility_desktop.h"

using xpp::test::GuiDriver;
using zytest::DesktopSession;
using zytest::FolderBytes;
using zytest::ready;

namespace {

using Window = std::shared_ptr<xpp::XbpDialog>;

class DesktopTypedAheadKeys : public zytest::UtilityDesktopTest {
  protected:
    void SetUp() override {
        UtilityDesktopTest::SetUp();
        zytest::CreateDictionaryTables(home.str());
        zytest::AddDictRows(home.str(), "Dictionary",
                            {{xpp::Value("A"), xpp::Value("Accounts"), xpp::Value("/data/a/"),
                              xpp::Value("DBFNTX"), xpp::Value(0)}});
    }
    // Every file of the program folder with its bytes.
    std::map<std::string, std::string> homeBytes() const { return FolderBytes(home.path()); }
    // Presses `button` of `d` and waits for the window titled `title`, shown with the keyboard.
    static Window openFrom(const xpp::XbpDialog& d, const char* button, const char* title) {
        const auto before = GuiDriver::dialogsTitled(title);
        auto b = xpp::test::controlNamed<xpp::XbpPushButton>(d.drawingArea(), button);
        EXPECT_TRUE(b && GuiDriver::click(*b)) << button;
        Window w = xpp::test::waitNewDialog(title, before);
        EXPECT_TRUE(w && ready(*w)) << title;
        return w;
    }

    zytest::TempDir home;
    zytest::HomeScope homeScope{home.str()};
};

// Esc typed three times at no delay over the dictionary's three windows ends one window per key, innermost
// first; nothing is stored.
TEST_F(DesktopTypedAheadKeys, EscTypedAheadEndsOneDictionaryWindowPerKey) {
    const auto before = homeBytes();
    Window main;
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Data/Data ~Dictionary"));
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (main = GuiDriver::dialogTitled("Data Dictionaries")) != nullptr; }));
    xpp::test::Closing closingMain{main};
    auto list = xpp::test::controlNamed<xpp::XbpListBox>(main->drawingArea(), "Dictionaries");
    ASSERT_TRUE(list && GuiDriver::markListItems(*list, {1}) && zytest::caughtUp(*list));
    const Window header = openFrom(*main, "Edit", "Dictionaries Info");
    ASSERT_TRUE(header);
    xpp::test::Closing closingHeader{header};
    const Window files = openFrom(*header, "Edit Files", "File Details");
    ASSERT_TRUE(files);
    xpp::test::Closing closingFiles{files};

    DesktopSession::start().typeInTurnAsUser({zytest::kEscKey, zytest::kEscKey, zytest::kEscKey});
    EXPECT_TRUE(xpp::test::waitGone(*files)) << "the first Esc ends the files window";
    EXPECT_TRUE(xpp::test::waitGone(*header)) << "the second Esc ends the header";
    EXPECT_TRUE(xpp::test::waitGone(*main)) << "the third Esc ends the dictionaries' window";
    EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
    EXPECT_EQ(homeBytes(), before) << "the dictionary's tables are untouched";
}

// The table editor with one table window, under the window manager.
class DesktopTypedAheadEditorKeys : public zytest::IndexToolsTest {
  protected:
    void SetUp() override {
        DesktopSession::start();
        IndexToolsTest::SetUp();
    }
    // After Alt+G, Esc and Down typed over the browse at `record`: the Goto dialog has ended, the browse has
    // moved one record on and the table window has the keyboard again, and stays so; nothing is stored.
    void expectGotoEndedAndOneDown(std::uint32_t record, const std::map<std::string, std::string>& before) {
        const std::uint32_t editorWindow = zytest::xWindow(*editor->main);
        const auto settled = [&] {
            return recNo() == record + 1 && GuiDriver::dialogsTitled("Goto Record Number").empty() &&
                   DesktopSession::start().activeWindow() == editorWindow;
        };
        EXPECT_TRUE(GuiDriver::pumpUntil(settled))
            << "record " << recNo()
            << ", Goto open: " << !GuiDriver::dialogsTitled("Goto Record Number").empty();
        GuiDriver::settle();
        EXPECT_TRUE(settled()) << "record " << recNo();
        EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
        EXPECT_EQ(FolderBytes(data.path()), before) << "the table's folder is untouched";
    }
};

// Over a table's browse, the editor's dialogs that Esc ends are opened one over the other; then Esc is typed
// at no delay once for each, and Down after them: each Esc ends one dialog, innermost first, and the Down
// moves the cursor of the browse, which has the keys again. Nothing is stored.
TEST_F(DesktopTypedAheadEditorKeys, EscTypedAheadEndsOneDialogPerKeyAndTheNextKeyMovesTheBrowse) {
    start(makeNames("T.DBF", {"ANN", "BOB", "CAROL", "DAN", "EVE"}));
    // A stack of dialogs: what opens them, each shown with the keyboard, the innermost last.
    struct Stack {
        const char* name;
        std::function<std::vector<Window>()> open;
    };
    const auto shown = [](std::vector<Window>& stack, const Window& w) {
        const bool ok = w && ready(*w);
        if (w) stack.push_back(w);
        return ok;
    };
    const Stack stacks[] = {
        {"Goto Record Number",
         [&] {
             std::vector<Window> stack;
             EXPECT_TRUE(shown(stack, openDialog(xpp::keyAlt('G'), "Goto Record Number")));
             return stack;
         }},
        {"Table Index Options, then its Create Index",
         [&] {
             std::vector<Window> stack;
             const auto manager = openManager();
             EXPECT_TRUE(shown(stack, manager));
             if (manager) {
                 EXPECT_TRUE(shown(stack, openCreate(*manager)));
             }
             return stack;
         }},
    };
    const std::uint32_t editorWindow = zytest::xWindow(*editor->main);
    for (const Stack& s : stacks) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(zytest::keysTo(*browse));
        const auto before = FolderBytes(data.path());
        const std::uint32_t record = recNo();
        const std::vector<Window> stack = s.open();
        ASSERT_FALSE(stack.empty());

        std::vector<std::uint32_t> keys(stack.size(), zytest::kEscKey);
        keys.push_back(zytest::kDownKey);
        DesktopSession::start().typeInTurnAsUser(keys);
        for (auto w = stack.rbegin(); w != stack.rend(); ++w)
            EXPECT_TRUE(xpp::test::waitGone(**w)) << (*w)->title << " ended by its Esc";
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            return DesktopSession::start().activeWindow() == editorWindow;
        })) << "the editor has the keyboard again";
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return recNo() == record + 1; }))
            << "the Down moved the browse from record " << record << " to " << recNo();
        EXPECT_EQ(window->status(), xpp::XBP_STAT_CREATE) << "the table window is open";
        EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
        EXPECT_EQ(FolderBytes(data.path()), before) << "the table's folder is untouched";
    }
}

// Tabs and Return typed at no delay in the Create Index dialog, from the field list it opens with: Return
// presses "Cancel", where the Tabs led; no order file is made and the index manager stays.
TEST_F(DesktopTypedAheadEditorKeys, TabsAndReturnTypedAtOnceReachTheButtonTheTabsLeadTo) {
    start(makeNames("T.DBF", {"ANN", "BOB", "CAROL"}));
    const auto manager = openManager();
    ASSERT_TRUE(manager && ready(*manager));
    xpp::test::Closing closingManager{manager};
    const auto before = FolderBytes(data.path());
    int tabs = -1;
    {
        const auto create = openCreate(*manager);
        ASSERT_TRUE(create && ready(*create));
        xpp::test::Closing closing{create};
        auto cancel = xpp::test::controlNamed<xpp::XbpPushButton>(create->drawingArea(), "Cancel");
        ASSERT_TRUE(cancel);
        tabs = zytest::tabsTo(*cancel);
        ASSERT_GT(tabs, 0);
        DesktopSession::start().typeInTurnAsUser({zytest::kReturnKey});
        ASSERT_TRUE(xpp::test::waitGone(*create));
    }
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(ready(*manager));
        const auto create = openCreate(*manager);
        ASSERT_TRUE(create && ready(*create));
        xpp::test::Closing closing{create};
        zytest::tabsAndReturn(tabs);
        EXPECT_TRUE(xpp::test::waitGone(*create)) << "the keys are in " << GuiDriver::whereKeysAre();
        EXPECT_EQ(manager->status(), xpp::XBP_STAT_CREATE) << "the index manager stays";
    }
    EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
    EXPECT_EQ(FolderBytes(data.path()), before) << "no order file was made";
    DesktopSession::start().typeInTurnAsUser({zytest::kEscKey});
    EXPECT_TRUE(xpp::test::waitGone(*manager));
}

// Alt+F, O, Return and a table's name with Return typed at no delay over a table's browse: the name is the
// file chooser's that File/Open opens, and its Return chooses the table, whose open dialog shows; the browse
// is untouched.
TEST_F(DesktopTypedAheadEditorKeys, ANameTypedRightAfterTheKeysThatOpenTheFileChooserIsTheChoosers) {
    start(makeNames("T.DBF", {"ANN", "BOB"}));
    const std::string other = makeNames("b.dbf", {"CAROL"});
    ASSERT_TRUE(zytest::keysTo(*browse));
    const auto before = FolderBytes(data.path());
    const auto dialogs = GuiDriver::dialogsTitled(other);
    const DesktopSession& session = DesktopSession::start();
    session.typeAsUser({zytest::kAltKey, 'f'});
    // (O first marks Open, the first of the menu's two items that O leads to; Return chooses it.)
    session.typeInTurnAsUser({'o', zytest::kReturnKey, 'b', '.', 'd', 'b', 'f', zytest::kReturnKey});
    const Window opening = xpp::test::waitNewDialog(other, dialogs);
    EXPECT_TRUE(opening) << "the chooser took the name and its Return";
    if (opening) {
        EXPECT_TRUE(ready(*opening));
        EXPECT_TRUE(click(*opening, "Cancel"));
        EXPECT_TRUE(xpp::test::waitGone(*opening));
    }
    EXPECT_FALSE(GuiDriver::cancelOpenFileDialogs()) << "the chooser is still open";
    EXPECT_TRUE(zytest::caughtUp(*browse));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
    EXPECT_EQ(FolderBytes(data.path()), before) << "the tables are untouched";
}

// Alt+G, Esc and Down typed at no delay over a table's browse, all three reaching the browse before the
// editor has handled the first (it is busy): the Esc is the Goto dialog's that Alt+G opens, and ends it; the
// Down moves the browse once.
TEST_F(DesktopTypedAheadEditorKeys, KeysTypedRightAfterTheKeyThatOpensADialogAreTheDialogs) {
    start(makeNames("T.DBF", {"ANN", "BOB", "CAROL", "DAN", "EVE"}));
    ASSERT_TRUE(zytest::keysTo(*browse));
    const auto before = FolderBytes(data.path());
    const std::uint32_t record = recNo();
    {
        // The editor is busy until the keys wait for it; the scope's end lets it go, also when a check fails.
        struct Busy {
            std::promise<void> done;
            ~Busy() { done.set_value(); }
        } busy;
        ASSERT_TRUE(
            zytest::PostToOwner(editor->main, [done = busy.done.get_future().share()] { done.wait(); }));
        const DesktopSession& session = DesktopSession::start();
        session.typeAsUser({zytest::kAltKey, 'g'});
        session.typeInTurnAsUser({zytest::kEscKey, zytest::kDownKey});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            return xpp::holdsAppEvent(browse.get(), xpp::EVENT_KEYBOARD, [](const xpp::Value& k) {
                return k.isNumber() && int(k.num()) == xpp::KEY_DOWN;
            });
        })) << "the three keys wait for the editor";
    }
    expectGotoEndedAndOneDown(record, before);
}

// The same keys with the window manager held up while the Goto dialog opens, as on a busy machine: Esc and
// Down reach the table window, which still has the keyboard though the dialog blocks it. They are the
// dialog's: the Esc ends it and the Down moves the browse once.
TEST_F(DesktopTypedAheadEditorKeys, KeysTypedIntoTheWindowADialogBlocksBeforeItHasTheKeyboardAreTheDialogs) {
    start(makeNames("T.DBF", {"ANN", "BOB", "CAROL", "DAN", "EVE"}));
    const std::uint32_t editorWindow = zytest::xWindow(*editor->main);
    ASSERT_TRUE(zytest::keysTo(*browse));
    const auto before = FolderBytes(data.path());
    const std::uint32_t record = recNo();
    const DesktopSession& session = DesktopSession::start();
    {
        const zytest::ManagerPaused paused;
        const auto dialogs = GuiDriver::dialogsTitled("Goto Record Number");
        session.typeAsUser({zytest::kAltKey, 'g'});
        const Window goTo = xpp::test::waitNewDialog("Goto Record Number", dialogs);
        ASSERT_TRUE(goTo && zytest::caughtUp(*goTo));
        ASSERT_EQ(session.inputFocus(), editorWindow) << "the table window still has the keyboard";
        const xpp::test::KeyArrivals arrivals;
        session.typeInTurnAsUser({zytest::kEscKey, zytest::kDownKey});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return arrivals.count() == 2; })) << arrivals.count();
    }
    expectGotoEndedAndOneDown(record, before);
}

}  // namespace
