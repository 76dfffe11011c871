// "Table Index Options" opened from the editor's toolbar: its lists, details and buttons, selecting, opening
// and closing index files.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/dbe/order_functions.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_list_box.h"
#include "tests/app/tableeditor/tools/index_tools_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;

namespace {

using zytest::IndexToolsTest;

// Capitals sort before small letters here, so NAME order runs Charlie, Delta, alpha, bravo, while
// record order begins with Delta. The first row of the browse therefore tells which of the two
// orders is in effect.
const std::vector<std::string> kNames{"Delta", "alpha", "Charlie", "bravo"};

// Each round makes a table for one engine, creates its orders, opens the manager and compares
// lists, entry field and buttons with the expected case. It then switches from the name order to
// the natural order and back, checking both the order number and the browse.
TEST_F(IndexToolsTest, TheManagerShowsFilesOrdersDetailsAndButtonsOfEachIndexedEngine) {
    // comboItems are the rows expected in the file list and comboEntry the text in its entry
    // field. comboEnabled is checked against two controls, the file list and oPBIndex, which have
    // to be on or off together.
    struct Case {
        std::string engine, table, firstOrderRow, indexFile, closeCaption;
        std::vector<std::string> comboItems;
        std::string comboEntry;
        bool comboEnabled;
    };
    // With the NTX engines each file holds one order, so the file list is enabled and the button
    // reads "Close". With the CDX engines the tags share one file: the list is disabled, its entry
    // stays empty and the button reads "Destroy".
    for (const Case& c :
         {Case{"DBFNTX", "T1.DBF", "T1", "T1.NTX", "Close", {"OTHER.NTX", "T1.NTX"}, "T1.NTX", true},
          Case{"DBFCDX", "T2.DBF", "BYNAME", "T2.CDX", "Destroy", {"T2.CDX"}, "", false},
          Case{"FOXCDX", "T3.DBF", "BYNAME", "T3.CDX", "Destroy", {"T3.CDX"}, "", false},
          Case{"SDFNTX", "T4.SDF", "T4", "T4.NTX", "Close", {"T4.NTX"}, "T4.NTX", true}}) {
        SCOPED_TRACE(c.engine);
        // Each engine's table in a folder of its own, which the file list shows.
        std::filesystem::create_directories(data.path() / c.engine);
        const std::string table = c.engine + "/" + c.table;
        std::string file;
        // dbCreate makes the file from the field definition, then the stream truncates it and
        // writes the records as plain text. Each name is padded to 10 characters, the width of
        // NAME, and ends in CR LF.
        if (c.engine == "SDFNTX") {
            file = data.file(table);
            xpp::dbCreate(file, xpp::Value::array({xpp::Value::array({"NAME", "C", 10, 0})}), "SDFNTX");
            std::ofstream(file, std::ios::binary)
                << "Delta     \r\nalpha     \r\nCharlie   \r\nbravo     \r\n";
        } else {
            file = makeTable(table, kNames);
        }
        const bool cdx = c.engine.find("CDX") != std::string::npos;
        start(
            file,
            [&] {
                // Cuts the four characters of the extension, so ".../T4.SDF" gives ".../T4" and
                // the index becomes T4.NTX beside the table. This works only for extensions of
                // three letters.
                const std::string stem = file.substr(0, file.size() - 4);
                if (cdx) {
                    xpp::ordCreate("", "BYNAME", "NAME");
                    xpp::ordCreate("", "BYID", "STR(ID,8,0)");
                } else {
                    if (c.engine == "DBFNTX") {
                        // OTHER.NTX is created and then closed again by ordListClear, so it exists
                        // on disk without being open. That is why the file list expects two files
                        // for this engine but the order list only T1.
                        xpp::ordCreate(data.file(c.engine + "/OTHER.NTX"), "", "STR(AMOUNT,12,2)");
                        xpp::ordListClear();
                    }
                    xpp::ordCreate(stem + ".NTX", "", "NAME");
                }
                // Makes the first order the controlling one whichever was created last. With the
                // CDX engines that is BYNAME, although BYID was created after it.
                xpp::ordSetFocus(1);
            },
            c.engine);
        auto m = openManager();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->currentSize(), (xpp::Size{474, 453}));
        if (c.engine == "DBFCDX") GuiDriver::screenshot(*m, GuiDriver::screenshotPath("index_manager.png"));
        EXPECT_EQ(listItems(*m->oFileList), c.comboItems);
        EXPECT_EQ(m->oFileList->sle()->getData(), c.comboEntry);
        EXPECT_EQ(m->oFileList->isEnabled(), c.comboEnabled);
        EXPECT_EQ(m->oPBIndex->isEnabled(), c.comboEnabled);
        // The order list begins with a row for the natural order, so order n stands in row n + 1.
        // Order 1 controls here, hence the marked row 2 below.
        std::vector<std::string> rows{"<Natural Order>", c.firstOrderRow};
        if (cdx) rows.push_back("BYID");
        EXPECT_EQ(listItems(*m->oOrdList), rows);
        EXPECT_EQ(m->oOrdList->getData(), std::vector<int>{2});
        // The details have six rows at fixed positions, the second of them blank. Other tests read
        // the key by its index, 2, so a change of this layout affects them too.
        EXPECT_EQ(listItems(*m->oTagInfo),
                  (std::vector<std::string>{"INDEX FILE: " + c.indexFile, "", "KEY: NAME",
                                            "FOR: ", "UNIQUE: NO", "DESCENDING: NO"}));
        EXPECT_EQ(m->oPBClose->caption.str(), c.closeCaption);
        EXPECT_TRUE(m->oPBClose->isEnabled() && m->oPBSelect->isEnabled() && m->oPBReIndex->isEnabled());

        // "<Natural Order>" marked: no details; selected: physical order in the browse.
        ASSERT_TRUE(GuiDriver::markListItems(*m->oOrdList, {1}));
        // The empty call waits for a turn of the editor's thread, so that the marking has been
        // handled before the details are read.
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_TRUE(listItems(*m->oTagInfo).empty());
        ASSERT_TRUE(click(*m, "Select"));
        // Order number 0 means that no index controls, so the browse starts with record 1, Delta.
        EXPECT_TRUE(inEditor([] { EXPECT_EQ(xpp::ordNumber(), 0); }));
        EXPECT_EQ(browse->rowTexts(1)[1], "Delta     ");
        // Enter on the name order selects it: the browse walks by name.
        ASSERT_TRUE(GuiDriver::markListItems(*m->oOrdList, {2}));
        ASSERT_TRUE(GuiDriver::pressKey(*m->oOrdList, xpp::KEY_ENTER));
        ASSERT_TRUE(inEditor([] { EXPECT_EQ(xpp::ordNumber(), 1); }));
        EXPECT_EQ(browse->rowTexts(1)[1], "Charlie   ");
        EXPECT_EQ(m->oOrdList->getData(), std::vector<int>{2});
        ASSERT_TRUE(click(*m, "Exit"));
        // The manager has to be gone before the editor is released, and the editor has to be
        // released before the next round starts one for another engine.
        ASSERT_TRUE(xpp::test::waitEnded(*m));
        EXPECT_EQ(errors.load(), 0);
        editor.reset();
    }
}

