// File > Open in a running editor: the file dialog, one engine-and-mode dialog per file, table windows.
#include "app/tableeditor/frame/open_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QWidget>

#include "app/common/dbe_sys.h"
#include "app/common/error_sys.h"
#include "app/common/magic_help_label.h"
#include "app/common/net_use.h"
#include "app/common/retry_wait.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/core/window_menu.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "editor_fixture.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "support/fixture_files.h"
#include "support/gui_driver.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"
#include "tests/app/common/table_fixture.h"
#include "tests/app/common/test_dirs.h"

using xpp::test::GuiDriver;

namespace {

// Gives each test three tables of five records in a data folder of its own, and a program folder
// whose Kestrix.ini turns multi-user on. A table opened without touching the mode then shows
// SHARED in its status line.
class OpenFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        // Replaces the pause between tries to open a held table with nothing, so the tests with a
        // held table do not spend time waiting. The former waiter is kept because it outlives the
        // test and TearDown has to put it back.
        previousWait = zy::SetRetryWait([] {});
        zytest::writeBytes(home.file("Kestrix.ini"), "[DEFAULTS]\r\nMULTI_USER=True\r\n");
        for (const char* name : {"ONE.DBF", "TWO.DBF", "THREE.DBF"}) {
            files.push_back(data.file(name));
            std::vector<std::vector<xpp::Value>> recs;
            // The records hold "N1" to "N5"; the "RECORDS: 5" in the expected status lines comes
            // from here.
            for (int i = 1; i <= 5; ++i) recs.push_back({xpp::Value("N" + std::to_string(i))});
            zytest::makeTable(files.back(), {{"NAME", "C", 10, 0}}, recs);
        }
    }
    void TearDown() override { zy::SetRetryWait(previousWait); }

    // Chooses the files in the file dialog and answers each file's dialog with the button given.
    void open(zytest::EditorThread& e, const std::vector<std::string>& chosen,
              const std::vector<std::string>& answers) {
        // The answer is laid ready before the menu is picked, because the pick is what opens the
        // file dialog.
        GuiDriver::answerNextFileDialog(chosen);
        ASSERT_TRUE(GuiDriver::pickMenu(*e.main, "~File/~Open"));
        // Runs over the answers, not the files: fewer answers than files leave the rest
        // unanswered, for a test in which the selection ends early. There must never be more
        // answers than files, as chosen is read with the same index.
        for (std::size_t i = 0; i < answers.size(); ++i) {
            std::shared_ptr<xpp::XbpDialog> d;
            ASSERT_TRUE(GuiDriver::pumpUntil([&] {
                // Each file's dialog carries the file's path as its title, which tells the dialog
                // for this file from the one before.
                return (d = GuiDriver::dialogTitled(chosen[i])) != nullptr;
            })) << chosen[i];
            if (i == 0) GuiDriver::screenshot(*d, GuiDriver::screenshotPath("open_dialog.png"));
            auto b = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), answers[i]);
            ASSERT_TRUE(b);
            ASSERT_TRUE(GuiDriver::click(*b));
        }
        ASSERT_TRUE(zytest::RunInOwner(e.main, [] {}));  // the command has ended or waits in a dialog
    }
    // Titles of the listed table windows and their status lines, read in the editor's thread.
    std::vector<std::pair<std::string, std::string>> windows(zytest::EditorThread& e) {
        std::vector<std::pair<std::string, std::string>> out;
        EXPECT_TRUE(zytest::RunInOwner(e.main, [&] {
            // The thread has no window menu while no table window is listed, and the answer is
            // then an empty list. The cast leaves out listed windows that are not table windows.
            if (auto m = zy::WinMenu())
                for (const auto& w : m->windowStack())
                    if (auto t = std::dynamic_pointer_cast<zy::XbpBrowseDialog>(w))
                        out.push_back({t->getTitle(), t->statusText()});
        }));
        return out;
    }

    zytest::TempDir home, data;
    zytest::HomeScope homeScope{home.path().string()};
    std::vector<std::string> files;
    zy::RetryWaiter previousWait;
};

TEST_F(OpenFileTest, CancelOnTheSecondOfThreeFilesOpensTheFirstAndTheThird) {
    zytest::EditorThread e(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    // Cancel drops its own file only: the third must still be offered and opened.
    open(e, files, {"Open", "Cancel", "Open"});
    const auto w = windows(e);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].first, files[0]);
    EXPECT_EQ(w[1].first, files[2]);
    EXPECT_EQ(w[1].second, "TAG: NONE, KEY: NONE, SHARED, DBE: DBFNTX, RECORDS: 5");
    std::string cFile, cPath;
    bool focused = false;
    // These fields follow the file opened last, so they must name the third file and not the
    // cancelled second.
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
        auto s = zy::editorState();
        cFile = s->cFile;
        cPath = s->cPath;
        focused = s->oFocusBrowse != nullptr;
    }));
    EXPECT_TRUE(focused);
    EXPECT_EQ(cFile, files[2]);
    EXPECT_EQ(cPath, data.path().string() + "/");
    GuiDriver::screenshot(*e.main, GuiDriver::screenshotPath("table_windows.png"));
}

