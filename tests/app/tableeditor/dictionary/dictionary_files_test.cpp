// "File Details" opened from the header editor: the file list, the structure browse and the index list of
// the marked file, cell edits, inserted and deleted field rows, deleted files and index definitions.
#include <filesystem>

#include "platform/gui/keys.h"
#include "platform/value/text.h"
#include "support/file_size_limit.h"
#include "support/padded.h"
#include "tests/app/tableeditor/dictionary/dictionary_window_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;
using namespace zytest;

namespace {

// Adds the reading helpers to the window fixture: what the browse shows, what the scope of
// Structure really holds, and what is stored on disk. Comparing the first two tells a wrong
// display from a wrong scope.
class DictionaryFilesTest : public DictionaryFilesWindowTest {
  protected:
    // The field names the browse shows, top down.
    std::vector<std::string> fieldNames() {
        std::vector<std::string> out;
        // An empty job in the editor's thread lets work that is still pending there finish, so the
        // rows are not read half refreshed.
        EXPECT_TRUE(inEditor([] {}));
        for (int r = 1; r <= structure->rowsShown(); ++r)
            out.push_back(xpp::rtrim(structure->rowTexts(r)[0]));
        return out;
    }
    // The number of Structure rows in scope (the rows the browse can show), counted in the editor.
    int scopedFieldRows() {
        int n = 0;
        // Counting moves the record pointer of the area the browse itself works on. The record and
        // the selected area are therefore put back, or the browse would go on from the wrong row.
        EXPECT_TRUE(inEditor([&] {
            const int before = xpp::select();
            xpp::dbSelectArea("Structure");
            const std::uint32_t at = xpp::recNo();
            for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) ++n;
            xpp::dbGoto(at);
            xpp::dbSelectArea(before);
        }));
        return n;
    }
    // Clicks a button of the files window, answering the question it asks with `answer`.
    void press(const std::string& name, const std::string& answer) {
        // The answer has to be waiting before the click, as the question is asked while the click
        // is being handled.
        GuiDriver::answerNextMessageBox(answer);
        ASSERT_TRUE(click(*files, name));
    }
    std::size_t rowsOf(const std::string& table, const std::string& id, const std::string& file) {
        std::size_t n = 0;
        // Column 0 of these rows is the dictionary ID, by which diskOf has already chosen, and
        // column 1 the file name. Both conditions matter because A and B each have a CUSTOMER.DBF.
        for (auto& r : diskOf(table, id)) n += r[1] == file;
        return n;
    }
};

}  // namespace

