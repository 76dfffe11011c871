// "Reindex" and "Destroy" of the index manager: the exclusive reopen, the rebuilt files, the table as it
// was afterwards, and nothing changed when another program holds the table.
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "support/child_locks.h"
#include "tests/app/tableeditor/tools/index_tools_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;

namespace {

using zytest::IndexToolsTest;

// In NAME order these run Charlie, Delta, alpha, bravo. The name "Aardvark", appended by several
// tests, sorts before all four.
const std::vector<std::string> kNames{"Delta", "alpha", "Charlie", "bravo"};

// Adds what the rebuild tests share: changing a table without its indexes noticing, pressing a
// button that leads to message boxes, checking that the window still follows its table, and taking
// a copy of files to compare later.
class IndexRebuildTest : public IndexToolsTest {
  protected:
    // Appends a record behind the orders' back: through a second area of a plain DBF engine, which opens no
    // index file.
    void appendUnindexed(const std::string& file, const std::string& name) {
        ASSERT_TRUE(inEditor([&] {
            // The current area is remembered and selected again at the end, because dbUseArea
            // makes the new area current and the editor goes on working in its own.
            const int area = xpp::select();
            ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "BEHIND", true));
            ASSERT_TRUE(xpp::dbAppend());
            xpp::fieldPut(1, xpp::Value(name));
            // Field 3 is the amount. With 1.00 the new record comes first in the amount order,
            // just as "Aardvark" comes first by name, so a rebuilt index shows it in row 1.
            xpp::fieldPut(3, xpp::Value::number(1, 12, 2));
            xpp::dbCommit();
            xpp::dbCloseArea();
            xpp::dbSelectArea(area);
        }));
    }
    // Presses `caption` and waits until `boxes` message boxes have been shown and answered in all.
    void pressAndAnswer(const xpp::XbpDialog& d, const std::string& caption,
                        const std::vector<std::string>& answers) {
        // Answers are queued in the order in which the boxes will appear, and before the click,
        // since the first box may come up while the click is still being handled.
        for (const auto& a : answers) GuiDriver::answerNextMessageBox(a);
        // Boxes of earlier steps stay in the list, so the wait counts from its present size. With
        // two shown before and two answers it ends at four; with no answers it ends at once.
        const std::size_t before = GuiDriver::messageBoxes().size();
        ASSERT_TRUE(click(d, caption));
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return GuiDriver::messageBoxes().size() >= before + answers.size(); }));
        // The last box is counted before the editor has finished acting on its answer. The turns
        // of the editor's thread let that work end before the caller checks the result.
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_TRUE(inEditor([] {}));
    }
    // Whether the table window is a client of its area (it follows the table).
    bool windowListens() {
        bool found = false;
        EXPECT_TRUE(inEditor([&] {
            // The result is an array only when there are clients to list; anything else counts as
            // not listening. The window is compared by identity, so another window on the same
            // table would not do.
            const xpp::Value clients = xpp::dbClientList();
            if (clients.isArray())
                for (const auto& c : *clients.arr()) found = found || c.as<zy::XbpBrowseDialog>() == window;
        }));
        return found;
    }
    // Despite the name no digest is made: each file name is mapped to the full bytes of the file,
    // so two maps are equal only if the files match byte for byte.
    std::map<std::string, std::string> hashes(const std::vector<std::string>& files) {
        std::map<std::string, std::string> out;
        for (const auto& f : files) out[f] = zytest::readBytes(data.file(f));
        return out;
    }
};

