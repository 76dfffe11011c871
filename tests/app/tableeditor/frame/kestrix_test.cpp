/*
 * Runs whole editors, each in a thread of its own, and checks them from the test's thread:
 * start-up, menus and toolbar, the ways of ending, the start from the utility window, and help.
 * GuiDriver works the controls and pumps until a condition holds. What belongs to an editor's
 * thread, such as its state, default engine and open tables, is read through RunInOwner and copied
 * into locals for the checks. The settings file is applied while an editor starts, so writeIni has
 * to come before the EditorThread is made.
 */
#include "app/tableeditor/frame/kestrix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/common/dbe_sys.h"
#include "app/common/magic_help_label.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/frame/menu_create.h"
#include "editor_fixture.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/engine_registry.h"
#include "platform/gui/desktop.h"
#include "platform/gui/xbp_menu.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/settings.h"
#include "support/gui_driver.h"
#include "support/gui_kit.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/shell/main_window_fixture.h"

using xpp::test::GuiDriver;

namespace {

// Gives each test two folders: home is the program folder with Kestrix.ini, data holds the tables.
// Keeping them apart lets a test tell the directory argument from the program's own folder.
class Editor : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
    }
    void writeIni(const std::string& text) { zytest::writeBytes(home.file("Kestrix.ini"), text); }
    // Makes a table and opens it shared in the editor's thread; answers its file name.
    std::string openTable(zytest::EditorThread& e, const std::string& name) {
        // The name comes without an extension; the table's file is the answered name plus ".dbf",
        // which the tests add when they try to erase it.
        const std::string file = data.file(name);
        bool opened = false;
        // The work area has to belong to the editor's thread, so both calls run there. The block
        // may write to the local variable because RunInOwner comes back after it has run.
        EXPECT_TRUE(zytest::RunInOwner(e.main, [&] {
            xpp::dbCreate(file,
                          xpp::Value::array({xpp::Value::array(
                              {xpp::Value("NAME"), xpp::Value("C"), xpp::Value(10), xpp::Value(0)})}),
                          "DBFNTX");
            opened = xpp::dbUseArea(true, "DBFNTX", file, {}, true);
        }));
        EXPECT_TRUE(opened);
        return file;
    }

    zytest::TempDir home, data;
    zytest::HomeScope homeScope{home.path().string()};
};

// Turns a menu into plain text so that it can be compared in one step: "-" for a separator, the
// title for a submenu, the caption otherwise. Items count from 1, and the tilde stays in the text.
std::vector<std::string> Captions(const xpp::XbpMenuBase& menu) {
    std::vector<std::string> out;
    for (int i = 1; i <= menu.numItems(); ++i) {
        const xpp::MenuItem item = menu.getItem(i);
        out.push_back(item.style == xpp::MENU_STYLE_SEPARATOR ? "-"
                      : item.submenu                          ? item.submenu->title
                                                              : item.caption);
    }
    return out;
}

// Positions count from 1, so 1 is "~File", 2 "~Utilities" and 3 "~Help".
std::shared_ptr<xpp::XbpMenu> BarMenu(zy::XbpMainDialog& main, int pos) {
    return main.menuBar()->getItem(pos).submenu;
}

