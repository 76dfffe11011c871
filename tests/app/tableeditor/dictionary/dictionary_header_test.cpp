// "Dictionaries Info" opened from the dictionary main window: new rows and their abandoned-row rules,
// saving every field, the directory picker and the engine list.
#include "app/tableeditor/dictionary/dictionary_header.h"
#include "platform/gui/keys.h"
#include "support/padded.h"
#include "tests/app/tableeditor/dictionary/dictionary_window_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;
using namespace zytest;

namespace {}  // namespace

// Drives "Dictionaries Info" through its real controls while the editor runs in a thread of its
// own, and checks what the windows show against what the Dictionary table holds. The tests lay the
// tables first, start the editor, open the main window and then the header editor over it. While
// the windows are open, the current row is read inside the editor. The rows on disk are read once
// both windows are closed, the header editor first.
TEST_F(DictionaryWindowTest, NewSavedWithAnIdIsListedInIdOrderWithTheFirstMarked) {
    makeDictionaries();
    startEditor();
    auto d = openDictionary();
    ASSERT_TRUE(d);
    auto h = openFrom(*d, "New", "Dictionaries Info");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->currentSize(), (xpp::Size{581, 319}));
    auto id = named<xpp::XbpSle>(*h, "Id");
    ASSERT_TRUE(id);
    xpp::test::typeInto(*id, "D");
    ASSERT_TRUE(click(*h, "Save"));
    // Save leaves the new row as the current record, in place of the A that was current on
    // opening.
    EXPECT_EQ(currentId(), "D");
    // Listed at once, and marked, while "Dictionaries Info" is still open.
    auto list = named<xpp::XbpListBox>(*d, "Dictionaries");
    // The set-up stores B, A, C in that record order, so this list shows that the window sorts by
    // ID. Items keep the ten-character width of the ID field.
    EXPECT_EQ(listItems(*list),
              (std::vector<std::string>{padded("A", 10), padded("B", 10), padded("C", 10), padded("D", 10)}));
    // Marks are counted from 1, so 4 is D.
    EXPECT_EQ(list->getData(), (std::vector<int>{4}));
    ASSERT_TRUE(closeWith(*h, "Close"));
    EXPECT_EQ(listItems(*list),
              (std::vector<std::string>{padded("A", 10), padded("B", 10), padded("C", 10), padded("D", 10)}));
    // Closing the header editor sends the mark back to the first item, and the current record
    // moves with it to A.
    EXPECT_EQ(list->getData(), (std::vector<int>{1}));
    EXPECT_EQ(currentId(), "A");
    ASSERT_TRUE(closeWith(*d, "Close"));
    EXPECT_EQ(diskOf("Dictionary", "D").size(), 1u);
    // Deleted rows are counted here too: three from the set-up and D, so New and Save together
    // added a single record.
    EXPECT_EQ(disk("Dictionary", true).size(), 4u);
}

// All three ways of leaving run against the same tables, so the blank rows add up from case to
// case: the list holds three items after "Close", four after the close box and five after Esc.
TEST_F(DictionaryWindowTest, ANewRowLeftEmptyIsDeletedByCloseAndKeptByTheCloseBoxAndEsc) {
    struct Case {
        const char* how;
        bool listed;  // the blank row stays and is listed
    };
    const Case cases[] = {{"Close", false}, {"close box", true}, {"Esc", true}};
    makeDictionaries();
    startEditor();
    int blanks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto d = openDictionary();
        ASSERT_TRUE(d);
        auto h = openFrom(*d, "New", "Dictionaries Info");
        ASSERT_TRUE(h);
        if (std::string(c.how) == "Close") {
            ASSERT_TRUE(closeWith(*h, "Close"));
        } else if (std::string(c.how) == "Esc") {
            // The key goes to the Id field, and the wait for the window is separate because
            // closeWith works through a button.
            ASSERT_TRUE(GuiDriver::pressKey(*named<xpp::XbpSle>(*h, "Id"), xpp::KEY_ESC));
            ASSERT_TRUE(gone(*h));
        } else {
            ASSERT_TRUE(GuiDriver::closeWindow(*h));
            ASSERT_TRUE(gone(*h));
        }
        if (c.listed) ++blanks;
        auto list = named<xpp::XbpListBox>(*d, "Dictionaries");
        // Blank IDs sort before the letters, so the kept rows stand ahead of A, B and C.
        std::vector<std::string> expected(std::size_t(blanks), padded("", 10));
        for (const char* i : {"A", "B", "C"}) expected.push_back(padded(i, 10));
        EXPECT_EQ(listItems(*list), expected);
        ASSERT_TRUE(closeWith(*d, "Close"));
    }
    // The row Close deleted is only marked: it went with no pack.
    EXPECT_EQ(disk("Dictionary", true).size(), 6u);
    // Three dictionaries and the two kept blanks remain. The sixth record is the one "Close"
    // marked as deleted.
    EXPECT_EQ(disk("Dictionary").size(), 5u);
}