// For these two engines the toolbar button is there and can be clicked, but no manager may appear
// and nothing may hang.
TEST_F(IndexToolsTest, TablesOfEnginesWithoutOrdersOpenNoManager) {
    for (const std::string engine : {"SDFDBE", "DELDBE"}) {
        SCOPED_TRACE(engine);
        const std::string file = data.file(engine + ".TXT");
        xpp::dbCreate(file, xpp::Value::array({xpp::Value::array({"NAME", "C", 10, 0})}), engine);
        // The record is written in the format of the engine: padded to the field width for SDFDBE,
        // quoted for DELDBE.
        std::ofstream(file, std::ios::binary) << (engine == "SDFDBE" ? "alpha     \r\n" : "\"alpha\"\r\n");
        start(file, {}, engine);
        auto button = toolButton("Index options");
        ASSERT_TRUE(button);
        ASSERT_TRUE(GuiDriver::click(*button));
        // The absence of a dialog proves something only after the click has been handled. The
        // editor's thread gets its turn and the remaining events are settled before the check.
        ASSERT_TRUE(inEditor([] {}));
        GuiDriver::settle();
        EXPECT_FALSE(GuiDriver::dialogTitled("Table Index Options"));
        editor.reset();
    }
}

// Follows one manager through opening a file that is open already, opening a second one, and
// closing. The files are created as a.ntx and B.NTX, so the test covers names in both cases.
TEST_F(IndexToolsTest, NtxFilesAreOpenedOnceWhateverTheirCaseAndClosedAllAtOnce) {
    const std::string file = makeTable("T.DBF", kNames);
    // Both files are created, the second as a unique index, then all are closed and only a.ntx is
    // added again. The manager thus starts with one open order and one file still to be opened.
    start(file, [&] {
        xpp::ordCreate(data.file("a.ntx"), "", "NAME");
        xpp::ordCreate(data.file("B.NTX"), "", "STR(AMOUNT,12,2)", {}, true);
        xpp::ordListClear();
        xpp::ordListAdd(data.file("a.ntx"));
        xpp::ordSetFocus(1);
    });
    auto m = openManager();
    ASSERT_TRUE(m);
    // The list shows names in capitals, so a.ntx appears as A.NTX. The comparison with the open
    // files must therefore not depend on case.
    EXPECT_EQ(listItems(*m->oFileList), (std::vector<std::string>{"A.NTX", "B.NTX"}));
    EXPECT_EQ(m->oFileList->sle()->getData(), "A.NTX");
    // A.NTX is open as a.ntx: opening it again adds nothing.
    ASSERT_TRUE(click(*m, "Open Index File"));
    EXPECT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>", "A"}));
    ASSERT_TRUE(GuiDriver::markListItems(*m->oFileList, {2}));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(m->oFileList->sle()->getData(), "B.NTX");
    ASSERT_TRUE(click(*m, "Open Index File"));
    EXPECT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>", "A", "B"}));
    // The newly opened order is order 2, hence row 3. It is marked and also controls, and the
    // details have moved on to it.
    EXPECT_EQ(m->oOrdList->getData(), std::vector<int>{3});
    EXPECT_EQ(listItems(*m->oTagInfo),
              (std::vector<std::string>{"INDEX FILE: B.NTX", "", "KEY: STR(AMOUNT,12,2)",
                                        "FOR: ", "UNIQUE: YES", "DESCENDING: NO"}));
    ASSERT_TRUE(inEditor([] { EXPECT_EQ(xpp::ordNumber(), 2); }));
    // The browse keeps its display until it is refreshed.
    EXPECT_EQ(browse->rowTexts(1)[1], "Charlie   ");

    // Only the row of B is marked, yet "Close" takes A away as well: the natural order is the only
    // row left and the order count falls to 0.
    ASSERT_TRUE(click(*m, "Close"));
    EXPECT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>"}));
    EXPECT_TRUE(listItems(*m->oTagInfo).empty());
    // Reindex goes off here together with the other two buttons. A manager opened on a table that
    // has no orders at all keeps it enabled, as a later test checks.
    EXPECT_FALSE(m->oPBClose->isEnabled() || m->oPBSelect->isEnabled() || m->oPBReIndex->isEnabled());
    ASSERT_TRUE(inEditor([] { EXPECT_EQ(xpp::ordCount(), 0); }));
    ASSERT_TRUE(GuiDriver::pressKey(*m->oOrdList, xpp::KEY_ESC));
    ASSERT_TRUE(xpp::test::waitEnded(*m));
    EXPECT_EQ(errors.load(), 0);
}

