// "Scan" of the files window: a whole directory read into the dictionary, and single files added to it.
#include "tests/app/tableeditor/dictionary/scan_fixture.h"

#include "app/common/net_use.h"
#include "app/common/progress_bar.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;
using namespace zytest;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

class ScanTest : public DictionaryScanTest {
  protected:
    // ALPHA.DBF with a CDX of two orders, BAD.DBF that is no table, BETA.DBF without index.
    void makeTables() {
        MakeTable(tables + "ALPHA.DBF", {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}, {"PAID", "L", 1, 0}});
        MakeOrders(
            tables + "ALPHA.DBF", tables + "ALPHA.CDX",
            {{"BYNAME", "UPPER(NAME)", "", false, false}, {"BYAMT", "AMOUNT", "AMOUNT > 0", true, true}});
        std::ofstream(tables + "BAD.DBF") << "not a table";
        MakeTable(tables + "BETA.DBF", {{"CODE", "C", 4, 0}});
        std::ofstream(tables + "NOTES.TXT") << "no table either";
    }
    // Presses Scan for the directory and waits for the progress window.
    std::shared_ptr<xpp::XbpDialog> scanDirectory(const std::vector<std::string>& more = {}) {
        std::vector<std::string> answers{"No", "Yes", "Yes"};
        answers.insert(answers.end(), more.begin(), more.end());
        press("Scan", answers);
        return waitDialog("Scan Progress");
    }
    const Rows alphaFields{{"NAME", "C", "10", "0"}, {"AMOUNT", "N", "8", "2"}, {"PAID", "L", "1", "0"}};
    const Rows alphaIndexes{{"ALPHA.CDX", "BYNAME", "UPPER(NAME)", "F", "F", ""},
                            {"ALPHA.CDX", "BYAMT", "AMOUNT", "T", "T", "AMOUNT > 0"}};
};

TEST_F(ScanTest, DirectoryScanRecordsEachTablesFieldsAndOrdersAndKeepsOtherDictionaries) {
    makeTables();
    makeScanDictionary("DBFCDX", tables);
    openFiles(2);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        GuiDriver::clearMessageBoxes();
        const auto progress = scanDirectory({"OK"});
        ASSERT_TRUE(progress);
        EXPECT_EQ(progress->currentSize(), (xpp::Size{388, 172}));
        const auto close = named<xpp::XbpPushButton>(*progress, "Close");
        const auto bar1 = named<zy::ProgressBar>(*progress, "Files");
        const auto bar2 = named<zy::ProgressBar>(*progress, "Fields");
        ASSERT_TRUE(close && bar1 && bar2);
        // The scan is over once Close can be pressed: both bars have gone all the way.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return close->isEnabled(); }));
        EXPECT_TRUE(bar1->isVisible() && bar2->isVisible());
        EXPECT_EQ(bar1->counter(), 4);
        EXPECT_EQ(bar1->maximum().num(), 4);
        EXPECT_EQ(bar2->counter(), 2);  // BETA: its one field
        if (pass == 1) xpp::test::expectScreenshotShows(*progress, "scan_progress.png");
        // The broken table was reported by the open, and the scan went on.
        const Names texts = boxTexts();
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[3].rfind("Error opening file: (", 0), 0u) << texts[3];
        ASSERT_TRUE(closeWith(*progress, "Close"));

        // The window shows the first scanned file with its fields and orders; the scanned dictionary
        // stays the one the windows work on.
        EXPECT_EQ(listItems(*fileList), (Names{"ALPHA.DBF   ", "BAD.DBF     ", "BETA.DBF    "}));
        EXPECT_EQ(listItems(*indexList), (Names{"BYNAME    ", "BYAMT     "}));
        EXPECT_EQ(xpp::rtrim(structure->rowTexts(1)[0]), "NAME");
        EXPECT_EQ(currentId(), "S");
        EXPECT_EQ(named<xpp::XbpListBox>(*main, "Dictionaries")->getData(), (std::vector<int>{2}));
    }
    closeAll();

    EXPECT_EQ(filesOf("S"), (Names{"ALPHA.DBF", "BAD.DBF", "BETA.DBF"}));
    EXPECT_EQ(fileCount("S"), "3");
    EXPECT_EQ(fieldsOf("S", "ALPHA.DBF"), alphaFields);
    EXPECT_EQ(fieldsOf("S", "BETA.DBF"), (Rows{{"CODE", "C", "4", "0"}}));
    EXPECT_TRUE(fieldsOf("S", "BAD.DBF").empty());
    EXPECT_EQ(indexesOf("S", "ALPHA.DBF"), alphaIndexes);
    EXPECT_TRUE(indexesOf("S", "BETA.DBF").empty());
    EXPECT_EQ(diskOf("Indexes", "S").size(), 2u);
    EXPECT_EQ(diskOf("Structure", "S").size(), 4u);
    // The other dictionary's rows are untouched.
    EXPECT_EQ(filesOf("A"), (Names{"KEEP.DBF"}));
    EXPECT_EQ(diskOf("Structure", "A").size(), 1u);
    EXPECT_EQ(diskOf("Indexes", "A").size(), 1u);
    EXPECT_EQ(fileCount("A"), "1");
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(ScanTest, EachEngineListsItsOwnKindOfFile) {
    struct Case {
        const char* dbe;
        const char* pattern;
    };
    for (const Case& c :
         {Case{"DBFCDX", "*.DBF"}, Case{"FOXCDX", "*.DBF"}, Case{"DBFNTX", "*.DBF"}, Case{"SDFNTX", "*.SDF"},
          Case{"SDFDBE", "*.SDF"}, Case{"DELDBE", "*.CSV"}, Case{"", ""}, Case{"ODBC", ""}})
        EXPECT_EQ(zy::dict::ScanPattern(c.dbe), c.pattern) << c.dbe;
}