TEST_F(DictionaryFilesTest, ShowsTheFilesAndTheFieldRowsAndIndexesOfTheMarkedFile) {
    makeDictionaries();
    openFiles(1);
    EXPECT_EQ(files->currentSize(), (xpp::Size{725, 446}));
    // CUSTOMER.DBF fills the 12 characters of the field by itself, while ORDERS.DBF is two short
    // and is shown with two trailing blanks.
    EXPECT_EQ(listItems(*fileList), (std::vector<std::string>{"CUSTOMER.DBF", padded("ORDERS.DBF", 12)}));
    EXPECT_EQ(fileList->getData(), (std::vector<int>{1}));
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"NAME", "CITY"}));
    EXPECT_EQ(structure->rowTexts(1).size(), 4u);
    EXPECT_EQ(listItems(*indexList), (std::vector<std::string>{"CUSTOMER.NTX"}));
    auto dir = named<xpp::XbpStatic>(*files, "Directory");
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->caption.str(), "/data/a/");
    xpp::test::expectScreenshotShows(*files, "dictionary_files.png");

    // A single click follows the file.
    ASSERT_TRUE(mark(*fileList, 2));
    // The browse and the index list both have to change with the mark. NUMBER is the one field of
    // ORDERS.DBF, so a leftover row of CUSTOMER.DBF would show here.
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"NUMBER"}));
    EXPECT_EQ(listItems(*indexList), (std::vector<std::string>{"NUMBER    "}));
    closeAll();
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(DictionaryFilesTest, CellEditsAreUpperCaseWithinTheirWidthsAndDigitsOnlyAndLandInStructure) {
    makeDictionaries();
    openFiles(1);
    ASSERT_TRUE(GuiDriver::focus(*structure));
    // Name, type, length, decimals of the first row, each typed into its cell and ended with Enter, which
    // stores it and goes on to the next cell.
    int col = 1;
    // Each text tries a limit: twelve letters for a name of ten give ABCDEFGHIJ, "n" becomes N,
    // and "12x345" loses its x and stops at four digits, giving 1234.
    for (const char* typed : {"abcdefghijkl", "n", "12x345", "7"}) {
        SCOPED_TRACE(typed);
        // The first key opens the cell's editor, which takes the rest.
        ASSERT_TRUE(GuiDriver::typeText(*structure, std::string(1, typed[0])));
        // The rest of the text goes to whatever has the focus, so the cell's editor must be open
        // before it is typed.
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_TRUE(GuiDriver::typeText(std::string(typed + 1)));
        ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
        // After the decimals there is no next cell in the row. Enter leads to the second row
        // instead, which is awaited after the loop.
        if (col == 4) break;
        // The editor moves on to the next cell and opens there; Esc closes it unchanged.
        ++col;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return structure->colPos() == col; }));
        // Two empty jobs give the editor's thread time to open the next cell after the column has
        // changed. An Esc sent too early would reach the window instead of the cell.
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ESC));
        ASSERT_TRUE(inEditor([] {}));
    }
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return structure->rowPos() == 2; }));
    ASSERT_TRUE(inEditor([] {}));
    closeAll();
    EXPECT_EQ(
        fieldsOf("A", "CUSTOMER.DBF"),
        (std::vector<std::vector<std::string>>{{"ABCDEFGHIJ", "N", "1234", "7"}, {"CITY", "C", "15", "0"}}));
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(DictionaryFilesTest, FieldRowsAreInsertedLastAndDeletedAfterYes) {
    makeDictionaries();
    openFiles(1);
    // No comes first: the row count must stay at 2, which shows that the row is added after the
    // answer and not before the question.
    press("Field Insert", "No");
    EXPECT_EQ(fieldNames().size(), 2u);
    press("Field Insert", "Yes");
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Insert record?");
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"NAME", "CITY", ""}));

    // The cursor on NAME: Delete removes that row.
    ASSERT_TRUE(GuiDriver::clickCell(*structure, 1, 1));
    // The click has to be worked off before Delete is pressed, since the deletion goes by the
    // browse's current row.
    ASSERT_TRUE(inEditor([] {}));
    press("Field Delete", "No");
    EXPECT_EQ(fieldNames().size(), 3u);
    press("Field Delete", "Yes");
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Delete record?");
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"CITY", ""}));
    closeAll();
    // The inserted row was never filled in, yet it is stored: empty name and type, and zeros for
    // length and decimals.
    EXPECT_EQ(fieldsOf("A", "CUSTOMER.DBF"),
              (std::vector<std::vector<std::string>>{{"CITY", "C", "15", "0"}, {"", "", "0", "0"}}));
    EXPECT_EQ(disk("Structure", true).size(), disk("Structure").size()) << "packed";
}

// The pack after a deletion cannot write its new files (the disk takes no more than the table): one message
// names the file and why, nothing reaches the error handler, and the row stays deleted, unpacked.
TEST_F(DictionaryFilesTest, ADeletionWhosePackCannotBeWrittenIsToldAndTheRowStaysDeleted) {
    makeDictionaries();
    std::string table;
    // The folder is searched without regard to letter case, because the path is needed as the file
    // is really spelled.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (xpp::upper(e.path().filename().string()) == "STRUCTURE.DBF") table = e.path().string();
    ASSERT_FALSE(table.empty());
    openFiles(1);
    ASSERT_TRUE(GuiDriver::clickCell(*structure, 1, 1));
    ASSERT_TRUE(inEditor([] {}));
    {
        // The limit lies 16 bytes above the table's present size, so marking a row deleted in
        // place still fits. It holds for this block alone and is lifted before the windows close
        // and the tables are read.
        zytest::FileSizeLimit full(std::filesystem::file_size(table) + 16);
        // Two boxes will open in a row: the question whether to delete, answered Yes, and then the
        // message about the failed pack, answered OK.
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*files, "Field Delete"));
        // The limit must not end while a box is still open, so the block is left after the last
        // one has gone.
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    }
    const std::string told = GuiDriver::messageBoxes().back().text;
    EXPECT_TRUE(told.starts_with("Can't write " + folder)) << told;
    EXPECT_TRUE(told.ends_with(": File too large. The run stopped there.")) << told;
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"CITY"}));
    closeAll();
    EXPECT_EQ(fieldsOf("A", "CUSTOMER.DBF"),
              (std::vector<std::vector<std::string>>{{"CITY", "C", "15", "0"}}));
    // Counting deleted rows gives exactly one more, the NAME row: it is marked deleted but still
    // in the table.
    EXPECT_EQ(disk("Structure", true).size(), disk("Structure").size() + 1) << "not packed";
    // A pack that fails must also clear up after itself: no file whose name ends in "~" may remain
    // in the folder.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_FALSE(e.path().filename().string().ends_with("~")) << e.path();
}