TEST_F(Editor, StartsCentredWithTheSettingsFileAppliedAndItsArgumentsOnTop) {
    writeIni(
        "[DEFAULTS]\r\nDBE=FOXCDX\r\nDATA_DIR=/elsewhere/\r\nSET_DELETED=On\r\nMULTI_USER=True\r\n"
        "[FOXCDX]\r\nSETTING1=COMPONENT_DATA,FOXDBE_LOCKRETRY,7\r\nSETTING2=COMPONENT_ORDER,CDXDBE_LOCKDELAY,"
        ".T.\r\nSETTING4=COMPONENT_DATA,FOXDBE_LIFETIME,9\r\n");
    // Directory and engine are given both here and in the file, with different values, so that the
    // checks can tell which one wins.
    zytest::EditorThread e(xpp::Value(data.path().string()), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    const xpp::Size desk = xpp::desktopSize();
    // The window takes 80 percent of the desktop: 1000 by 800 gives a size of 800 by 640 at (100,
    // 80). The position is worked out from the product before it is cut to a whole number. For a
    // width of 1009 that is (1009 - 807.2) / 2 = 100.9, so 100, where the cut width 807 would give
    // 101.
    const xpp::Size size{int(desk.width * 0.8), int(desk.height * 0.8)};
    EXPECT_EQ(e.main->currentSize(), size);
    EXPECT_EQ(e.main->currentPos(), (xpp::Point{int((desk.width - desk.width * 0.8) / 2),
                                                int((desk.height - desk.height * 0.8) / 2)}));
    EXPECT_EQ(e.main->getTitle(), "Visual Kestrix++ - V2.07");
    EXPECT_EQ(e.main->oInfoLine->getCaption().str(), "MULTI-USER, SET DELETED ON");
    std::string cDBE, engine, dir;
    xpp::Value retry, delay, lifetime;
    bool deletedHidden = false, sameFlags = false;
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
        auto s = zy::editorState();
        cDBE = s->cDBE;
        dir = s->cDirectory;
        engine = xpp::dbeSetDefault();
        // Component 1 with define 1005 is what SETTING1 sets and component 2 with 1003 what
        // SETTING2 sets. Component 1 with 1007 belongs to SETTING4, which must not arrive.
        retry = xpp::dbeInfo(1, 1005);
        delay = xpp::dbeInfo(2, 1003);
        lifetime = xpp::dbeInfo(1, 1007);
        deletedHidden = xpp::set(xpp::SET_DELETED).log();
        // Compares the pointers and not the values: the flags that the thread hands out and those
        // in its state must be one object.
        sameFlags = zy::editorFlags() == s->flags;
    }));
    // The argument replaces the engine in the state only. The thread's default engine stays the
    // one named in the file, so the two differ here.
    EXPECT_EQ(cDBE, "DBFNTX");
    EXPECT_EQ(engine, "FOXCDX");
    EXPECT_EQ(dir, data.path().string());  // as given: no separator added
    ASSERT_TRUE(retry.isNumber());
    EXPECT_EQ(retry.num(), 7);
    ASSERT_TRUE(delay.isLogical());
    EXPECT_TRUE(delay.log());
    EXPECT_FALSE(lifetime.isNumber() && lifetime.num() == 9);  // SETTING3 is missing
    EXPECT_TRUE(deletedHidden);
    EXPECT_TRUE(sameFlags);
    EXPECT_TRUE(GuiDriver::screenshot(*e.main, GuiDriver::screenshotPath("kestrix_main_window.png")));
    // Process-wide engine settings back as they were.
    ASSERT_TRUE(zytest::RunInOwner(e.main, [] {
        xpp::dbeInfo(1, 1005, {});
        xpp::dbeInfo(2, 1003, {});
    }));
}