TEST_F(ScanTest, DelAndSdfDictionariesScanTheirTextFilesWithoutOrders) {
    std::ofstream(tables + "ONE.CSV") << "\"a\",1\r\n";
    std::ofstream(tables + "TWO.SDF") << "a 1\r\n";
    MakeTable(tables + "THREE.DBF", {{"X", "C", 1, 0}});
    for (const auto& [dbe, expected] :
         {std::pair<std::string, Names>{"DELDBE", {"ONE.CSV"}}, {"SDFDBE", {"TWO.SDF"}}}) {
        SCOPED_TRACE(dbe);
        makeScanDictionary(dbe, tables);
        openFiles(2);
        const auto progress = scanDirectory({"OK", "OK"});
        ASSERT_TRUE(progress);
        const auto close = named<xpp::XbpPushButton>(*progress, "Close");
        ASSERT_TRUE(close && GuiDriver::pumpUntil([&] { return close->isEnabled(); }));
        ASSERT_TRUE(closeWith(*progress, "Close"));
        closeAll();
        editor.reset();
        EXPECT_EQ(filesOf("S"), expected);
        EXPECT_TRUE(diskOf("Indexes", "S").empty());
        EXPECT_EQ(fileCount("S"), "1");
        for (const char* t : {"Dictionary", "Files", "Structure", "Indexes"}) {
            std::filesystem::remove(folder + t + ".dbf");
            std::filesystem::remove(folder + t + ".cdx");
        }
        GuiDriver::clearMessageBoxes();
    }
}

TEST_F(ScanTest, NoPatternOrAnEmptyFolderSaysSo) {
    // An engine that names no kind of table: said, and nothing deleted.
    makeScanDictionary("", tables);
    openFiles(2);
    press("Scan", {"No", "Yes", "Yes", "OK"});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 4; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(boxTexts()[3], "No table type for this dictionary's engine");
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"OLD.DBF"}));
    EXPECT_EQ(diskOf("Structure", "S").size(), 1u);
    EXPECT_EQ(diskOf("Indexes", "S").size(), 1u);
}

TEST_F(ScanTest, AnEmptyFolderLeavesTheOldRowsDeletedAndTheCountAsItWas) {
    makeScanDictionary("DBFCDX", tables);
    openFiles(2);
    press("Scan", {"No", "Yes", "Yes", "OK"});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 4; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(boxTexts()[3], "No Files scanned");
    EXPECT_EQ(fileList->numItems(), 0);
    closeAll();
    EXPECT_TRUE(filesOf("S").empty());
    EXPECT_TRUE(diskOf("Structure", "S").empty());
    EXPECT_EQ(fileCount("S"), "1");
    EXPECT_EQ(filesOf("A"), (Names{"KEEP.DBF"}));
}