// This needs a file system that tells X.NTX and x.ntx apart, since both files stand in one folder.
// The two hold different keys, which shows later which file was really opened.
TEST_F(IndexToolsTest, OfTwoNtxFilesWhoseNamesDifferInCaseOnlyEachOpensAsChosen) {
    const std::string file = makeTable("T.DBF", kNames);
    {  // Made one after the other under one name (a name is found whatever its case), then renamed.
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "MK", false, false));
        xpp::ordCreate(data.file("made.ntx"), "", "STR(AMOUNT,12,2)");
        // The first index is closed before its file is renamed. This frees the name made.ntx, so
        // the second ordCreate makes a new file instead of meeting the first one.
        xpp::ordListClear();
        std::filesystem::rename(data.file("made.ntx"), data.file("X.NTX"));
        xpp::ordCreate(data.file("made.ntx"), "", "NAME");
        xpp::dbCloseArea();
        std::filesystem::rename(data.file("made.ntx"), data.file("x.ntx"));
    }
    start(file);
    auto m = openManager();
    ASSERT_TRUE(m);
    const auto listed = listItems(*m->oFileList);
    // Both rows read the same because the list shows capitals. Only the position of a row can tell
    // the files apart, so the loop below chooses by row number.
    ASSERT_EQ(listed, (std::vector<std::string>{"X.NTX", "X.NTX"}));
    for (int item : {1, 2}) {
        ASSERT_TRUE(GuiDriver::markListItems(*m->oFileList, {item}));
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_TRUE(click(*m, "Open Index File"));
    }
    // Both are open, each by its own name, each with its own key; neither file was touched.
    std::vector<std::string> bags, keys;
    ASSERT_TRUE(inEditor([&] {
        for (int n = 1; n <= xpp::ordCount(); ++n) {
            bags.push_back(xpp::ordBagName(n));
            keys.push_back(xpp::ordKey(n));
        }
    }));
    // Which file comes first in the list is not fixed, so bags and keys are sorted before
    // comparing. Capitals sort first, giving X.NTX before x.ntx.
    std::sort(bags.begin(), bags.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(bags, (std::vector<std::string>{"X.NTX", "x.ntx"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"NAME", "STR(AMOUNT,12,2)"}));
    EXPECT_EQ(listItems(*m->oOrdList).size(), 3u);
    ASSERT_TRUE(click(*m, "Exit"));
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(IndexToolsTest, ATableWithoutOrdersListsOnlyTheNaturalOrderAndKeepsReindexEnabled) {
    start(makeTable("T.DBF", kNames));
    auto m = openManager();
    ASSERT_TRUE(m);
    EXPECT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>"}));
    EXPECT_TRUE(listItems(*m->oTagInfo).empty());
    EXPECT_EQ(m->oFileList->sle()->getData(), "");
    EXPECT_FALSE(m->oPBClose->isEnabled() || m->oPBSelect->isEnabled());
    EXPECT_TRUE(m->oPBReIndex->isEnabled());
    // The answer is queued before the click, because the message box appears while the click is
    // being handled. Reindex is enabled without an index, but it ends in this message.
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*m, "Reindex"));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No active index"});
    ASSERT_TRUE(click(*m, "Exit"));
}

}  // namespace