TEST_F(Editor, MenusAndToolbarShowTheirCaptionsBitmapsAndTips) {
    zytest::EditorThread e(xpp::Value(data.path().string()), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    // The editor greys the menu from its own thread, so the test waits for it instead of looking
    // once.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !BarMenu(*e.main, 2)->isMenuEnabled(); }));
    EXPECT_EQ(Captions(*e.main->menuBar()), (std::vector<std::string>{"~File", "~Utilities", "~Help"}));
    EXPECT_EQ(Captions(*BarMenu(*e.main, 1)),
              (std::vector<std::string>{"~New", "~Open", "-", "~Options", "-", "~Exit"}));
    EXPECT_EQ(Captions(*BarMenu(*e.main, 2)),
              (std::vector<std::string>{"Cut",         "Copy",        "Paste",  "-",         "Scope/Filter",
                                        "Goto",        "Seek",        "Locate", "-",         "Insert",
                                        "Duplicate",   "Delete",      "Recall", "-",         "Bulk Replace",
                                        "Bulk Delete", "Bulk Recall", "-",      "Relations", "Math Functions",
                                        "-",           "Import",      "Export", "-",         "Pack",
                                        "Zap",         "-",           "Freeze", "Unfreeze"}));
    EXPECT_EQ(BarMenu(*e.main, 2)->setName().num(), zy::kUtilitiesMenuId);
    // No table is open, so the submenu is disabled and the pick answers false.
    EXPECT_FALSE(GuiDriver::pickMenu(*e.main, "~Utilities/Cut"));
    EXPECT_EQ(Captions(*BarMenu(*e.main, 3)), (std::vector<std::string>{"~Show Help"}));

    struct Button {
        int bitmap;
        const char* tip;
    };
    // In the order of the buttons from left to right. The bitmap numbers do not follow that order,
    // so a button moved in the toolbar needs its row moved here too.
    const std::vector<Button> expected = {{200, "Open table"},
                                          {201, "Close table"},
                                          {203, "Delete current record - F3"},
                                          {204, "Restore last deleted record - F4"},
                                          {206, "Index options"},
                                          {205, "Set scope and/or filter"},
                                          {208, "Modify table structure"},
                                          {202, "Exit Visual Kestrix++"},
                                          {207, "Visual Kestrix++ Help"}};
    const auto children = e.main->oToolBar->childList();
    // An ASSERT, because the loop below indexes children up to the expected count.
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        auto b = std::dynamic_pointer_cast<xpp::XbpPushButton>(children[k]);
        ASSERT_TRUE(b) << k;
        EXPECT_EQ(b->getCaption().num(), expected[k].bitmap) << k;
        // Each button is 32 wide with a gap of 2, hence steps of 34: the first lies at x = 2 and
        // the ninth at 2 + 34 * 8 = 274.
        EXPECT_EQ(b->currentPos(), (xpp::Point{2 + 34 * int(k), 2})) << k;
        EXPECT_EQ(b->currentSize(), (xpp::Size{32, 32})) << k;
        auto label = b->helpLink.as<zy::MagicHelpLabel>();
        ASSERT_TRUE(label) << k;
        EXPECT_EQ(label->getID(), expected[k].tip) << k;
    }
    // The toolbar lies whole inside the client area, below the menu bar.
    const xpp::Size client = e.main->drawingArea()->currentSize();
    EXPECT_LE(e.main->oToolBar->currentPos().y + 39, client.height);
    EXPECT_EQ(e.main->oToolBar->currentSize().width, client.width);
    // The status bar: the size grip at the right end, the info line beside it.
    const xpp::Size bar = e.main->oStatusBar->currentSize();
    EXPECT_EQ(e.main->oResizeIcon->currentPos(), (xpp::Point{bar.width - 16, 2}));
    EXPECT_EQ(e.main->oStatusBar->currentPos(), (xpp::Point{0, 0}));
    EXPECT_EQ(bar.height, 20);
    EXPECT_TRUE(GuiDriver::screenshot(*e.main, GuiDriver::screenshotPath("kestrix_menus_toolbar.png")));
}

TEST_F(Editor, UtilitiesFollowTheFocusedBrowseAfterEachEvent) {
    zytest::EditorThread e(xpp::Value(data.path().string()), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    auto utilities = BarMenu(*e.main, 2);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !utilities->isMenuEnabled(); }));
    // The toolbar serves as the focused window. The menu goes by whether oFocusBrowse is set, so
    // no table is needed for this test.
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] { zy::editorState()->oFocusBrowse = e.main->oToolBar; }));
    bool enabled = false;
    // Read in a block of its own: the editor brings the menu up to date after an event, so the
    // block that sets the focus would still see the old state.
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] { enabled = utilities->isMenuEnabled(); }));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(GuiDriver::pickMenu(*e.main, "~Utilities/Cut"));
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] { zy::editorState()->oFocusBrowse = nullptr; }));
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] { enabled = utilities->isMenuEnabled(); }));
    EXPECT_FALSE(enabled);
}