TEST_F(ScanTest, AnyNoLeavesEverythingAsItWas) {
    makeScanDictionary("DBFCDX", tables);
    MakeTable(tables + "BETA.DBF", {{"CODE", "C", 4, 0}});
    openFiles(2);
    for (const std::vector<std::string>& answers :
         std::vector<std::vector<std::string>>{{"No", "No"}, {"No", "Yes", "No"}}) {
        GuiDriver::clearMessageBoxes();
        press("Scan", answers);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() == answers.size(); }));
        ASSERT_TRUE(inEditor([] {}));
    }
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"OLD.DBF"}));
    EXPECT_EQ(diskOf("Structure", "S").size(), 1u);
}

TEST_F(ScanTest, SingleFileIsAddedWithItsFieldsAndOrders) {
    makeTables();
    // The directory as stored without its trailing separator: the chosen file still lies in it.
    makeScanDictionary("DBFCDX", tablesDir.path().string());
    openFiles(2);
    GuiDriver::answerNextFileDialog({tables + "ALPHA.DBF"});
    press("Scan", {"Yes"});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return fileList->numItems() == 2; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(listItems(*fileList), (Names{"ALPHA.DBF   ", "OLD.DBF     "}));
    EXPECT_EQ(listItems(*indexList), (Names{"BYNAME    ", "BYAMT     "}));
    EXPECT_EQ(currentId(), "S");
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"OLD.DBF", "ALPHA.DBF"}));
    EXPECT_EQ(fileCount("S"), "2");
    EXPECT_EQ(fieldsOf("S", "ALPHA.DBF"), alphaFields);
    EXPECT_EQ(indexesOf("S", "ALPHA.DBF"), alphaIndexes);
    EXPECT_EQ(fieldsOf("S", "OLD.DBF").size(), 1u);
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(ScanTest, SingleFileRefusals) {
    makeTables();
    TempDir other;
    MakeTable(other.file("ALPHA.DBF"), {{"Z", "C", 1, 0}});
    // Another folder whose name differs in letter case only is another folder here.
    std::filesystem::create_directory(tables + "Sub");
    std::filesystem::create_directory(tables + "SUB");
    MakeTable(tables + "Sub/GAMMA.DBF", {{"Z", "C", 1, 0}});
    makeScanDictionary("DBFCDX", tables + "SUB/");
    openFiles(2);
    struct Case {
        std::string path, message;
    };
    for (const Case& c : {Case{other.file("ALPHA.DBF"), "File not in dictionary directory"},
                          Case{tables + "Sub/GAMMA.DBF", "File not in dictionary directory"}}) {
        SCOPED_TRACE(c.path);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextFileDialog({c.path});
        press("Scan", {"Yes", "OK"});
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; }));
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_EQ(boxTexts()[1], c.message);
    }
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"OLD.DBF"}));
    EXPECT_EQ(fileCount("S"), "1");
}

TEST_F(ScanTest, SingleFileAlreadyInTheDictionaryIsRefusedAndOneOpenInTheThreadGetsNoFields) {
    makeTables();
    makeScanDictionary("DBFCDX", tables);
    AddDictRows(folder, "Files", {{C("S"), C("BETA.DBF")}});
    openFiles(2);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextFileDialog({tables + "BETA.DBF"});
    press("Scan", {"Yes", "OK"});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(boxTexts()[1], "File already in this dictionary");

    // ALPHA.DBF open in the editor thread already: its Files row is added, without fields or orders.
    ASSERT_TRUE(inEditor([&] {
        const int before = xpp::select();
        ASSERT_TRUE(
            zy::NetUse(tables + "ALPHA.DBF", xpp::Value(false), xpp::Value(), xpp::Value(true), "DBFCDX"));
        xpp::dbSelectArea(before);
    }));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextFileDialog({tables + "ALPHA.DBF"});
    press("Scan", {"Yes", "OK"});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return fileList->numItems() == 3; }));
    ASSERT_TRUE(inEditor([] {}));
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"OLD.DBF", "BETA.DBF", "ALPHA.DBF"}));
    EXPECT_EQ(fileCount("S"), "2");  // the stored count was 1; the row added by hand was not counted
    EXPECT_TRUE(fieldsOf("S", "ALPHA.DBF").empty());
    EXPECT_TRUE(indexesOf("S", "ALPHA.DBF").empty());
}