// A file without field rows shows an empty browse; an inserted row shows, and once it is deleted the browse
// is empty again.
TEST_F(DictionaryFilesTest, AFileWithoutFieldRowsShowsNoRows) {
    makeDictionaries();
    // C has no files of its own, so this row, added before the window opens, is the one file in
    // its list and has no Structure rows.
    AddDictRows(folder, "Files", {{C("C"), C("EMPTY.DBF")}});
    openFiles(3);
    ASSERT_EQ(fileList->numItems(), 1);
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{}));
    EXPECT_EQ(structure->rowTexts(1), (std::vector<std::string>(4, ""))) << "no zeros of an empty row";
    press("Field Insert", "Yes");
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{""}));
    // No cell is clicked first: the inserted row is the single one in scope, so the cursor can be
    // on no other.
    press("Field Delete", "Yes");
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{}));
    closeAll();
    EXPECT_TRUE(fieldsOf("C", "EMPTY.DBF").empty());
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(DictionaryFilesTest, WithoutFilesInsertAndDeleteAskNothing) {
    makeDictionaries();
    openFiles(3);
    EXPECT_EQ(fileList->numItems(), 0);
    // Structure does hold rows of A and B. With no file marked the scope still has to shut them
    // out, and the browse has to agree.
    EXPECT_EQ(scopedFieldRows(), 0);
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{})) << "no row, not even the end of the table";
    EXPECT_EQ(indexList->numItems(), 0);
    // No answer is queued for the four buttons, as each has to return before its question when
    // there is nothing to work on.
    for (const char* b : {"Field Insert", "Field Delete", "File Delete", "Index Delete"})
        ASSERT_TRUE(click(*files, b));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    closeAll();
    EXPECT_TRUE(diskOf("Structure", "C").empty());
}

TEST_F(DictionaryFilesTest, DeletingAFileLowersThisDictionarysCountOnlyAndLaterSavesStayInItsRow) {
    makeDictionaries();
    openFiles(2);  // B, whose row is not the first in ID order
    ASSERT_EQ(listItems(*fileList), (std::vector<std::string>{"CUSTOMER.DBF"}));
    press("File Delete", "Yes");
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Delete this file?");
    EXPECT_EQ(fileList->numItems(), 0);
    EXPECT_EQ(scopedFieldRows(), 0);
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{})) << "no row, not even the end of the table";
    EXPECT_EQ(indexList->numItems(), 0);
    // The deletion works through several tables. Afterwards the current record and the main
    // window's mark must still be on B, since the header editor goes on saving to that record.
    EXPECT_EQ(currentId(), "B");
    EXPECT_EQ(named<xpp::XbpListBox>(*main, "Dictionaries")->getData(), (std::vector<int>{2}));
    ASSERT_TRUE(closeWith(*files, "Close"));
    xpp::test::typeInto(*named<xpp::XbpSle>(*header, "Description"), "Bees");
    // Saving after the deletion checks two things at once: the description lands in B's row, and
    // the lowered file count is not overwritten with the old one.
    ASSERT_TRUE(click(*header, "Save"));
    ASSERT_TRUE(closeWith(*header, "Close"));
    ASSERT_TRUE(closeWith(*main, "Close"));

    // The columns are ID, description, directory, DBE and file count. B's count went from 1 to 0,
    // while A, first in ID order, keeps its 2.
    EXPECT_EQ(diskOf("Dictionary", "B")[0],
              (std::vector<std::string>{"B", "Bees", "/data/b", "DBFCDX", "0"}));
    EXPECT_EQ(diskOf("Dictionary", "A")[0],
              (std::vector<std::string>{"A", "Accounts", "/data/a/", "DBFNTX", "2"}));
    for (const char* t : {"Files", "Structure", "Indexes"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(diskOf(t, "B").empty());
        EXPECT_EQ(disk(t, true).size(), disk(t).size()) << "packed";
    }
    // A has a file of the same name as the one deleted from B. Its two field rows and its index
    // remain only if the deletion goes by ID and file name together.
    EXPECT_EQ(rowsOf("Structure", "A", "CUSTOMER.DBF"), 2u);
    EXPECT_EQ(rowsOf("Indexes", "A", "CUSTOMER.DBF"), 1u);
}