// Indexes a table with two files, appends a record they do not know and rebuilds them. Area, order
// names, controlling order, marked row, client window and browse must then be as before, with the
// new record included.
TEST_F(IndexRebuildTest, ASharedNtxTableWithTwoIndexFilesIsRebuiltAndLeftAsItWas) {
    const std::string file = makeTable("T.DBF", kNames);
    // The table's window addresses area 2 while area 1 is free: a reopen must not land in the lowest free
    // area.
    start(makeTable("FIRST.DBF", {"x"}));
    // The second window has to open while the first still holds area 1, which puts it in area 2.
    // Closing the first one afterwards leaves area 1 free. The fixture's window and browse are
    // switched over so that its helpers use the new table.
    ASSERT_TRUE(inEditor([&] {
        const auto first = window;
        window = zy::OpenTableWindow(editor->main, file, "DBFNTX", false, false);
        ASSERT_TRUE(window);
        xpp::dbSelectArea(window->area);
        xpp::ordCreate(data.file("a.ntx"), "", "NAME");
        xpp::ordCreate(data.file("B.NTX"), "", "STR(AMOUNT,12,2)");
        xpp::ordSetFocus(2);
        zy::CloseBrowseWindow(first);
        browse = xpp::test::findControl<xpp::XbpBrowse>(window->drawingArea());
    }));
    GuiDriver::settle();
    ASSERT_TRUE(browse && GuiDriver::focus(*browse));
    ASSERT_TRUE(inEditor([&] { browse->refreshAll().forceStable(); }));
    const int area = window->area;
    ASSERT_EQ(area, 2);
    ASSERT_TRUE(inEditor([] { EXPECT_EQ(xpp::alias(1), ""); }));
    // Neither index knows this record yet, so finding it after the rebuild proves that the files
    // were really built anew.
    appendUnindexed(file, "Aardvark");
    auto m = openManager();
    ASSERT_TRUE(m);
    pressAndAnswer(*m, "Reindex", {"Yes", "OK"});
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Recreate ALL indexes for this table?");
    EXPECT_EQ(boxes[0].title, "Indexes");
    EXPECT_EQ(boxes[1].text, "Finished indexing");
    EXPECT_EQ(boxes[1].title, "Indexing");
    EXPECT_EQ(boxes[1].icon, 1) << "a success shows the information icon";
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::select(), area);
        EXPECT_TRUE(xpp::dbInfo(5).log());
        ASSERT_EQ(xpp::ordCount(), 2);
        EXPECT_EQ(xpp::ordBagName(1), "a.ntx");
        EXPECT_EQ(xpp::ordBagName(2), "B.NTX");
        EXPECT_EQ(xpp::ordNumber(), 2);
        EXPECT_EQ(xpp::recNo(), 5u);  // the first record of the amount order: the new one, 1.00
        // Looks the new record up through the name order as well, since the amount order alone
        // would prove only B.NTX rebuilt. Order 2 is restored because the checks below expect it
        // to control.
        xpp::ordSetFocus(1);
        EXPECT_TRUE(xpp::dbSeek(xpp::Value("Aardvark")));
        xpp::ordSetFocus(2);
    }));
    // Each file is rebuilt where it was opened from, its name as it was: another program still finds it.
    EXPECT_TRUE(std::filesystem::exists(data.file("a.ntx")));
    // On a file system that respects case this catches a rebuild that writes the name in capitals
    // and leaves the old file behind.
    EXPECT_FALSE(std::filesystem::exists(data.file("A.NTX")));
    EXPECT_EQ(m->oOrdList->getData(), std::vector<int>{3});
    EXPECT_TRUE(windowListens());
    EXPECT_EQ(browse->rowTexts(1)[1], "Aardvark  ");
    ASSERT_TRUE(click(*m, "Exit"));
    EXPECT_EQ(errors.load(), 0);
}

// Two files are named B.NTX: the real index in idx and a plain text file beside the table. A
// rebuild that kept only the file name would overwrite the wrong one.
TEST_F(IndexRebuildTest, AnNtxFileOfAnotherFolderIsRebuiltThereAndASameNamedFileBesideTheTableIsLeftAlone) {
    const std::string file = makeTable("T.DBF", kNames);
    std::filesystem::create_directories(data.path() / "idx");
    { std::ofstream(data.file("B.NTX"), std::ios::binary) << "another table's index"; }
    start(file, [&] { xpp::ordCreate(data.file("idx/B.NTX"), "", "NAME"); });
    appendUnindexed(file, "Aardvark");
    auto m = openManager();
    ASSERT_TRUE(m);
    pressAndAnswer(*m, "Reindex", {"Yes", "OK"});
    // With a single order the question speaks of "index for this table" instead of "ALL indexes".
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Recreate index for this table?", "Finished indexing"}));
    EXPECT_EQ(zytest::readBytes(data.file("B.NTX")), "another table's index");
    ASSERT_TRUE(inEditor([&] {
        ASSERT_EQ(xpp::ordCount(), 1);
        // Compared as paths rather than as text, so that repeated separators make no difference.
        EXPECT_EQ(std::filesystem::path(xpp::ordBagPath(1)), std::filesystem::path(data.file("idx/B.NTX")));
        EXPECT_TRUE(xpp::dbSeek(xpp::Value("Aardvark")));
    }));
    ASSERT_TRUE(click(*m, "Exit"));
    EXPECT_EQ(errors.load(), 0);
}