// FILE_NAME holds 12 characters: a longer name would be stored cut, as another table's name. The scan
// leaves such a table out and says why; a single file of that name is refused the same way. The file dialog
// opens in the dictionary's folder, not in the editor's data folder.
TEST_F(ScanTest, ATableNameLongerThanTheDictionaryHoldsIsLeftOutWithTheReason) {
    makeTables();
    MakeTable(tables + "CDXPEOPLE.DBF", {{"NAME", "C", 10, 0}});
    makeScanDictionary("DBFCDX", tables);
    openFiles(2);
    GuiDriver::clearMessageBoxes();
    const auto progress = scanDirectory({"OK", "OK"});
    ASSERT_TRUE(progress);
    const auto close = named<xpp::XbpPushButton>(*progress, "Close");
    ASSERT_TRUE(close && GuiDriver::pumpUntil([&] { return close->isEnabled(); }));
    const std::string why = "CDXPEOPLE.DBF has 13 characters: a file name in a dictionary has at most 12";
    const auto texts = boxTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), why + ": the file is left out"), texts.end())
        << ::testing::PrintToString(texts);
    ASSERT_TRUE(closeWith(*progress, "Close"));
    EXPECT_EQ(listItems(*fileList), (Names{"ALPHA.DBF   ", "BAD.DBF     ", "BETA.DBF    "}));

    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextFileDialog({tables + "CDXPEOPLE.DBF"});
    press("Scan", {"Yes", "OK"});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(boxTexts()[1], why + ": the file is not added");
    ASSERT_FALSE(GuiDriver::fileDialogs().empty());
    EXPECT_EQ(GuiDriver::fileDialogs().back().folder, tablesDir.path().string());
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"ALPHA.DBF", "BAD.DBF", "BETA.DBF"}));
    EXPECT_EQ(fileCount("S"), "3");
    EXPECT_TRUE(fieldsOf("S", "CDXPEOPLE.DB").empty());
}

// An order whose key INDEX_KEY cannot hold whole (an NTX file keeps longer ones) is left out with its reason
// instead of being stored cut to another key; the table and its fields are read as always.
TEST_F(ScanTest, AnOrderTheDictionaryCannotHoldWholeIsLeftOutWithTheReason) {
    TempDir ntx;
    const std::string dir = ntx.path().string() + "/";
    const std::string key = "NAME" + std::string(240, ' ') + "+NAME";
    MakeTable(dir + "LONGKEY.DBF", {{"NAME", "C", 10, 0}}, "DBFNTX");
    MakeOrders(dir + "LONGKEY.DBF", dir + "LONGKEY.NTX", {{"LONGKEY", key.c_str(), "", false, false}},
               "DBFNTX");
    makeScanDictionary("DBFNTX", dir);
    openFiles(2);
    GuiDriver::clearMessageBoxes();
    const auto progress = scanDirectory({"OK"});
    ASSERT_TRUE(progress);
    const auto close = named<xpp::XbpPushButton>(*progress, "Close");
    ASSERT_TRUE(close && GuiDriver::pumpUntil([&] { return close->isEnabled(); }));
    EXPECT_EQ(boxTexts().back(),
              dir +
                  "LONGKEY.DBF: the key has 249 characters: a key in a dictionary has at most "
                  "240: the order is left out");
    ASSERT_TRUE(closeWith(*progress, "Close"));
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"LONGKEY.DBF"}));
    EXPECT_EQ(fieldsOf("S", "LONGKEY.DBF"), (Rows{{"NAME", "C", "10", "0"}}));
    EXPECT_TRUE(indexesOf("S", "LONGKEY.DBF").empty());
}