namespace {

// The index manager open in the editor running in thread `thread`; null when there is none.
std::shared_ptr<zy::tools::IndexManager> ManagerOf(int thread) {
    std::shared_ptr<zy::tools::IndexManager> found;
    // Qt widgets may be looked at only in the GUI thread, so the search runs there and hands its
    // result back through the captured variable.
    xpp::runInGui([&] {
        // A window counts only if it is an IndexManager, is created and visible, and belongs to
        // the given thread. Without the thread check the manager of another editor could be
        // returned.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto m = std::dynamic_pointer_cast<zy::tools::IndexManager>(xpp::guiimpl::xbpOf(w)))
                if (m->status() == xpp::XBP_STAT_CREATE && w->isVisible() && m->ownerThread() == thread)
                    found = m;
    });
    return found;
}

TEST_F(IndexToolsTest, TwoEditorsEachReachOnlyTheirOwnManager) {
    // Editor 1: T1 with the tags A, B, C; editor 2: T2 with the tags X, Y.
    std::filesystem::create_directories(data.path() / "two");
    // The second table lies in a folder of its own, so the two editors work on separate tables and
    // index files.
    const std::string t1 = makeTable("T1.DBF", kNames), t2 = makeTable("two/T2.DBF", kNames);
    start(
        t1,
        [] {
            for (const char* tag : {"A", "B", "C"}) xpp::ordCreate("", tag, "NAME");
            xpp::ordSetFocus(1);
        },
        "DBFCDX");
    zytest::EditorThread second(xpp::Value(data.path().string() + "/"), xpp::Value(), xpp::Value("DBFCDX"));
    ASSERT_TRUE(second.main);
    std::shared_ptr<zy::XbpBrowseDialog> window2;
    // The second editor's table is opened and indexed in that editor's own thread. Its area is
    // selected first because ordCreate works on the current area.
    ASSERT_TRUE(zytest::RunInOwner(second.main, [&] {
        window2 = zy::OpenTableWindow(second.main, t2, "DBFCDX", false, false);
        ASSERT_TRUE(window2);
        xpp::dbSelectArea(window2->area);
        for (const char* tag : {"X", "Y"}) xpp::ordCreate("", tag, "NAME");
        xpp::ordSetFocus(1);
    }));
    GuiDriver::settle();

    auto m1 = openManager();
    ASSERT_TRUE(m1);
    std::shared_ptr<xpp::XbpPushButton> button2;
    // openManager serves the fixture's editor only, so the second editor's button is looked up by
    // hand, through the ID of its help label.
    for (const auto& c : second.main->oToolBar->childList())
        if (auto b = std::dynamic_pointer_cast<xpp::XbpPushButton>(c))
            if (auto label = b->helpLink.as<zy::MagicHelpLabel>(); label && label->getID() == "Index options")
                button2 = b;
    ASSERT_TRUE(button2 && GuiDriver::click(*button2));
    std::shared_ptr<zy::tools::IndexManager> m2;
    // The second manager is created in another thread, so the test keeps handling events until it
    // shows up.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (m2 = ManagerOf(second.threadId())) != nullptr; }));
    ASSERT_NE(m1, m2);
    EXPECT_EQ(listItems(*m2->oOrdList), (std::vector<std::string>{"<Natural Order>", "X", "Y"}));

    // Row 3 marked in the second, row 2 in the first: the first's Destroy takes its own marked tag A.
    ASSERT_TRUE(GuiDriver::markListItems(*m2->oOrdList, {3}));
    ASSERT_TRUE(GuiDriver::markListItems(*m1->oOrdList, {2}));
    ASSERT_TRUE(zytest::RunInOwner(second.main, [] {}));
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*m1, "Destroy"));
    // The box is counted before the work that follows its answer is done. The editor's thread is
    // waited for afterwards, so that the lists are read in their final state.
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() >= 1; }));
    ASSERT_TRUE(inEditor([] {}));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Are you sure you want to destroy tag A?"});
    EXPECT_EQ(listItems(*m1->oOrdList), (std::vector<std::string>{"<Natural Order>", "B", "C"}));
    EXPECT_EQ(listItems(*m2->oOrdList), (std::vector<std::string>{"<Natural Order>", "X", "Y"}));
    // The mark in the second manager must survive the first one's Destroy, and its table must
    // still have both tags.
    EXPECT_EQ(m2->oOrdList->getData(), std::vector<int>{3});
    ASSERT_TRUE(zytest::RunInOwner(second.main, [] { EXPECT_EQ(xpp::ordCount(), 2); }));

    ASSERT_TRUE(click(*m1, "Exit"));
    ASSERT_TRUE(GuiDriver::click(*xpp::test::controlNamed<xpp::XbpPushButton>(m2->drawingArea(), "Exit")));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ManagerOf(second.threadId()) == nullptr; }));
    EXPECT_EQ(errors.load(), 0);
}

}  // namespace