TEST_F(DictionaryWindowTest, SaveWritesEveryFieldIntoTheEditedRowAndTheIdTakesTenCharacters) {
    makeDictionaries();
    startEditor();
    auto d = openDictionary();
    ASSERT_TRUE(d);
    // Item 2 is B by ID order, although B is the first record of the table.
    ASSERT_TRUE(mark(*named<xpp::XbpListBox>(*d, "Dictionaries"), 2));
    auto h = openFrom(*d, "Edit", "Dictionaries Info");
    ASSERT_TRUE(h);
    auto id = named<xpp::XbpSle>(*h, "Id");
    auto desc = named<xpp::XbpSle>(*h, "Description");
    auto dir = named<xpp::XbpSle>(*h, "Directory");
    auto dbe = named<xpp::XbpComboBox>(*h, "Dbe");
    ASSERT_TRUE(id && desc && dir && dbe);
    EXPECT_EQ(id->editBuffer(), "B");
    EXPECT_EQ(desc->editBuffer(), "Bee tables");
    EXPECT_EQ(dir->editBuffer(), "/data/b");
    EXPECT_EQ(dbe->sle()->editBuffer(), "DBFCDX");

    ASSERT_TRUE(GuiDriver::focus(*id));
    // End puts the caret behind the stored "B", so the typing extends the ID instead of going in
    // front of it.
    ASSERT_TRUE(GuiDriver::pressKey(*id, xpp::KEY_END));
    // Eleven characters after the one already there would make twelve. The field stops at ten, so
    // K and L are lost and "BBCDEFGHIJ" is left.
    ASSERT_TRUE(GuiDriver::typeText("BCDEFGHIJKL"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return id->editBuffer().size() >= 10; }));
    // The wait above already ends at the tenth character. Settling gives the last two keys time to
    // arrive, so a field that took them would fail the next check.
    GuiDriver::settle();
    EXPECT_EQ(id->editBuffer(), "BBCDEFGHIJ");
    xpp::test::typeInto(*desc, "Bills and parts");
    xpp::test::typeInto(*dir, "/srv/bills");
    const auto engines = listItems(*dbe);
    const auto fox = std::find(engines.begin(), engines.end(), "FOXNTX");
    ASSERT_NE(fox, engines.end());
    // The engine is looked up by name and its place counted from 1: FOXNTX at offset 6 is item 7.
    ASSERT_TRUE(GuiDriver::markListItems(*dbe, {int(fox - engines.begin()) + 1}));
    // The choice must show in the entry field before Save is clicked, or the old DBFCDX might
    // still be there.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return dbe->sle()->editBuffer() == "FOXNTX"; }));
    ASSERT_TRUE(click(*h, "Save"));
    ASSERT_TRUE(closeWith(*h, "Close"));
    ASSERT_TRUE(closeWith(*d, "Close"));

    const auto rows = diskOf("Dictionary", "BBCDEFGHIJ");
    ASSERT_EQ(rows.size(), 1u);
    // The last value was not edited and is still the 1 that the set-up gave B.
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"BBCDEFGHIJ", "Bills and parts", "/srv/bills", "FOXNTX", "1"}));
    // Still three rows, so Save changed B in place and did not append a second record under the
    // new ID.
    EXPECT_EQ(disk("Dictionary").size(), 3u);
    EXPECT_EQ(diskOf("Files", "B").size(), 1u) << "a changed ID leaves the rows under the old one";
}