TEST_F(OpenFileTest, ASecondFileHeldExclusivelyElsewhereEndsTheSelection) {
    zytest::AreasClosed closed;
    // Held by the test's own thread, so that the editor's shared open fails just as it would
    // against another program.
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", files[1], "HELD", false, false));  // exclusive, this thread
    zytest::EditorThread e(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    // Two answers for three files: the failure on the second ends the command, so no third dialog
    // comes up to be clicked.
    open(e, files, {"Open", "Open"});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().front().text,
              "The table " + files[1] + " is held exclusively by another editor or program");
    EXPECT_FALSE(GuiDriver::dialogTitled(files[2]));  // the third file is never offered
    const auto w = windows(e);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].first, files[0]);
}

TEST_F(OpenFileTest, AnExclusiveOpenOfATableAnotherEditorHoldsSaysSoAndOpensNoWindow) {
    zytest::EditorThread first(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    zytest::EditorThread second(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(first.main && second.main);
    open(first, {files[0]}, {"Open"});
    ASSERT_EQ(windows(first).size(), 1u);

    GuiDriver::clearMessageBoxes();
    // The steps of open() written out, because "Exclusive" has to be clicked between the dialog's
    // showing and its Open button.
    GuiDriver::answerNextFileDialog({files[0]});
    ASSERT_TRUE(GuiDriver::pickMenu(*second.main, "~File/~Open"));
    std::shared_ptr<xpp::XbpDialog> d;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(files[0])) != nullptr; }));
    // Looked up as a plain window, since the test needs nothing but something to click.
    auto exclusive = xpp::test::controlNamed<xpp::XbpWindow>(d->drawingArea(), "Exclusive");
    auto openButton = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Open");
    ASSERT_TRUE(exclusive && openButton);
    ASSERT_TRUE(GuiDriver::click(*exclusive));
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*openButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    // An empty block handled by the second editor: when it returns, the command has gone on past
    // the box, and a window it opened would be listed by now.
    ASSERT_TRUE(zytest::RunInOwner(second.main, [] {}));
    EXPECT_EQ(
        GuiDriver::messageBoxes().front().text,
        "The table " + files[0] + " is open in another editor or program and cannot be opened exclusively");
    EXPECT_TRUE(windows(second).empty());
    // The refused open must not disturb the editor that holds the table.
    EXPECT_EQ(windows(first).size(), 1u);
}

