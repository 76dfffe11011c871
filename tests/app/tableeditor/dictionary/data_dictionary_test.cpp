// "Data Dictionaries" run in an editor thread: opening the tables, the list and the details, deleting a
// dictionary, and what closing leaves behind.
#include "app/common/net_use.h"
#include "app/tableeditor/core/editor_state.h"
#include "platform/sys/settings.h"
#include "support/padded.h"
#include "tests/app/tableeditor/dictionary/dictionary_window_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;
using namespace zytest;

namespace {}  // namespace

// The program never makes the four tables: the set-up does. Missing ones are named with the set-up to run.
TEST_F(DictionaryWindowTest, MissingTablesAreNamedWithTheSetUpThatLaysThemAndNothingIsOpen) {
    // The phrase in missing carries its own noun and verb because the message changes with the
    // count: "tables ... are" for several, "table Files.dbf is" for a single one.
    struct Case {
        const char* name;
        std::vector<std::string> present;
        const char* missing;
    };
    // Names are expected in the fixed order Dictionary, Files, Structure, Indexes. The last case
    // has the gap in the middle of that order, so the tables after it are present.
    const Case cases[] = {
        {"no tables", {}, "tables Dictionary.dbf, Files.dbf, Structure.dbf, Indexes.dbf are"},
        {"Structure and Indexes missing", {"Dictionary", "Files"}, "tables Structure.dbf, Indexes.dbf are"},
        {"Files missing", {"Dictionary", "Structure", "Indexes"}, "table Files.dbf is"}};
    startEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir sub;
        // The home folder changes per case while the editor keeps running, so the message can name
        // the right folder only if the folder is looked up again at each call.
        HomeScope inner{sub.path().string()};
        CreateDictionaryTables(sub.path().string() + "/", c.present);
        // The recorded boxes pile up over the test. Without this the count of 1 below would fail
        // from the second case on.
        GuiDriver::clearMessageBoxes();
        // The answer is queued before the call, because the box opens inside the job that the next
        // line waits for.
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(inEditor([] { zy::dict::DataDictionary(); }));
        ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
        const std::string folder = sub.path().string() + "/";
        EXPECT_EQ(GuiDriver::messageBoxes()[0].text,
                  std::string("The data dictionary's ") + c.missing + " missing from " + folder +
                      ": run zy_dictionary_setup " + folder + " to lay them (scripts/run.sh does)");
        EXPECT_FALSE(GuiDriver::dialogTitled("Data Dictionaries"));
        // In the second and third cases some tables do exist. The empty alias list shows that none
        // of those is left open once a missing one stops the dictionary.
        std::vector<std::string> aliases;
        ASSERT_TRUE(inEditor([&] { aliases = zy::AliasNames(); }));
        EXPECT_TRUE(aliases.empty());
    }
}

TEST_F(DictionaryWindowTest, AUserTableUnderADictionaryAliasKeepsTheDictionaryShut) {
    makeDictionaries();
    const std::string users = makeNames("FILES.DBF", {"KEEP1", "KEEP2"});
    startEditor();
    // The user's table takes the alias FILES from its file name, which is the alias the dictionary
    // needs for its own Files table.
    ASSERT_TRUE(inEditor([&] { ASSERT_TRUE(zy::NetUse(users, xpp::Value(false), {}, {}, "DBFNTX")); }));
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(inEditor([] { zy::dict::DataDictionary(); }));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_NE(GuiDriver::messageBoxes()[0].text.find("Files"), std::string::npos);
    EXPECT_FALSE(GuiDriver::dialogTitled("Data Dictionaries"));
    std::vector<std::string> aliases;
    std::uint32_t records = 0;
    // The alias alone would not tell whose table is open, so the records are counted too: two, the
    // KEEP1 and KEEP2 of the user's file.
    ASSERT_TRUE(inEditor([&] {
        aliases = zy::AliasNames();
        xpp::dbSelectArea("FILES");
        records = xpp::lastRec();
    }));
    EXPECT_EQ(aliases, (std::vector<std::string>{"FILES"}));
    EXPECT_EQ(records, 2u);
}