TEST_F(DictionaryFilesTest, DeletingAFileDeletesTheOneMarkedByASingleClick) {
    makeDictionaries();
    openFiles(1);
    ASSERT_TRUE(mark(*fileList, 2));  // ORDERS.DBF, by a single click
    press("File Delete", "Yes");
    EXPECT_EQ(listItems(*fileList), (std::vector<std::string>{"CUSTOMER.DBF"}));
    // The list, the browse and the index list all return to the remaining file.
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"NAME", "CITY"}));
    EXPECT_EQ(listItems(*indexList), (std::vector<std::string>{"CUSTOMER.NTX"}));
    closeAll();
    // Column 4 is the file count: A goes from 2 to 1, and B stays at 1.
    EXPECT_EQ(diskOf("Dictionary", "A")[0][4], "1");
    EXPECT_EQ(diskOf("Dictionary", "B")[0][4], "1");
    for (const char* t : {"Files", "Structure", "Indexes"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(rowsOf(t, "A", "ORDERS.DBF"), 0u);
        EXPECT_EQ(rowsOf(t, "B", "CUSTOMER.DBF"), 1u);
    }
    EXPECT_EQ(rowsOf("Structure", "A", "CUSTOMER.DBF"), 2u);
}

TEST_F(DictionaryFilesTest, DeletingAnIndexDeletesEveryDefinitionOfTheFileThatBeginsWithItsText) {
    makeDictionaries();
    // The first two rows belong to ORDERS.DBF and begin with BYDATEDESC, one in its tag and one in
    // its file name without a tag. The third has the same tag but belongs to CUSTOMER.DBF and must
    // survive.
    AddDictRows(
        folder, "Indexes",
        {{C("A"), C("ORDERS.DBF"), C("ORDERS.CDX"), C("BYDATEDESC"), C("DTOS(DAT)"), true, false, C("")},
         {C("A"), C("ORDERS.DBF"), C("BYDATEDESC.X"), C(""), C("DAT"), false, false, C("")},
         {C("A"), C("CUSTOMER.DBF"), C("CUSTOMER.CDX"), C("BYDATEDESC"), C("NAME"), false, false, C("")}});
    openFiles(1);
    ASSERT_TRUE(mark(*fileList, 2));
    // A definition is listed by its tag when it has one, padded to 10, and otherwise by its index
    // file name.
    ASSERT_EQ(listItems(*indexList), (std::vector<std::string>{"NUMBER    ", "BYDATEDESC", "BYDATEDESC.X"}));
    ASSERT_TRUE(GuiDriver::markListItems(*indexList, {2}));
    press("Index Delete", "No");
    EXPECT_EQ(indexList->numItems(), 3);
    ASSERT_TRUE(GuiDriver::markListItems(*indexList, {2}));
    press("Index Delete", "Yes");
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Delete this index?");
    // Only the marked line leaves the list; both definitions that begin with its text are gone.
    EXPECT_EQ(listItems(*indexList), (std::vector<std::string>{"NUMBER    ", "BYDATEDESC.X"}));
    closeAll();
    // ORDERS.DBF had three definitions and keeps NUMBER; CUSTOMER.DBF keeps both of its own. The
    // window's list showed one line more than is stored, so the result is checked on disk.
    EXPECT_EQ(rowsOf("Indexes", "A", "ORDERS.DBF"), 1u);
    EXPECT_EQ(rowsOf("Indexes", "A", "CUSTOMER.DBF"), 2u);
    EXPECT_EQ(disk("Indexes", true).size(), disk("Indexes").size()) << "packed";
}

TEST_F(DictionaryFilesTest, EscCloseAndTheCloseBoxEndTheWindowAndTheHeaderEditorGoesOn) {
    makeDictionaries();
    openFiles(1);
    for (const char* how : {"Esc", "Close", "close box"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "Esc") {
            // Esc is sent to the file list and not to the window, so it has to work from a control
            // that has the focus.
            ASSERT_TRUE(GuiDriver::pressKey(*fileList, xpp::KEY_ESC));
            ASSERT_TRUE(gone(*files));
        } else if (std::string(how) == "Close") {
            ASSERT_TRUE(closeWith(*files, "Close"));
        } else {
            ASSERT_TRUE(GuiDriver::closeWindow(*files));
            ASSERT_TRUE(gone(*files));
        }
        EXPECT_TRUE(GuiDriver::dialogTitled("Dictionaries Info"));
        EXPECT_EQ(currentId(), "A");
        // The window is opened again after each way of closing, the last included, so the closing
        // at the end finds it open. The list pointer is fetched anew because the old one belongs
        // to the closed window.
        files = openFrom(*header, "Edit Files", "File Details");
        ASSERT_TRUE(files);
        fileList = named<xpp::XbpListBox>(*files, "Files");
    }
    closeAll();
}