TEST_F(OpenFileTest, AFileThatIsNoTableIsToldWithoutAnOsErrorAndOpensNoWindow) {
    const std::string text = data.file("NOTES.DBF");
    // The ending says DBF but the content is plain text, so the file passes the file dialog and is
    // refused when the engine reads it.
    zytest::writeBytes(text, "Shopping list\r\nmilk, bread, eggs\r\n");
    zytest::EditorThread e(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    open(e, {text}, {"Open"});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    const auto box = GuiDriver::messageBoxes().front();
    EXPECT_EQ(box.text, "Error opening file: (41, Internal data structures corrupted)");
    EXPECT_EQ(box.text.find("OS error"), std::string::npos);
    EXPECT_TRUE(windows(e).empty());
    // The refused file must stay as it was, byte for byte.
    EXPECT_EQ(zytest::readBytes(text), "Shopping list\r\nmilk, bread, eggs\r\n");
}

TEST_F(OpenFileTest, ATableWindowStartsAtTheTopOfItsControllingOrderOrOnRecordOne) {
    // cdxpeople: structural CDX whose first tag NAME controls; record 32 holds the first NAME.
    zytest::copyFixture(data, "cdxpeople.fpt");
    zytest::copyFixture(data, "cdxpeople.cdx");
    // Copied last, though the order does not matter: memo and index need only lie beside the table
    // when it is opened.
    const std::string people = zytest::copyFixture(data, "cdxpeople.dbf");
    zytest::EditorThread e(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    // DBFCDX is chosen in the first file's dialog and carried to the second.
    GuiDriver::answerNextFileDialog({people, files[0]});
    ASSERT_TRUE(GuiDriver::pickMenu(*e.main, "~File/~Open"));
    std::shared_ptr<xpp::XbpDialog> d;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(people)) != nullptr; }));
    const auto engines = zy::VisibleEngines();
    // List items count from 1 while the vector counts from 0, hence the 1 added below. DBFCDX
    // stands first among the visible engines, so its item is 0 + 1 = 1.
    const auto cdx = std::find(engines.begin(), engines.end(), "DBFCDX");
    ASSERT_NE(cdx, engines.end());
    auto engine = xpp::test::controlNamed<xpp::XbpComboBox>(d->drawingArea(), "Engine");
    ASSERT_TRUE(engine);
    ASSERT_TRUE(GuiDriver::markListItems(*engine, {int(cdx - engines.begin()) + 1}));
    // Lets the editor's thread handle the choice of engine before Open is clicked; otherwise the
    // click could meet the old engine.
    ASSERT_TRUE(zytest::RunInOwner(e.main, [] {}));
    ASSERT_TRUE(GuiDriver::click(*xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Open")));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(files[0])) != nullptr; }));
    // The engine is not touched in this second dialog, so the table opens with the one carried
    // over from the first.
    ASSERT_TRUE(GuiDriver::click(*xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Open")));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return windows(e).size() == 2; }));
    // What is read of each window: the controlling order's name, the first cell of its first row,
    // the record number and the row the cursor is on.
    struct Start {
        std::string tag, firstRow;
        std::uint32_t recNo = 0;
        int rowPos = 0;
    };
    std::vector<Start> starts;
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
        if (auto m = zy::WinMenu())
            for (const auto& w : m->windowStack())
                if (auto t = std::dynamic_pointer_cast<zy::XbpBrowseDialog>(w))
                    for (const auto& c : t->drawingArea()->childList())
                        if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) {
                            // Order name and record number belong to the current work area, so
                            // each window's own area is selected before they are read.
                            xpp::dbSelectArea(t->area);
                            starts.push_back(
                                {xpp::ordName(), b->rowTexts(1).at(0), xpp::recNo(), b->rowPos()});
                        }
    }));
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].tag, "NAME");
    // The first column shows the record number. In NAME order record 32 comes first, so the row
    // reads "32" and the record pointer stands on 32 as well.
    EXPECT_EQ(starts[0].firstRow, "32");
    EXPECT_EQ(starts[0].recNo, 32u);
    EXPECT_EQ(starts[0].rowPos, 1);
    // ONE has no order, so its window starts in record order on record 1.
    EXPECT_EQ(starts[1].tag, "");
    EXPECT_EQ(starts[1].firstRow, "1");
    EXPECT_EQ(starts[1].recNo, 1u);
    EXPECT_EQ(starts[1].rowPos, 1);
}

TEST_F(OpenFileTest, AnIndexNamingRecordsPastTheTablesEndIsToldAndTheEditorRunsOn) {
    // The program's handler, as the program runs, for this test.
    struct ProgramHandler {
        xpp::Value previous = xpp::errorBlock();
        ProgramHandler() { zy::ErrorSys(); }
        ~ProgramHandler() {
            xpp::errorBlock(previous);
            xpp::setDefaultErrorBlock(xpp::Value());
        }
    } handler;
    zytest::copyFixture(data, "cdxpeople.fpt");
    const std::string cdx = zytest::copyFixture(data, "cdxpeople.cdx");
    const std::string people = zytest::copyFixture(data, "cdxpeople.dbf");
    // Cut after record 10: the first entry of the order NAME names record 32.
    {
        // A dbf header holds its own length in bytes 8 and 9 and the record length in bytes 10 and
        // 11, low byte first. Bytes 0xC1 0x01 make 193 + 256 = 449. The cast to uint8_t comes
        // first because char may be signed, and 0xC1 would then count as -63.
        const std::string bytes = zytest::readBytes(people);
        const std::size_t header =
            std::size_t(std::uint8_t(bytes[8])) | (std::size_t(std::uint8_t(bytes[9])) << 8);
        const std::size_t record =
            std::size_t(std::uint8_t(bytes[10])) | (std::size_t(std::uint8_t(bytes[11])) << 8);
        // Keeps the header and ten whole records. The record count written in the header stays as
        // it was, yet the message checked below speaks of 10 records.
        std::filesystem::resize_file(people, header + 10 * record);
    }
    // Taken after the cut, so that the comparison at the end shows what the failed open did to the
    // files and not what the test did.
    const std::string tableBytes = zytest::readBytes(people), indexBytes = zytest::readBytes(cdx);
    {
        // The editor lives in a block of its own: it has ended, with its files closed, before
        // their bytes are compared.
        zytest::EditorThread e(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
        ASSERT_TRUE(e.main);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        GuiDriver::answerNextFileDialog({people});
        ASSERT_TRUE(GuiDriver::pickMenu(*e.main, "~File/~Open"));
        std::shared_ptr<xpp::XbpDialog> d;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(people)) != nullptr; }));
        const auto engines = zy::VisibleEngines();
        const auto cdxEngine = std::find(engines.begin(), engines.end(), "DBFCDX");
        ASSERT_NE(cdxEngine, engines.end());
        auto engine = xpp::test::controlNamed<xpp::XbpComboBox>(d->drawingArea(), "Engine");
        ASSERT_TRUE(engine);
        ASSERT_TRUE(GuiDriver::markListItems(*engine, {int(cdxEngine - engines.begin()) + 1}));
        ASSERT_TRUE(zytest::RunInOwner(e.main, [] {}));
        ASSERT_TRUE(GuiDriver::click(*xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Open")));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        ASSERT_TRUE(zytest::RunInOwner(e.main, [] {}));
        const std::string told = GuiDriver::messageBoxes().front().text;
        // Looks for this part alone, because the handler's message may carry more text around it.
        EXPECT_NE(
            told.find("cdxpeople.cdx is damaged: Index entry names record 32 of a table of 10 records\n"),
            std::string::npos)
            << told;
        EXPECT_TRUE(windows(e).empty());
        // The editor goes on: another table opens in its window.
        open(e, {files[0]}, {"Open"});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return windows(e).size() == 1; }));
    }
    EXPECT_EQ(zytest::readBytes(people), tableBytes);
    EXPECT_EQ(zytest::readBytes(cdx), indexBytes);
}