TEST_F(DictionaryWindowTest, ListsTheIdsInIdOrderAndTheMarkedOnesHeaderAsStored) {
    makeDictionaries();
    startEditor();
    auto d = openDictionary();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{548, 272}));
    auto list = named<xpp::XbpListBox>(*d, "Dictionaries");
    auto details = named<xpp::XbpListBox>(*d, "Details");
    ASSERT_TRUE(list && details);
    // Items are the stored field contents with their trailing blanks, so an ID such as "A" is
    // compared at its full width of 10.
    EXPECT_EQ(listItems(*list),
              (std::vector<std::string>{padded("A", 10), padded("B", 10), padded("C", 10)}));
    EXPECT_EQ(list->getData(), (std::vector<int>{1}));
    EXPECT_EQ(listItems(*details), (std::vector<std::string>{"DESCRIPTION:", padded("Accounts", 40), "",
                                                             "DIRECTORY:", padded("/data/a/", 220), "",
                                                             "DBE: DBFNTX    ", "NO FILES: 2"}));
    EXPECT_EQ(currentId(), "A");

    // List positions count from 1, so 3 is C. The current record of Dictionary has to follow the
    // mark, since the other buttons work on it.
    ASSERT_TRUE(mark(*list, 3));
    EXPECT_EQ(currentId(), "C");
    EXPECT_EQ(listItems(*details)[1], padded("Cee", 40));
    EXPECT_EQ(listItems(*details)[7], "NO FILES: 0");
    xpp::test::expectScreenshotShows(*d, "data_dictionary.png");

    ASSERT_TRUE(closeWith(*d, "Close"));
    std::vector<std::string> aliases;
    ASSERT_TRUE(inEditor([&] { aliases = zy::AliasNames(); }));
    EXPECT_TRUE(aliases.empty());
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(DictionaryWindowTest, DeletingADictionaryRemovesExactlyItsRowsWhateverScopesWereLeft) {
    makeDictionaries();
    startEditor();
    auto d = openDictionary();
    ASSERT_TRUE(d);
    auto list = named<xpp::XbpListBox>(*d, "Dictionaries");
    // The files window of A leaves Files, Structure and Indexes scoped to A and its first file.
    auto header = openFrom(*d, "Edit", "Dictionaries Info");
    ASSERT_TRUE(header);
    auto files = openFrom(*header, "Edit Files", "File Details");
    ASSERT_TRUE(files);
    ASSERT_TRUE(closeWith(*files, "Close"));
    ASSERT_TRUE(closeWith(*header, "Close"));

    // Position 2 is B, while the scopes left behind still point at A. A deletion that went by
    // those scopes would take A's rows or miss B's.
    ASSERT_TRUE(mark(*list, 2));
    GuiDriver::answerNextMessageBox("No");
    ASSERT_TRUE(click(*d, "Delete"));
    EXPECT_EQ(listItems(*list).size(), 3u) << "No deletes nothing";
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(click(*d, "Delete"));
    // One question was asked per click, the first answered No and the second Yes, so index 1 is
    // the box of the real deletion.
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 2u);
    EXPECT_EQ(GuiDriver::messageBoxes()[1].text, "Delete this data dictionary?");
    EXPECT_EQ(listItems(*list), (std::vector<std::string>{padded("A", 10), padded("C", 10)}));
    // With B gone the mark falls back to the first line, and the current record goes with it.
    EXPECT_EQ(currentId(), "A");
    ASSERT_TRUE(closeWith(*d, "Close"));

    EXPECT_EQ(disk("Dictionary").size(), 2u);
    EXPECT_TRUE(diskOf("Dictionary", "B").empty());
    for (const char* t : {"Files", "Structure", "Indexes"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(diskOf(t, "B").empty());
        // The first count takes in rows marked deleted and the second leaves them out, so they are
        // equal only when the deleted rows have been packed away.
        EXPECT_EQ(disk(t, true).size(), disk(t).size()) << "packed";
    }
    // A keeps its two files, its three field rows (NAME and CITY of one file, NUMBER of the other)
    // and its two index definitions.
    EXPECT_EQ(diskOf("Files", "A").size(), 2u);
    EXPECT_EQ(diskOf("Structure", "A").size(), 3u);
    EXPECT_EQ(diskOf("Indexes", "A").size(), 2u);
}

TEST_F(DictionaryWindowTest, EditDeleteAndApplyDoNothingOnAnEmptyListAndApplyRunsOnAFullOne) {
    CreateDictionaryTables(folder);
    startEditor();
    auto d = openDictionary();
    ASSERT_TRUE(d);
    auto list = named<xpp::XbpListBox>(*d, "Dictionaries");
    auto details = named<xpp::XbpListBox>(*d, "Details");
    EXPECT_EQ(list->numItems(), 0);
    EXPECT_EQ(details->numItems(), 0);
    // No answers are queued here: the three buttons have to return before they would ask or open
    // something.
    for (const char* b : {"Edit", "Delete", "Apply"}) ASSERT_TRUE(click(*d, b));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << "Apply asks nothing on an empty list";
    EXPECT_FALSE(GuiDriver::dialogTitled("Dictionaries Info"));
    ASSERT_TRUE(closeWith(*d, "Close"));

    // The row is added while the window is closed, and the reopened window reads it. Just the ID
    // is given, which is enough for Apply to start.
    AddDictRows(folder, "Dictionary", {{C("A")}});
    d = openDictionary();
    ASSERT_TRUE(d);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("No");
    ASSERT_TRUE(click(*d, "Apply"));
    // Apply runs: its first question is asked (and answered No, so nothing is applied).
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Apply dictionary structure?");
    ASSERT_TRUE(closeWith(*d, "Close"));
}