// Tags live inside one file, so a rebuild has to carry over each definition: name, key, condition
// and direction.
TEST_F(IndexRebuildTest, ACdxTableKeepsItsFileAndGetsEachTagBackWithItsDefinition) {
    const std::string file = makeTable("T.DBF", kNames);
    start(
        file,
        [&] {
            xpp::ordCreate("", "BYNAME", "NAME");
            // ordCondSet applies to the ordCreate that follows it, so BYAMT gets the condition and
            // the descending order while BYNAME, created before, has neither.
            xpp::ordCondSet("AMOUNT > 60", true);
            xpp::ordCreate("", "BYAMT", "STR(AMOUNT,12,2)");
            xpp::ordSetFocus(1);
        },
        "DBFCDX");
    appendUnindexed(file, "Aardvark");
    auto m = openManager();
    ASSERT_TRUE(m);
    pressAndAnswer(*m, "Reindex", {"Yes", "OK"});
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Recreate ALL indexes for this table?", "Finished indexing"}));
    ASSERT_TRUE(inEditor([&] {
        EXPECT_TRUE(xpp::dbInfo(5).log());
        ASSERT_EQ(xpp::ordCount(), 2);
        EXPECT_EQ(xpp::ordName(1), "BYNAME");
        EXPECT_EQ(xpp::ordName(2), "BYAMT");
        EXPECT_EQ(xpp::ordFor(2), "AMOUNT > 60");
        EXPECT_TRUE(xpp::ordIsDescend(2));
        EXPECT_EQ(xpp::ordNumber(), 1);
        // Order 1 controls, so this seek runs over BYNAME and finds the record that was appended
        // without the index.
        EXPECT_TRUE(xpp::dbSeek(xpp::Value("Aardvark")));
    }));
    EXPECT_TRUE(windowListens());
    ASSERT_TRUE(click(*m, "Exit"));
    EXPECT_EQ(errors.load(), 0);
}