TEST_F(OpenFileTest, TheEngineListOpensOnTheEngineTheDialogShowsAndEnterKeepsIt) {
    zytest::EditorThread e(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    GuiDriver::answerNextFileDialog({files[0]});
    ASSERT_TRUE(GuiDriver::pickMenu(*e.main, "~File/~Open"));
    std::shared_ptr<xpp::XbpDialog> d;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(files[0])) != nullptr; }));
    auto engine = xpp::test::controlNamed<xpp::XbpComboBox>(d->drawingArea(), "Engine");
    ASSERT_TRUE(engine);
    // The engine given to the editor as its third argument is the one the dialog starts with.
    EXPECT_EQ(engine->sle()->editBuffer(), "DBFNTX");
    // Down and Up step from the engine shown: DELCDX follows DBFNTX in the list.
    ASSERT_TRUE(GuiDriver::pressKey(*engine->sle(), xpp::KEY_DOWN));
    // A key is handled in the editor's thread, so each one is followed by an empty block there
    // before the field is read.
    ASSERT_TRUE(zytest::RunInOwner(e.main, [] {}));
    EXPECT_EQ(engine->sle()->editBuffer(), "DELCDX");
    ASSERT_TRUE(GuiDriver::pressKey(*engine->sle(), xpp::KEY_UP));
    ASSERT_TRUE(zytest::RunInOwner(e.main, [] {}));
    EXPECT_EQ(engine->sle()->editBuffer(), "DBFNTX");
    // Alt+Down opens the list on DBFNTX; Enter takes it.
    ASSERT_TRUE(GuiDriver::pressKey(*engine->sle(), xpp::KEY_ALT + xpp::KEY_DOWN));
    // openListItem has no value while the list is closed, so this waits for the list to open
    // before its marked item is checked.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::openListItem(*engine).has_value(); }));
    EXPECT_EQ(GuiDriver::openListItem(*engine), "DBFNTX");
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
    ASSERT_TRUE(zytest::RunInOwner(e.main, [] {}));
    EXPECT_EQ(engine->sle()->editBuffer(), "DBFNTX");
    ASSERT_TRUE(GuiDriver::click(*xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Open")));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return windows(e).size() == 1; }));
    // Going down, up and through the list without a change must leave the engine as it was, and
    // the status line shows the one really used.
    EXPECT_EQ(windows(e)[0].second, "TAG: NONE, KEY: NONE, SHARED, DBE: DBFNTX, RECORDS: 5");
}

TEST_F(OpenFileTest, CloseFileClosesTheFocusedWindowsOwnArea) {
    zytest::EditorThread e(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    open(e, {files[0], files[1]}, {"Open", "Open"});
    ASSERT_EQ(windows(e).size(), 2u);
    // Another table current while TWO's window has the focus: CloseFile still closes TWO.
    std::string statusAfter;
    std::vector<std::string> aliases;
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
        // Makes the current area differ from the focused window's, so that closing the current
        // area by mistake would show up as ONE gone.
        xpp::dbSelectArea("ONE");
        zy::CloseFile();
        auto s = zy::editorState();
        // Two steps up: the browse lies in the window's drawing area, and the drawing area in the
        // window.
        auto win = std::dynamic_pointer_cast<zy::XbpBrowseDialog>(s->oFocusBrowse->setParent()->setParent());
        // Done in the same block as CloseFile. The window is closed by an event that this thread
        // cannot handle before the block ends, so the window is still there to be asked.
        win->UpdateStatus();
        statusAfter = win->statusText();
        aliases = zy::AliasNames();
    }));
    EXPECT_EQ(statusAfter, "<EOF>");  // the window's area is closed until the posted close is handled
    EXPECT_EQ(aliases, std::vector<std::string>{"ONE"});
    // The area went at once and the window follows when its event is handled, hence the wait.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return windows(e).size() == 1u; }));
    EXPECT_EQ(windows(e)[0].first, files[0]);
    EXPECT_TRUE(GuiDriver::pickMenu(*e.main, "~Utilities/Cut"));  // ONE has the focus now
    // Proves that the window menu is there while a table window is open, so that the same pick
    // failing below means something.
    EXPECT_TRUE(GuiDriver::pickMenu(*e.main, "~Window/~Tile"));
    // The last window closed: no focused browse, "~Utilities" greyed, the window menu gone.
    ASSERT_TRUE(zytest::RunInOwner(e.main, [] { zy::CloseFile(); }));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return windows(e).empty(); }));
    // One more event for the editor, as its menus are brought up to date after an event and the
    // last window may have only just gone.
    ASSERT_TRUE(zytest::RunInOwner(e.main, [] {}));
    EXPECT_FALSE(GuiDriver::pickMenu(*e.main, "~Utilities/Cut"));
    EXPECT_FALSE(GuiDriver::pickMenu(*e.main, "~Window/~Tile"));
}