// A dictionary over a folder whose name holds letters beyond ASCII and a blank keeps the folder and the names
// in its tables' code page (Windows-1252): a scan reads the tables the folder holds on disk (UTF-8) and a
// name the code page cannot hold is left out with the reason. A single file picked in the file dialog as the
// user reads the path is added too. (A table's name gives its alias, so the tables' own names stay
// identifiers.)
TEST_F(ScanTest, AFolderAndNamesBeyondAsciiAreKeptInTheCodePageAndANameItCannotHoldIsLeftOut) {
    namespace fs = std::filesystem;
    const std::string disk = tables + std::string(reinterpret_cast<const char*>(u8"dïr €/"));
    const std::string text = tables + "d\xEFr \x80/";  // the same folder in Windows-1252
    fs::create_directory(disk);
    const std::string alpha = disk + "ALPHA.DBF";
    MakeTable(alpha, {{"NAME", "C", 10, 0}});
    MakeOrders(alpha, disk + "ALPHA.CDX", {{"BYNAME", "UPPER(NAME)", "", false, false}});
    const std::string unheld = reinterpret_cast<const char*>(u8"日本.DBF");
    MakeTable(disk + unheld, {{"CODE", "C", 4, 0}});
    makeScanDictionary("DBFCDX", text);
    openFiles(2);
    GuiDriver::clearMessageBoxes();
    const auto progress = scanDirectory({"OK"});
    ASSERT_TRUE(progress);
    const auto close = named<xpp::XbpPushButton>(*progress, "Close");
    ASSERT_TRUE(close && GuiDriver::pumpUntil([&] { return close->isEnabled(); }));
    EXPECT_EQ(
        boxTexts().back(),
        "<U+65E5><U+672C>.DBF cannot be kept in the dictionary: the name holds the character U+65E5, which "
        "its code page Windows-1252 has no place for: the file is left out")
        << ::testing::PrintToString(boxTexts());
    ASSERT_TRUE(closeWith(*progress, "Close"));
    EXPECT_EQ(listItems(*fileList), (Names{"ALPHA.DBF   "}));

    // The same table picked alone in the file dialog, as the user reads its path.
    const std::string beta = disk + "BETA.DBF";
    MakeTable(beta, {{"CODE", "C", 4, 0}});
    GuiDriver::answerNextFileDialog({text + "BETA.DBF"});
    press("Scan", {"Yes"});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return fileList->numItems() == 2; }));
    ASSERT_TRUE(inEditor([] {}));
    closeAll();
    EXPECT_EQ(filesOf("S"), (Names{"ALPHA.DBF", "BETA.DBF"}));
    EXPECT_EQ(fieldsOf("S", "ALPHA.DBF"), (Rows{{"NAME", "C", "10", "0"}}));
    EXPECT_EQ(fieldsOf("S", "BETA.DBF"), (Rows{{"CODE", "C", "4", "0"}}));
    EXPECT_EQ(indexesOf("S", "ALPHA.DBF"), (Rows{{"ALPHA.CDX", "BYNAME", "UPPER(NAME)", "F", "F", ""}}));
    // The files on disk keep their names; nothing else was made there.
    Names onDisk;
    for (const auto& f : fs::directory_iterator(disk)) onDisk.push_back(f.path().filename().string());
    std::sort(onDisk.begin(), onDisk.end());
    Names expected{"BETA.DBF", "ALPHA.CDX", "ALPHA.DBF", unheld};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(onDisk, expected);
    EXPECT_EQ(errors.load(), 0);
}

TEST(ScanPaths, TheChosenFilesFolderIsComparedAsAResolvedPath) {
    TempDir d;
    const std::string dir = d.path().string();
    std::filesystem::create_directory(dir + "/Data");
    EXPECT_TRUE(zy::dict::InDirectory(dir + "/Data/A.DBF", dir + "/Data"));
    EXPECT_TRUE(zy::dict::InDirectory(dir + "/Data/A.DBF", dir + "/Data/"));
    EXPECT_TRUE(zy::dict::InDirectory(dir + "/Data/A.DBF", "  " + dir + "/Data/../Data  "));
    EXPECT_FALSE(zy::dict::InDirectory(dir + "/Data/A.DBF", dir + "/DATA"));
    EXPECT_FALSE(zy::dict::InDirectory(dir + "/Data/Sub/A.DBF", dir + "/Data"));
    EXPECT_FALSE(zy::dict::InDirectory(dir + "/Data/A.DBF", ""));
}

}  // namespace