namespace {

// "New" marks the order it made: the details list shows that order, not the one controlling before.
TEST_F(IndexToolsTest, AfterNewTheDetailsFollowTheMarkedNewOrder) {
    // Only two records are needed, as the details alone are checked. NAME controls at first, so
    // details that stayed behind would still show "KEY: NAME" at the end.
    start(makeTable("T.DBF", {"Delta", "alpha"}), [&] { xpp::ordCreate(data.file("NAME.NTX"), "", "NAME"); });
    auto m = openManager();
    ASSERT_TRUE(m);
    EXPECT_EQ(listItems(*m->oTagInfo)[2], "KEY: NAME");
    auto d = openCreate(*m);
    ASSERT_TRUE(d);
    ASSERT_TRUE(xpp::test::GuiDriver::typeText(*d->oIndexKey, "STR(ID,8,0)"));
    ASSERT_TRUE(inEditor([] {}));
    // "Create" asks for a file name, so the answer to the file dialog has to be waiting before the
    // button is clicked.
    xpp::test::GuiDriver::answerNextFileDialog({data.file("BYID.NTX")});
    ASSERT_TRUE(click(*d, "Create"));
    ASSERT_TRUE(xpp::test::waitEnded(*d));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(m->oOrdList->getData(), std::vector<int>{3});
    const auto details = listItems(*m->oTagInfo);
    // The size is asserted first, since reading details[2] from a shorter list would be undefined.
    ASSERT_EQ(details.size(), 6u);
    EXPECT_EQ(details[0], "INDEX FILE: BYID.NTX");
    EXPECT_EQ(details[2], "KEY: STR(ID,8,0)");
    ASSERT_TRUE(click(*m, "Exit"));
    EXPECT_EQ(errors.load(), 0);
}

}  // namespace