TEST_F(OpenFileTest, TheFileDialogStartsInTheDataDirectoryWithOrWithoutItsSeparator) {
    zytest::EditorThread e(xpp::Value(data.path().string()), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    for (const std::string& dir : {data.path().string(), data.path().string() + "/"}) {
        // An empty choice makes the file dialog answer as if cancelled.
        GuiDriver::answerNextFileDialog({});
        // Starts as true so that nil afterwards can come only from ReadFile.
        xpp::Value result(true);
        ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
            zy::editorState()->cDirectory = dir;
            result = zy::ReadFile();
        }));
        EXPECT_TRUE(result.isNil());  // cancelled
        ASSERT_FALSE(GuiDriver::fileDialogs().empty());
        const auto d = GuiDriver::fileDialogs().back();
        // Paths compare part by part, and "/a/" has an empty last part that "/a" lacks, so the two
        // are unequal. In the second round the check therefore holds only if the separator was
        // taken off before the dialog got the folder.
        EXPECT_EQ(std::filesystem::path(d.folder), data.path()) << dir;
        EXPECT_TRUE(d.multiple);
    }
}

TEST(OpenFileHelpers, PathAndEngines) {
    // The answer keeps its last separator, so a file name can be added straight to it. Both kinds
    // of slash count, and a name without a folder gives an empty text.
    EXPECT_EQ(zy::FilePath("/data/T.DBF"), "/data/");
    EXPECT_EQ(zy::FilePath("C:\\data\\T.DBF"), "C:\\data\\");
    EXPECT_EQ(zy::FilePath("T.DBF"), "");
    // A plain TEST has no SetUp, so the engines are registered here before they are listed.
    static const bool engines = (zy::dbeSys(), true);
    (void)engines;
    // The order counts as well as the names: the engine list shows them this way, and other tests
    // rely on DELCDX following DBFNTX.
    EXPECT_EQ(zy::VisibleEngines(),
              (std::vector<std::string>{"DBFCDX", "DBFNTX", "DELCDX", "DELDBE", "DELNTX", "FOXCDX", "FOXNTX",
                                        "SDFCDX", "SDFDBE", "SDFNTX"}));
}

}  // namespace