// Goes through Destroy with the natural order marked, with the answer No, with Yes, and with the
// last tag, checking after each what is left in the list and in the table.
TEST_F(IndexRebuildTest, DestroyRemovesTheMarkedTagFromTheFileAndNoKeepsIt) {
    const std::string file = makeTable("T.DBF", kNames);
    start(
        file,
        [&] {
            xpp::ordCreate("", "BYNAME", "NAME");
            xpp::ordCreate("", "BYAMT", "STR(AMOUNT,12,2)");
            xpp::ordSetFocus(2);
        },
        "DBFCDX");
    const int area = window->area;
    auto m = openManager();
    ASSERT_TRUE(m);
    // "<Natural Order>" marked: nothing.
    ASSERT_TRUE(GuiDriver::markListItems(*m->oOrdList, {1}));
    // No answers are passed because no box is expected. The call then waits only for the editor's
    // thread, and the empty box list shows that nothing was asked.
    pressAndAnswer(*m, "Destroy", {});
    EXPECT_TRUE(boxTexts().empty());
    // No: order 1 controlling, row 2 marked.
    ASSERT_TRUE(GuiDriver::markListItems(*m->oOrdList, {3}));
    pressAndAnswer(*m, "Destroy", {"No"});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Are you sure you want to destroy tag BYAMT?"});
    // Both tags are still there after No. Order 1 now controls, although the setup had put the
    // focus on order 2, and the mark has moved from row 3 to row 2.
    ASSERT_TRUE(inEditor([] {
        EXPECT_EQ(xpp::ordCount(), 2);
        EXPECT_EQ(xpp::ordNumber(), 1);
    }));
    EXPECT_EQ(m->oOrdList->getData(), std::vector<int>{2});
    // Yes: the tag leaves the list and the file.
    ASSERT_TRUE(GuiDriver::markListItems(*m->oOrdList, {3}));
    pressAndAnswer(*m, "Destroy", {"Yes"});
    EXPECT_EQ(listItems(*m->oOrdList), (std::vector<std::string>{"<Natural Order>", "BYNAME"}));
    // With BYAMT gone the details describe BYNAME. at() throws if the list is too short, so an
    // empty list fails the test instead of reading past its end.
    EXPECT_EQ(listItems(*m->oTagInfo).at(2), "KEY: NAME");
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::select(), area);
        EXPECT_TRUE(xpp::dbInfo(5).log());
        EXPECT_EQ(xpp::ordCount(), 1);
        EXPECT_EQ(xpp::ordNumber(), 1);
    }));
    EXPECT_TRUE(windowListens());
    // The last tag: the buttons go.
    ASSERT_TRUE(GuiDriver::markListItems(*m->oOrdList, {2}));
    pressAndAnswer(*m, "Destroy", {"Yes"});
    EXPECT_EQ(listItems(*m->oOrdList), std::vector<std::string>{"<Natural Order>"});
    EXPECT_TRUE(listItems(*m->oTagInfo).empty());
    EXPECT_FALSE(m->oPBClose->isEnabled() || m->oPBSelect->isEnabled() || m->oPBReIndex->isEnabled());
    ASSERT_TRUE(click(*m, "Exit"));
    // The list is cleared and the file added again, so the count comes from T.CDX on disk and not
    // from orders still held in memory.
    ASSERT_TRUE(inEditor([&] {
        xpp::ordListClear();
        xpp::ordListAdd(data.file("T.CDX"));
        EXPECT_EQ(xpp::ordCount(), 0);
    }));
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(IndexRebuildTest, ATableAnotherProgramHoldsIsNeitherRebuiltNorChanged) {
    struct Case {
        std::string engine, button;
        std::vector<std::string> files, answers, boxes;
    };
    // Reindex asks first and fails afterwards, so it shows two boxes. Destroy tries to open the
    // table exclusively before it asks anything, so its only box is the failure message.
    for (const Case& c :
         {Case{"DBFNTX",
               "Reindex",
               {"T.DBF", "A.NTX", "B.NTX"},
               {"Yes", "OK"},
               {"Recreate ALL indexes for this table?", "Couldn't open table exclusively"}},
          Case{"DBFCDX", "Destroy", {"T.DBF", "T.CDX"}, {"OK"}, {"Couldn't open table exclusively"}}}) {
        SCOPED_TRACE(c.engine);
        // Both rounds use the same file names and one list of message boxes. Folder and list are
        // emptied so that the second round sees nothing left by the first.
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        GuiDriver::clearMessageBoxes();
        const std::string file = makeTable("T.DBF", kNames);
        const bool cdx = c.engine == "DBFCDX";
        start(
            file,
            [&] {
                // An NTX order is given by its file with an empty tag, a CDX order by its tag with
                // an empty file name. One pair of calls therefore serves both engines.
                xpp::ordCreate(cdx ? "" : data.file("A.NTX"), cdx ? "BYNAME" : "", "NAME");
                xpp::ordCreate(cdx ? "" : data.file("B.NTX"), cdx ? "BYAMT" : "", "STR(AMOUNT,12,2)");
                xpp::ordSetFocus(2);
            },
            c.engine);
        const int area = window->area;
        const auto before = hashes(c.files);
        // The lock is taken only after the editor has opened the table and created its orders, so
        // it is the later exclusive reopen that fails.
        zytest::ChildFlock other(file, false);
        ASSERT_TRUE(other.held());
        auto m = openManager();
        ASSERT_TRUE(m);
        ASSERT_TRUE(GuiDriver::markListItems(*m->oOrdList, {2}));
        pressAndAnswer(*m, c.button, c.answers);
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(hashes(c.files), before);
        ASSERT_TRUE(inEditor([&] {
            EXPECT_EQ(xpp::select(), area);
            EXPECT_TRUE(xpp::dbInfo(5).isLogical() && xpp::dbInfo(5).log());
            EXPECT_EQ(xpp::ordCount(), 2);
            // Row 2, which is order 1, was marked, but order 2 controlled. It must still do so
            // after the failed reopen.
            EXPECT_EQ(xpp::ordNumber(), 2);  // as before: the operation ended
        }));
        EXPECT_TRUE(windowListens());
        ASSERT_TRUE(click(*m, "Exit"));
        EXPECT_EQ(errors.load(), 0);
        // The editor has to let go of its files before the next round removes the whole folder.
        editor.reset();
    }
}