TEST_F(DictionaryWindowTest, TheEngineListHoldsExactlyTheVisibleEnginesInAscendingOrder) {
    makeDictionaries();
    startEditor();
    auto d = openDictionary();
    ASSERT_TRUE(d);
    auto h = openFrom(*d, "Edit", "Dictionaries Info");
    ASSERT_TRUE(h);
    auto dbe = named<xpp::XbpComboBox>(*h, "Dbe");
    ASSERT_TRUE(dbe);
    // The whole list is compared, so an extra engine, a missing one or a change of order fails the
    // test.
    EXPECT_EQ(listItems(*dbe), (std::vector<std::string>{"DBFCDX", "DBFNTX", "DELCDX", "DELDBE", "DELNTX",
                                                         "FOXCDX", "FOXNTX", "SDFCDX", "SDFDBE", "SDFNTX"}));
    // The entry field takes no typing, so an engine is chosen from the list.
    EXPECT_FALSE(dbe->sle()->editable);
    xpp::test::expectScreenshotShows(*h, "dictionary_header.png");
    ASSERT_TRUE(closeWith(*h, "Close"));
    ASSERT_TRUE(closeWith(*d, "Close"));
}

TEST_F(DictionaryWindowTest, TheDirectoryButtonStoresThePickersAnswerAtOnce) {
    makeDictionaries();
    startEditor();
    auto d = openDictionary();
    ASSERT_TRUE(d);
    auto h = openFrom(*d, "Edit", "Dictionaries Info");
    ASSERT_TRUE(h);
    auto dir = named<xpp::XbpSle>(*h, "Directory");
    const std::string homeDir = home.path().string();
    // Reads the directory of the current Dictionary row inside the editor, where the table is
    // open. The area selected before is selected again, so the check does not disturb the editor's
    // own work.
    const auto stored = [&] {
        std::string v;
        EXPECT_TRUE(inEditor([&] {
            const int before = xpp::select();
            xpp::dbSelectArea("Dictionary");
            v = xpp::rtrim(xpp::fieldGet(xpp::fieldPos("DIRECTORY")).str());
            xpp::dbSelectArea(before);
        }));
        return v;
    };
    struct Case {
        const char* button;
        std::string expected;
    };
    // Both answers replace the stored directory, which starts as "/data/a/". Cancel leaves the
    // home folder with a slash at its end and Ok leaves it without one. As the two results differ,
    // the Ok round cannot pass on what the Cancel round stored.
    const Case cases[] = {{"Cancel", homeDir + "/"}, {"Ok", homeDir}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // This text is never saved. It is there to show that the picker's answer overwrites a
        // pending edit in the field as well as the stored value.
        xpp::test::typeInto(*dir, "/unsaved/edit");
        auto picker = openFrom(*h, "...", "Select Directory");
        ASSERT_TRUE(picker);
        ASSERT_TRUE(closeWith(*picker, c.button));
        // One more round trip through the editor, after the one in closeWith, lets it finish what
        // the picker's closing set off before the row is read.
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_EQ(stored(), c.expected);
        EXPECT_EQ(dir->editBuffer(), c.expected);
        // The picker must leave the record pointer on A, or the answer would be checked against
        // another row.
        EXPECT_EQ(currentId(), "A");
    }
    ASSERT_TRUE(closeWith(*h, "Close"));
    ASSERT_TRUE(closeWith(*d, "Close"));
    // Save was not clicked in this test, so the directory on disk, the third field, comes from the
    // picker button alone.
    EXPECT_EQ(diskOf("Dictionary", "A")[0][2], homeDir);
}