// A table in a folder whose name holds letters beyond ASCII and a blank, picked in the file dialog as the
// user reads it (the program's Windows-1252 text): it opens with its memo and both order files (one named
// beyond ASCII), shows its name right, comes back with every order file after a pack, and the files keep
// their names on disk. (The table's own name gives its alias, so it stays an identifier.)
TEST_F(OpenFileTest, ATableInAFolderNamedBeyondAsciiOpensPacksAndReopensWithItsOrderFiles) {
    namespace fs = std::filesystem;
    // The u8 prefix makes the name UTF-8 whatever the source's character set, and the path turns
    // it into the file system's own form. The names on disk are compared in that form at the end.
    const fs::path sub = data.path() / fs::path(u8"dïr €");
    fs::create_directory(sub);
    const fs::path table = sub / fs::path(u8"People.dbf");
    const fs::path memo = sub / fs::path(u8"People.dbt");
    const fs::path own = sub / fs::path(u8"People.ntx");  // opened with the table: the same base name
    const fs::path extra = sub / fs::path(u8"cödé.ntx");  // added by the user
    // The fixtures have different base names. Under these names the memo and the first order file
    // match the table, which is how they are found when it opens.
    fs::copy_file(zytest::fixturePath("ntxpeople.dbf"), table);
    fs::copy_file(zytest::fixturePath("ntxpeople.dbt"), memo);
    fs::copy_file(zytest::fixturePath("ntxname.ntx"), own);
    fs::copy_file(zytest::fixturePath("ntxcode.ntx"), extra);
    // 0xEF is the i with two dots and 0x80 the euro sign. A hex escape runs on while hex digits
    // follow; here r and / end it, but a letter from a to f would be taken into the number and
    // need the text split.
    const std::string shown = data.path().string() + "/d\xEFr \x80/People.dbf";  // Windows-1252

    zytest::EditorThread e(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    GuiDriver::clearMessageBoxes();
    open(e, {shown}, {"Open"});
    // Opening should raise no box at all. Each one that came is reported with its text, which says
    // more than a failed count.
    for (const auto& b : GuiDriver::messageBoxes()) ADD_FAILURE() << b.title << ": " << b.text;
    auto w = windows(e);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].first, shown);

    std::vector<std::string> before;
    std::shared_ptr<xpp::XbpBrowse> browse;
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
        // Order functions take the path as it is on disk, unlike the title, which shows the
        // program's text. The added file becomes order 2.
        xpp::ordListAdd(extra.string());
        // The second order is made the controlling one on purpose: a reopening that merely took
        // the first would go unnoticed otherwise.
        xpp::ordSetFocus(2);
        for (int n = 1; n <= xpp::ordCount(); ++n) before.push_back(xpp::ordBagPath(n));
        browse = std::dynamic_pointer_cast<xpp::XbpBrowse>(zy::editorState()->oFocusBrowse);
    }));
    EXPECT_EQ(before, (std::vector<std::string>{own.string(), extra.string()}));
    ASSERT_TRUE(browse);

    // Pack closes the table and opens it again with its order files.
    GuiDriver::clearMessageBoxes();
    // Three boxes come in turn: two questions to confirm and the report at the end. The answers
    // are laid ready before the key that starts the pack.
    for (const char* a : {"Yes", "Yes", "OK"}) GuiDriver::answerNextMessageBox(a);
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('K')));
    // The third box is the last of the command, so the reading below starts no earlier than the
    // report of the pack.
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() >= 3; }));
    std::vector<std::string> after;
    std::string controlling;
    std::uint32_t kept = 0;
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
        for (int n = 1; n <= xpp::ordCount(); ++n) after.push_back(xpp::ordBagPath(n));
        // The path of the controlling order, found through its number; it must still be the added
        // file and not the table's own.
        controlling = xpp::ordBagPath(xpp::ordNumber());
        kept = xpp::lastRec();
        // A record written through the reopened table.
        xpp::dbGoTop();
        ASSERT_TRUE(xpp::dbRLock(xpp::recNo()));
        // Written to show that the reopened order files are kept up to date: the seek at the end
        // looks for this code through the added file.
        xpp::fieldPut(xpp::fieldPos("CODE"), xpp::Value(99999));
        xpp::fieldPut(xpp::fieldPos("NOTES"), xpp::Value("Notes \xFC"));
        // Commit comes before the unlock, so the record is written out while it is still locked.
        xpp::dbCommit();
        xpp::dbUnlockAll();
    }));
    EXPECT_EQ(GuiDriver::messageBoxes().back().text.find("index"), std::string::npos);
    EXPECT_EQ(after, before);
    EXPECT_EQ(controlling, extra.string());
    EXPECT_GT(kept, 0u);
    w = windows(e);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].first, shown);
    ASSERT_TRUE(zytest::RunInOwner(e.main, [] { zy::CloseFile(); }));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return windows(e).empty(); }));

    // Every file read back under its own name; no other file was made.
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(sub)) names.push_back(f.path().filename().string());
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    // As whole lists, they also show a file left over or renamed.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{extra.filename().string(), table.filename().string(),
                                      memo.filename().string(), own.filename().string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    zytest::AreasClosed closed;
    // Opened in the test's thread, after the editor has closed its window, to read from the files
    // what the editor wrote.
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", table.string(), "CHECK", false, true));
    EXPECT_EQ(xpp::lastRec(), kept);
    xpp::ordListAdd(extra.string());
    // The seek for a number needs the order on CODE. Here it is number 1, not 2 as in the editor,
    // because it is the only order file added in this thread.
    xpp::ordSetFocus(1);
    EXPECT_TRUE(xpp::dbSeek(xpp::Value(99999)));
    // The memo must hold the same single byte 0xFC that was written, with no change of character
    // set on the way to disk and back.
    EXPECT_EQ(xpp::fieldGet(xpp::fieldPos("NOTES")).str(), "Notes \xFC");
    xpp::dbCloseArea();
}