// The key of B.NTX depends on a public variable. While that holds text the index can be created;
// once it holds a number, adding it to NAME is a type error.
TEST_F(IndexRebuildTest, AKeyThatNoLongerEvaluatesStopsTheRebuildBeforeAnythingChanges) {
    const std::string file = makeTable("T.DBF", kNames);
    xpp::setPublic("ZSUFFIX", xpp::Value("x"));
    start(file, [&] {
        xpp::ordCreate(data.file("A.NTX"), "", "NAME");
        xpp::ordCreate(data.file("B.NTX"), "", "NAME+ZSUFFIX");
    });
    xpp::setPublic("ZSUFFIX", xpp::Value(1));
    // Taken after the indexes exist and the variable has changed, so any difference found later
    // comes from the rebuild.
    const auto before = hashes({"T.DBF", "A.NTX", "B.NTX"});
    auto m = openManager();
    ASSERT_TRUE(m);
    pressAndAnswer(*m, "Reindex", {"Yes", "OK"});
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Recreate ALL indexes for this table?",
                                                    "Can't evaluate expression"}));
    EXPECT_EQ(hashes({"T.DBF", "A.NTX", "B.NTX"}), before);
    ASSERT_TRUE(inEditor([] {
        EXPECT_EQ(xpp::ordCount(), 2);
        EXPECT_EQ(xpp::ordNumber(), 2);
    }));
    ASSERT_TRUE(click(*m, "Exit"));
    // Public variables outlast the editor, so this one is emptied to keep it out of later tests.
    xpp::setPublic("ZSUFFIX", xpp::Value());
}

TEST_F(IndexRebuildTest, AKeyThatFailsOnALaterRecordStopsTheRebuildBeforeAnyIndexFileChanges) {
    // Six records; the second order's key fails once a record's amount is above 90, which only record 4
    // comes to, written behind the orders' back. The current record (1) evaluates every key.
    const std::string file = makeTable("T.DBF", {"f", "e", "d", "c", "b", "a"});
    start(file, [&] {
        xpp::ordCreate(data.file("A.NTX"), "", "NAME");
        // NAME + AMOUNT adds a number to text and fails, but IIF evaluates it only for an amount
        // above 90 with ID above 1. No record meets this at creation, so the index can be made.
        xpp::ordCreate(data.file("B.NTX"), "", "IIF(AMOUNT > 90 .AND. ID > 1, NAME + AMOUNT, NAME)");
        xpp::ordSetFocus(1);
        xpp::dbGoTop();
    });
    ASSERT_TRUE(inEditor([&] {
        const int area = xpp::select();
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "BEHIND", true));
        xpp::dbGoto(4);
        // The table is open in shared mode in this area, so the record has to be locked before a
        // field is written.
        ASSERT_TRUE(xpp::dbRLock());
        xpp::fieldPut(3, xpp::Value::number(95, 12, 2));
        xpp::dbCommit();
        xpp::dbCloseArea();
        xpp::dbSelectArea(area);
        // Back on record 1 every key evaluates. Testing the keys on the current record alone would
        // miss record 4, whose amount of 95 is above 90.
        xpp::dbGoto(1);
    }));
    const auto before = hashes({"T.DBF", "A.NTX", "B.NTX"});
    auto m = openManager();
    ASSERT_TRUE(m);
    pressAndAnswer(*m, "Reindex", {"Yes", "OK"});
    EXPECT_EQ(errors.load(), 0);
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(boxTexts()[0], "Recreate ALL indexes for this table?");
    // The message must name the record and the key that failed, so that the user can find the
    // cause.
    EXPECT_NE(boxTexts()[1].find("on record 4"), std::string::npos) << boxTexts()[1];
    EXPECT_NE(boxTexts()[1].find("NAME + AMOUNT"), std::string::npos) << boxTexts()[1];
    // Comparing inside EXPECT_TRUE keeps the raw bytes of all three files out of the output when
    // the test fails.
    EXPECT_TRUE(hashes({"T.DBF", "A.NTX", "B.NTX"}) == before);
    ASSERT_TRUE(inEditor([] {
        EXPECT_EQ(xpp::ordCount(), 2);
        EXPECT_EQ(xpp::ordNumber(), 1);
    }));
    EXPECT_TRUE(windowListens());
    ASSERT_TRUE(click(*m, "Exit"));
}

}  // namespace