TEST_F(DictionaryWindowTest, ClosingSetsDeletedFromShowDeletedAndASecondEditorCannotOpenMeanwhile) {
    makeDictionaries();
    startEditor();
    for (bool showDeleted : {true, false}) {
        SCOPED_TRACE(showDeleted ? "lShowDeleted" : "not lShowDeleted");
        // SET_DELETED starts at the value that fits lShowDeleted. With lShowDeleted true it goes
        // from off to on while the window is open and back to off; with false it stays on
        // throughout.
        ASSERT_TRUE(inEditor([&] {
            zy::editorState()->lShowDeleted = showDeleted;
            xpp::set(xpp::SET_DELETED, xpp::Value(!showDeleted));
        }));
        auto d = openDictionary();
        ASSERT_TRUE(d);
        xpp::Value hidden;
        ASSERT_TRUE(inEditor([&] { hidden = xpp::set(xpp::SET_DELETED); }));
        EXPECT_TRUE(hidden.log()) << "deleted rows are hidden while the dictionary is open";
        // The second editor is needed once, so it is started in the first round. Its attempt runs
        // while the first editor holds the tables, and it must end with one message and no table
        // left open.
        if (showDeleted) {
            startSecond();
            GuiDriver::answerNextMessageBox("OK");
            ASSERT_TRUE(RunInOwner(second->main, [] { zy::dict::DataDictionary(); }));
            std::vector<std::string> aliases;
            ASSERT_TRUE(RunInOwner(second->main, [&] { aliases = zy::AliasNames(); }));
            EXPECT_TRUE(aliases.empty());
            ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
            EXPECT_NE(GuiDriver::messageBoxes()[0].text.find("in use"), std::string::npos)
                << GuiDriver::messageBoxes()[0].text;
        }
        ASSERT_TRUE(closeWith(*d, "Close"));
        ASSERT_TRUE(inEditor([&] { hidden = xpp::set(xpp::SET_DELETED); }));
        EXPECT_EQ(hidden.log(), !showDeleted);
    }
}

TEST_F(DictionaryWindowTest, TwoEditorsDictionaryWindowsEachRefreshOnlyTheirOwnLists) {
    makeDictionaries();
    startEditor();
    startSecond();
    auto d = openDictionary();
    ASSERT_TRUE(d);
    auto list = named<xpp::XbpListBox>(*d, "Dictionaries");
    auto details = named<xpp::XbpListBox>(*d, "Details");
    const auto listBefore = listItems(*list);

    // The second editor opens the dictionary of another program folder.
    TempDir sub;
    // The first window already has its tables open in the fixture's folder, so changing the home
    // folder now affects just the dictionary that the second editor opens.
    HomeScope inner{sub.path().string()};
    const std::string other = sub.path().string() + "/";
    CreateDictionaryTables(other);
    AddDictRows(other, "Dictionary", {{C("Z"), C("Zed"), C("/data/z"), C("DBFNTX"), N(0)}});
    // The job is posted and not waited for; the test goes on by pumping until the new window shows
    // up.
    ASSERT_TRUE(PostToOwner(second->main, [] { zy::dict::DataDictionary(); }));
    std::shared_ptr<xpp::XbpDialog> d2;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        // Both windows have the same title, so the second is found as the one that is not d.
        for (const auto& w : GuiDriver::dialogsTitled("Data Dictionaries"))
            if (w != d) d2 = w;
        return d2 != nullptr;
    }));
    auto list2 = named<xpp::XbpListBox>(*d2, "Dictionaries");
    auto details2 = named<xpp::XbpListBox>(*d2, "Details");
    EXPECT_EQ(listItems(*list2), (std::vector<std::string>{padded("Z", 10)}));
    // Taken before Z is deleted and compared again at the end, so neither the second window's own
    // deletion nor the first window's marking may change these lines.
    const auto details2Before = listItems(*details2);

    // The second window's refresh after a deletion empties its own list only.
    GuiDriver::answerNextMessageBox("Yes");
    auto del = named<xpp::XbpPushButton>(*d2, "Delete");
    // The empty job runs in the second editor's thread after the click, so the deletion has been
    // worked off before the lists are read.
    ASSERT_TRUE(del && GuiDriver::click(*del) && RunInOwner(second->main, [] {}));
    EXPECT_TRUE(listItems(*list2).empty());
    EXPECT_EQ(listItems(*list), listBefore);
    // The first window's marking shows its own details only.
    ASSERT_TRUE(mark(*list, 3));
    EXPECT_EQ(listItems(*details)[1], padded("Cee", 40));
    EXPECT_EQ(listItems(*details2), details2Before);

    auto close2 = named<xpp::XbpPushButton>(*d2, "Close");
    ASSERT_TRUE(close2 && GuiDriver::click(*close2) && xpp::test::waitGone(*d2));
    ASSERT_TRUE(closeWith(*d, "Close"));
    EXPECT_EQ(errors.load(), 0);
}