// A table whose own file name holds letters beyond ASCII: an alias of ASCII letters, the file under its own
// name, its order files kept by their paths through a pack and a reindex, and opened again after a close.
TEST_F(OpenFileTest, ATableNamedBeyondAsciiOpensPacksReindexesAndReopensUnderItsOwnName) {
    namespace fs = std::filesystem;
    struct Case {
        const char8_t* stem;
        const char* shown;  // the stem in the program's text, as the user reads it
        // Characters beyond ASCII turn into one underscore each and ASCII letters into capitals:
        // the first stem has one on each side of its n and gives _N_, and the last has two and
        // gives two underscores.
        const char* alias;
    } cases[] = {
        {u8"ünï", "\xFCn\xEF", "_N_"},
        {u8"€uro", "\x80uro", "_URO"},
        {u8"änä", "\xE4n\xE4", "_N_1"},  // the same alias as the first, which is still open: made unique
        {u8"日本", "<U+65E5><U+672C>", "__"},  // no letter of it in Windows-1252: shown by its code points
    };
    // Picks `table` in the file dialog, typed as the file system spells it, and opens it from the dialog
    // titled `shown`.
    const auto openTable = [&](zytest::EditorThread& e, const fs::path& table, const std::string& shown) {
        // The file is given as it is on disk and not as shown, because the last name has no
        // spelling in Windows-1252. The dialog's title, by contrast, is the shown text.
        GuiDriver::answerNextFileDialogOnDisk({table.string()});
        ASSERT_TRUE(GuiDriver::pickMenu(*e.main, "~File/~Open"));
        std::shared_ptr<xpp::XbpDialog> d;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(shown)) != nullptr; }));
        auto b = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Open");
        ASSERT_TRUE(b && GuiDriver::click(*b));
        ASSERT_TRUE(zytest::RunInOwner(e.main, [] {}));
    };
    zytest::EditorThread e(xpp::Value(data.path().string() + "/"), {}, xpp::Value("DBFNTX"));
    ASSERT_TRUE(e.main);
    // One editor for all the cases, and their tables stay open from round to round. The third
    // alias gets its 1 only because the first table is still open, so the order of the rows
    // matters.
    for (const auto& c : cases) {
        // A u8string, so that the endings can be added to it; two char8_t pointers cannot be
        // joined with a plus.
        const std::u8string stem = c.stem;
        SCOPED_TRACE(c.shown);
        const fs::path table = data.path() / fs::path(stem + u8".dbf");
        const fs::path own = data.path() / fs::path(stem + u8".ntx");  // opened with the table
        const fs::path extra = data.path() / fs::path(stem + u8"_cödé.ntx");
        fs::copy_file(zytest::fixturePath("ntxpeople.dbf"), table);
        fs::copy_file(zytest::fixturePath("ntxpeople.dbt"), data.path() / fs::path(stem + u8".dbt"));
        fs::copy_file(zytest::fixturePath("ntxname.ntx"), own);
        fs::copy_file(zytest::fixturePath("ntxcode.ntx"), extra);
        const std::string shown = data.path().string() + "/" + c.shown + ".dbf";

        // Cleared once for each round: the boxes of pack and reindex are counted together from
        // here.
        GuiDriver::clearMessageBoxes();
        openTable(e, table, shown);
        for (const auto& b : GuiDriver::messageBoxes()) ADD_FAILURE() << b.title << ": " << b.text;
        std::shared_ptr<xpp::XbpBrowse> browse;
        std::string alias;
        std::vector<std::string> before;
        ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
            // The table just opened is the current area, so this is its alias.
            alias = xpp::alias();
            xpp::ordListAdd(extra.string());
            xpp::ordSetFocus(2);
            for (int n = 1; n <= xpp::ordCount(); ++n) before.push_back(xpp::ordBagPath(n));
            browse = std::dynamic_pointer_cast<xpp::XbpBrowse>(zy::editorState()->oFocusBrowse);
        }));
        EXPECT_EQ(alias, c.alias);
        EXPECT_EQ(before, (std::vector<std::string>{own.string(), extra.string()}));
        // The newest window stands last in the list, after those of the earlier rounds.
        EXPECT_EQ(windows(e).back().first, shown);
        ASSERT_TRUE(browse);

        // Pack, then Reindex of the index manager: each closes the table and opens it again.
        for (const char* a : {"Yes", "Yes", "OK"}) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(GuiDriver::focus(*browse));
        ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('K')));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() >= 3; }));
        std::shared_ptr<xpp::XbpPushButton> indexButton;
        ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
            // The toolbar's children belong to the editor's thread and are searched there, for the
            // button whose help label reads "Index options".
            for (const auto& child : e.main->oToolBar->childList())
                if (auto b = std::dynamic_pointer_cast<xpp::XbpPushButton>(child))
                    if (auto l = b->helpLink.as<zy::MagicHelpLabel>(); l && l->getID() == "Index options")
                        indexButton = b;
        }));
        ASSERT_TRUE(indexButton && GuiDriver::click(*indexButton));
        std::shared_ptr<xpp::XbpDialog> manager;
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return (manager = GuiDriver::dialogTitled("Table Index Options")) != nullptr; }));
        // Reindex asks one question and then reports its end, so it needs two answers.
        for (const char* a : {"Yes", "OK"}) GuiDriver::answerNextMessageBox(a);
        auto reindex = xpp::test::controlNamed<xpp::XbpPushButton>(manager->drawingArea(), "Reindex");
        ASSERT_TRUE(reindex && GuiDriver::click(*reindex));
        // Three boxes from the pack and two from the reindex. Waiting until all five are answered
        // keeps the Exit click from coming while the reindex is still busy.
        ASSERT_TRUE(xpp::test::waitBoxesAnswered(5));
        auto exitButton = xpp::test::controlNamed<xpp::XbpPushButton>(manager->drawingArea(), "Exit");
        ASSERT_TRUE(exitButton && GuiDriver::click(*exitButton));
        ASSERT_TRUE(
            GuiDriver::pumpUntil([] { return GuiDriver::dialogTitled("Table Index Options") == nullptr; }));
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 5u);
        // Counted from 0 over both commands: 0 to 2 belong to the pack and 3 and 4 to the reindex,
        // so 2 and 4 are the two closing reports.
        EXPECT_EQ(boxes[2].text, "Finished pack on this table");
        EXPECT_EQ(boxes[4].text, "Finished indexing");
        std::vector<std::string> after;
        std::string controlling;
        ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
            // Selected by alias, so the check does not depend on which area the commands left
            // current among the open tables.
            xpp::dbSelectArea(c.alias);
            for (int n = 1; n <= xpp::ordCount(); ++n) after.push_back(xpp::ordBagPath(n));
            controlling = xpp::ordBagPath(xpp::ordNumber());
        }));
        // The table has been closed and opened twice by now; both order files must be back, in the
        // same sequence and with the same one in control.
        EXPECT_EQ(after, before);
        EXPECT_EQ(controlling, extra.string());
        EXPECT_EQ(windows(e).back().first, shown);
    }

    // Closed and opened again: its own order file comes with it; no file was renamed or made.
    ASSERT_TRUE(zytest::RunInOwner(e.main, [] {
        const auto stack = zy::WinMenu()->windowStack();  // closing a window takes it off
        for (const auto& w : stack)
            if (auto t = std::dynamic_pointer_cast<zy::XbpBrowseDialog>(w)) zy::CloseBrowseWindow(t);
    }));
    // All tables have to be closed first: the reopened one then meets no open table of the same
    // name or alias.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return windows(e).empty(); }));
    GuiDriver::clearMessageBoxes();
    openTable(e, data.path() / fs::path(u8"ünï.dbf"), data.path().string() + "/" + cases[0].shown + ".dbf");
    for (const auto& b : GuiDriver::messageBoxes()) ADD_FAILURE() << b.title << ": " << b.text;
    std::vector<std::string> bags;
    ASSERT_TRUE(zytest::RunInOwner(e.main, [&] {
        for (int n = 1; n <= xpp::ordCount(); ++n) bags.push_back(xpp::ordBagPath(n));
    }));
    // Only the file with the table's own base name comes back by itself. The one added by hand
    // belonged to the earlier opening and is not listed.
    EXPECT_EQ(bags, std::vector<std::string>{(data.path() / fs::path(u8"ünï.ntx")).string()});
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(data.path())) names.push_back(f.path().filename().string());
    // With four cases that makes 3 + 4 * 4 = 19 names. Together with the check of each name below
    // it rules out extra files as well as renamed ones.
    EXPECT_EQ(names.size(), 3u + 4u * std::size(cases));  // ONE, TWO, THREE and four files each
    for (const auto& c : cases)
        for (const char8_t* ext : {u8".dbf", u8".dbt", u8".ntx", u8"_cödé.ntx"})
            EXPECT_TRUE(fs::exists(data.path() / fs::path(std::u8string(c.stem) + ext))) << c.shown;
}