TEST_F(Editor, EachWayOfEndingClosesThatEditorOnlyWithItsTables) {
    struct Way {
        const char* name;
        std::function<bool(zy::XbpMainDialog&)> end;
    };
    // Each way answers whether it could be carried out, so a control that is not found fails the
    // test at once instead of in the wait for the editor's end.
    const std::vector<Way> ways = {
        {"~Exit", [](zy::XbpMainDialog& m) { return GuiDriver::pickMenu(m, "~File/~Exit"); }},
        {"exit button",
         [](zy::XbpMainDialog& m) {
             auto b = xpp::test::controlNamed<xpp::XbpPushButton>(m.oToolBar, "Exit Visual Kestrix++");
             return b && GuiDriver::click(*b);
         }},
        {"close box", [](zy::XbpMainDialog& m) { return GuiDriver::closeWindow(m); }},
    };
    int n = 0;
    for (const auto& way : ways) {
        ++n;
        // Two new editors for each way, since the way under test ends the first. The counter in
        // the table names keeps the rounds from meeting in the shared data folder: first1 and
        // second1, then first2 and second2.
        zytest::EditorThread first(xpp::Value(data.path().string()), {}, xpp::Value("DBFNTX"));
        zytest::EditorThread second(xpp::Value(data.path().string()), {}, xpp::Value("DBFNTX"));
        ASSERT_TRUE(first.main && second.main) << way.name;
        const std::string firstTable = openTable(first, "first" + std::to_string(n));
        const std::string secondTable = openTable(second, "second" + std::to_string(n));
        // Erasing serves as the test for an open file: fErase answers -1 while an editor holds the
        // table and 0 once it is released. Without this check the 0 below would prove little.
        EXPECT_EQ(xpp::fErase(firstTable + ".dbf"), -1) << way.name;  // held while open
        ASSERT_TRUE(way.end(*first.main)) << way.name;
        ASSERT_TRUE(first.ended()) << way.name;
        EXPECT_NE(first.main->status(), xpp::XBP_STAT_CREATE) << way.name;
        EXPECT_EQ(xpp::fErase(firstTable + ".dbf"), 0) << way.name;
        EXPECT_TRUE(second.running()) << way.name;
        EXPECT_EQ(second.main->status(), xpp::XBP_STAT_CREATE) << way.name;
        bool stillOpen = false;
        // Asked in the second editor's thread, because used() speaks of the calling thread's
        // current work area.
        ASSERT_TRUE(zytest::RunInOwner(second.main, [&] { stillOpen = xpp::used(); }));
        EXPECT_TRUE(stillOpen) << way.name;
        EXPECT_EQ(xpp::fErase(secondTable + ".dbf"), -1) << way.name;
    }
}

TEST_F(Editor, ABreakReachingTheEditorDestroysItsWindowAndClosesItsTables) {
    zytest::EditorThread e(xpp::Value(data.path().string()), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    const std::string table = openTable(e, "broken");
    // Run in the editor's loop: the break unwinds out of the loop to the editor's entry.
    struct Breaker : xpp::EventTarget {
        int owner = 0;
        std::string className() const override { return "Breaker"; }
        void handleEvent(int, const xpp::Value&, const xpp::Value&) override { xpp::breakWith(); }
        int ownerThread() const override { return owner; }
    };
    auto breaker = std::make_shared<Breaker>();
    // The event is handled by the thread that ownerThread names. With the editor's id here, the
    // break is raised in that editor's loop and not in the test's.
    breaker->owner = e.threadId();
    ASSERT_TRUE(xpp::postAppEvent(xpp::EVENT_USER, {}, {}, breaker));
    ASSERT_TRUE(e.ended());
    EXPECT_NE(e.main->status(), xpp::XBP_STAT_CREATE);
    EXPECT_TRUE(zytest::EditorWindows().empty());
    EXPECT_EQ(xpp::fErase(table + ".dbf"), 0);
}

}  // namespace

namespace {

TEST_F(Editor, TheUtilityWindowsDataMenuStartsEachTimeAnEditorItOwnsInANewThread) {
    zy::shelltest::MainWindow utility(data.path().string());
    // Picked twice without closing anything in between: the second pick must start another editor
    // and not bring up the first.
    ASSERT_TRUE(GuiDriver::pickMenu(*utility.main, "~Data/~Kestrix"));
    ASSERT_TRUE(GuiDriver::pickMenu(*utility.main, "~Data/~Kestrix"));
    std::vector<std::shared_ptr<zy::XbpMainDialog>> editors;
    // The editors start in threads of their own and may show later than the picks return. Waiting
    // for two visible windows also makes the indexing below valid.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        editors = zytest::EditorWindows();
        return editors.size() == 2 && editors[0]->isVisible() && editors[1]->isVisible();
    }));
    EXPECT_NE(editors[0]->ownerThread(), editors[1]->ownerThread());
    for (const auto& editor : editors) {
        // Without an argument setOwner answers the present owner. The utility window owns each
        // editor although the editor runs in another thread.
        EXPECT_EQ(editor->setOwner(), utility.main);
        EXPECT_NE(editor->ownerThread(), utility.main->ownerThread());
        std::string dir, dbe;
        ASSERT_TRUE(zytest::RunInOwner(editor, [&] {
            dir = zy::editorState()->cDirectory;
            dbe = zy::editorState()->cDBE;
        }));
        EXPECT_EQ(dir, data.path().string());
        EXPECT_EQ(dbe, "DBFNTX");
    }
    // Both are closed before the last check, which shows that closing owned editors leaves their
    // owner open.
    for (const auto& editor : editors) ASSERT_TRUE(GuiDriver::closeWindow(*editor));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::EditorWindows().empty(); }));
    EXPECT_EQ(utility.main->status(), xpp::XBP_STAT_CREATE);
}

}  // namespace

namespace {

TEST_F(Editor, ShowHelpAndTheHelpButtonShowTheEditorsHelpFile) {
    zytest::EditorThread e(xpp::Value(data.path().string()), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    // One help object for the program: made by the first editor, with that editor's program folder.
    auto help = zy::HelpObject();
    ASSERT_TRUE(help);
    EXPECT_EQ(std::filesystem::path(help->helpFile()).filename(), "Visual Kestrix.html");
    const auto source =
        std::filesystem::path(ZY_FIXTURES_DIR) / "../../app/tableeditor/frame/help/Visual Kestrix.html";
    // The help object may have been made by an editor of an earlier test, and its file name then
    // points into that test's folder. So the folder is created where needed before the page is
    // copied in.
    std::filesystem::create_directories(std::filesystem::path(help->helpFile()).parent_path());
    std::filesystem::copy_file(source, help->helpFile(), std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::function<bool()>> ways = {
        [&] { return GuiDriver::pickMenu(*e.main, "~Help/~Show Help"); },
        [&] {
            auto b = xpp::test::controlNamed<xpp::XbpPushButton>(e.main->oToolBar, "Visual Kestrix++ Help");
            return b && GuiDriver::click(*b);
        }};
    for (const auto& way : ways) {
        ASSERT_TRUE(way());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return help->isShown(); }));
        EXPECT_NE(help->shownText().find("The table editor of ZYUtility"), std::string::npos);
        // Takes the help down after each way; otherwise isShown would already be true for the next
        // one and would prove nothing about it.
        help->destroy();
    }
}

}  // namespace
