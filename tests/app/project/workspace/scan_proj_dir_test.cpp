/*
 * Runs ScanProjDir() and StartIdeMode() on real tables and files in a temporary folder and checks
 * the CODE rows, menus, title, workspace fields and message boxes that result. A typical test
 * writes program files, adds a PROJECT row and then scans, because the scan reads both; scanning
 * again shows what is kept, updated or added. An answer to a message box is queued before the call
 * that raises the box. Child processes hold rows or whole tables to play another user. The plain
 * TEST cases that open a window make their own and repeat the clean-up the fixture's TearDown()
 * would do.
 */
#include "app/project/workspace/scan_proj_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "platform/gui/gui_thread.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/value/date.h"
#include "support/gui_kit.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"

#include "app/project/catalogue/catalogue_files.h"
#include "app/project/catalogue/last_project.h"
#include "app/project/workspace/include_lines.h"
#include "app/project/workspace/workspace.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/counted_breaks.h"
#include "support/file_size_limit.h"
#include "workspace_fixture.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::kID;
using zy::scantest::ScanTest;

namespace {

using Strings = std::vector<std::string>;

// Has the same name as the function it tests. Inside a TEST_F body the plain name means this
// class, so calls of the function need the zy:: prefix.
class ScanProjDir : public ScanTest {};

// Does the same as ScanTest::Boxes(), which is a protected member and out of reach of the plain
// TEST cases.
std::string ScanTestBoxes() {
    std::string texts;
    for (const auto& b : GuiDriver::messageBoxes()) texts += "[" + b.text + "]";
    return texts;
}

}  // namespace

TEST_F(ScanProjDir, IdeModeOnAnEmptyCatalogueCreatesTheTablesAndTheMenuBar) {
    for (const char* table : {"SETTINGS", "VER", "PROJECT", "CODE", "DLLS", "XLIB", "XOBJ"})
        EXPECT_TRUE(std::filesystem::exists(CatalogueDataFile(table))) << table;
    const auto bar = Main().queryMenuBar();
    ASSERT_EQ(bar->numItems(), 15);
    // The bar's submenu must be the very object MenuSlot() returns for that position, since later
    // scans fill the menus through their slots.
    for (int pos = 1; pos <= 15; ++pos) EXPECT_EQ(bar->getItem(pos).submenu, MenuSlot(Main(), pos)) << pos;
    // These positions stay disabled until a project is loaded; after a scan all 15 are enabled.
    for (int pos : {2, 3, 4, 5, 6, 7, 8, 9, 13, 14}) EXPECT_FALSE(bar->isItemEnabled(pos)) << pos;
    for (int pos : {1, 10, 11, 12, 15}) EXPECT_TRUE(bar->isItemEnabled(pos)) << pos;
    EXPECT_EQ(Items(kVersionsMenu), (Strings{"~Add Version", "-"}));
    EXPECT_EQ(Boxes(), "");
}

// Each title of the menu bar has a selection letter no other title has: Alt and the letter open that menu at
// once. The shell's own titles keep theirs. Checked in IDE mode with no project loaded and with one.
TEST_F(ScanProjDir, EachTitleOfTheMenuBarHasALetterOfItsOwn) {
    const auto expectOwnLetters = [&](const char* mode) {
        SCOPED_TRACE(mode);
        const auto bar = Main().queryMenuBar();
        ASSERT_TRUE(bar);
        std::map<char, std::string> titles;  // letter -> the title that has it
        for (int pos = 1; pos <= bar->numItems(); ++pos) {
            const auto item = bar->getItem(pos);
            // An entry with a submenu shows the submenu's title; one without shows its own
            // caption.
            const std::string title = item.submenu ? item.submenu->title : item.caption;
            const std::size_t tilde = title.find('~');
            // A tilde at the very end would mark no letter, so a character has to follow it.
            ASSERT_TRUE(tilde != std::string::npos && tilde + 1 < title.size()) << title << " has a letter";
            // Lower case, because Alt and a letter does not tell cases apart: "~File" gives 'f'.
            // The cast is needed because std::tolower() is undefined for negative char values.
            const char letter = char(std::tolower(static_cast<unsigned char>(title[tilde + 1])));
            // emplace() keeps the entry already there and returns false for a second title with
            // the same letter, so `at` names the first owner in the message.
            const auto [at, mine] = titles.emplace(letter, title);
            EXPECT_TRUE(mine) << title << " shares '" << letter << "' with " << at->second;
        }
        // operator[] adds an empty string for a letter nobody has, so a lost title fails here as a
        // plain text difference.
        EXPECT_EQ(titles['f'], "~File");
        EXPECT_EQ(titles['d'], "~Data");
        EXPECT_EQ(titles['v'], "~Vault");
    };
    expectOwnLetters("no project");
    WriteFile("main.prg", "x");
    AddProject();
    ASSERT_TRUE(zy::ScanProjDir(Main(), kID));
    expectOwnLetters("a project loaded");
}

TEST_F(ScanProjDir, LoadsTheProjectOfItsWorkDirectory) {
    // Both spellings of the directive and both kinds of delimiter. The stored memo has "#include"
    // in lower case, the names in upper case and one CRLF after each line.
    WriteFile("main.prg", "#include \"Std.ch\"\r\n#INCLUDE <box.ch>\r\nPROCEDURE Main\r\nRETURN\r\n");
    WriteFile("Util.PRG", "FUNCTION Util()\nRETURN NIL\n");
    WriteFile("Order.xff", "form");
    // Neither a program nor a form: it must show up in no menu and no row.
    WriteFile("notes.txt", "not a program");
    // Stored without and with the closing separator: WorkPath ends in exactly one.
    for (const std::string& stored : {work.string(), work.string() + "/"}) {
        SCOPED_TRACE(stored);
        // Each round starts from an empty catalogue, otherwise the second would find the rows of
        // the first. The tables are closed before their files are removed and opened anew
        // afterwards.
        xpp::dbCloseAll();
        std::filesystem::remove_all(catalogue);
        std::filesystem::create_directories(catalogue);
        ASSERT_TRUE(OpenProjectCatalogue());
        AddProject(stored);
        zy::ScanProjDir(Main(), kID);
        EXPECT_EQ(Boxes(), "");
        EXPECT_EQ(Main().WorkPath, work.string() + "/");
        EXPECT_EQ(WorkspaceOf(Main()).CurrID, kID);
        EXPECT_EQ(Main().CurrProj, "DEMO");
        // NAME goes into the title with its padding. No compiler version is active here, so
        // nothing follows "Compiler:".
        EXPECT_EQ(Main().getTitle(), Main().Program_Title + "DEMO                 Compiler:");
        // CODE keeps the spelling found on disk, while the menus below show the names in upper
        // case.
        EXPECT_EQ(CodeRows(), (Strings{"main.prg|" + kID, "Util.PRG|" + kID}));
        EXPECT_EQ(Includes("main.prg"), "#include \"STD.CH\"\r\n#include <BOX.CH>\r\n");
        EXPECT_EQ(Includes("Util.PRG"), "");
        xpp::dbGoTop();  // the files were made today: their birth and last write
        EXPECT_EQ(Get("STARTDATE").date(), xpp::today());
        EXPECT_EQ(Get("LASTDATE").date(), xpp::today());
        // The programmer is taken over from the PROJECT row.
        EXPECT_EQ(xpp::rtrim(Get("PROGRAMMER").str()), "ANN");
        EXPECT_EQ(Items(kProgramsMenu), (Strings{"~New Program", "-", "MAIN.PRG", "UTIL.PRG"}));
        EXPECT_EQ(Items(kExcludeMenu), (Strings{"MAIN.PRG", "UTIL.PRG"}));
        EXPECT_EQ(Items(kIncludesMenu), (Strings{"~New CH File", "-", "\"STD.CH\"", "<BOX.CH>"}));
        EXPECT_EQ(Items(kFormsMenu), (Strings{"~New Form", "-", "ORDER.XFF"}));
        EXPECT_EQ(Items(kDllsMenu), (Strings{"~New DLL", "-"}));
        // A successful load also records the project as the last one, which the next start in IDE
        // mode loads.
        EXPECT_EQ(GetLastProj().str(), kID);
        const auto bar = Main().queryMenuBar();
        for (int pos = 1; pos <= 15; ++pos) EXPECT_TRUE(bar->isItemEnabled(pos)) << pos;
    }
}

TEST_F(ScanProjDir, RepeatedScansKeepOneCodeRowPerProgram) {
    // With the mixed-case name below, this checks that a later scan finds the stored row again
    // instead of appending another: three scans, still two rows.
    const std::string longest = "AProgramNameOfTwenty.prg";  // 24 characters
    WriteFile("MiXed.Prg", "x");
    WriteFile(longest, "x");
    AddProject();
    for (int scan = 0; scan < 3; ++scan) zy::ScanProjDir(Main(), kID);
    // Appended in listing order (case-blind by name).
    EXPECT_EQ(CodeRows(), (Strings{longest + "|" + kID, "MiXed.Prg|" + kID}));
    EXPECT_EQ(Items(kExcludeMenu), (Strings{xpp::upper(longest), "MIXED.PRG"}));
}

// The catalogue's table cannot grow while a scan adds its rows: the program says which file and why and runs
// on without the project; nothing reaches the error handler, the rows added before stay, and a scan with
// room adds the rest once.
TEST_F(ScanProjDir, AWriteTheSystemRefusesStopsTheScanWithTheFileNamed) {
    for (int i = 1; i <= 300; ++i) WriteFile("program" + std::to_string(i) + ".prg", "x");
    AddProject();
    std::atomic<int> errors{0};
    // Counts every error that reaches the error handler. errorBlock() returns the block it
    // replaces, which is put back at the end of the test.
    const xpp::Value previous = xpp::errorBlock(zytest::countingBreak(errors));
    const std::string code = (catalogue / "CODE.dbf").string();
    {
        // Room for the index's growth (about 31 KB for 300 rows), not for the table's (about 100 KB).
        zytest::FileSizeLimit full(40000);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        EXPECT_FALSE(zy::ScanProjDir(Main(), kID));
    }
    EXPECT_EQ(errors.load(), 0);
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "The project could not be loaded. Can't write " + code +
                                                     ": File too large. The run stopped there.");
    // At about 100 KB for 300 rows a row takes some 330 bytes, so the 40000 byte limit stops the
    // table near row 120. The test asks only for a count between the ends, as the exact one
    // depends on the table's layout.
    const std::size_t kept = CodeRows().size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 300u);
    // The limit ended with its scope. A total of exactly 300 shows that the rows kept from the
    // first scan were found and not added twice.
    ASSERT_TRUE(zy::ScanProjDir(Main(), kID));
    EXPECT_EQ(CodeRows().size(), 300u);
    xpp::errorBlock(previous);
}

TEST_F(ScanProjDir, NamesLongerThanTheCatalogueHoldsAreLeftOutNamedAndNeverShareARow) {
    // The first 25 characters of the two long names are the same.
    const std::string first = "AVeryLongProgramNameOfThirty.prg";
    // If names were cut to the 25 characters the field holds, this one and `first` would get the
    // same key and share one CODE row.
    const std::string second = "AVeryLongProgramNameOfThirtyTwo.prg";
    const std::string over = "ProgramNameOfTwentyOne.prg";  // 26 characters: one too many
    WriteFile(first, "x");
    WriteFile(second, "x");
    WriteFile(over, "x");
    WriteFile("main.prg", "x");
    WriteFile("abcdefghijklmnopqrstu.prg", "x");  // 25 characters: kept
    AddProject();
    // The second scan must name the files again: being left out is told at each load, not only at
    // the first.
    for (int scan = 1; scan <= 2; ++scan) {
        SCOPED_TRACE(scan);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(zy::ScanProjDir(Main(), kID));
        ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
        const std::string text = GuiDriver::messageBoxes()[0].text;
        EXPECT_TRUE(text.starts_with("Left out of the project: ")) << text;
        for (const auto& name : {first, second, over}) EXPECT_NE(text.find(name), std::string::npos) << name;
        EXPECT_TRUE(
            text.ends_with("\nA program's file name may have at most 25 characters; rename it to build it."))
            << text;
        EXPECT_EQ(Items(kExcludeMenu), (Strings{"ABCDEFGHIJKLMNOPQRSTU.PRG", "MAIN.PRG"}));
    }
    std::vector<std::string> rows = CodeRows();
    // Sorted so that the check does not depend on the order in which the rows were appended.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Strings{"abcdefghijklmnopqrstu.prg|" + kID, "main.prg|" + kID}));
}

TEST_F(ScanProjDir, TheExclusionItemTogglesTheStoredFlag) {
    WriteFile("a.prg", "x");
    WriteFile("b.prg", "x");
    AddProject();
    zy::ScanProjDir(Main(), kID);
    // Reads the flag from the table, not from the menu, by seeking the program's key in the NAME
    // order.
    const auto flag = [&](const std::string& name) {
        xpp::dbSelectArea("CODE");
        xpp::ordSetFocus("NAME");
        EXPECT_TRUE(xpp::dbSeek(xpp::Value(CodeKey(name, kID))));
        return Get("EXCLUDEPRO").log();
    };
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "E~xclude/B.PRG"));
    // The pick may still be waiting in the event loop when pickMenu() returns, so the test pumps
    // until the mark changes and only then reads the flag. The exclusion menu has no fixed entries
    // at its head: a.prg is item 1 and b.prg item 2.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Menu(kExcludeMenu).isItemChecked(2); }));
    EXPECT_TRUE(flag("b.prg"));
    EXPECT_FALSE(flag("a.prg"));
    // The next scan shows the stored flag; a second pick clears it.
    zy::ScanProjDir(Main(), kID);
    EXPECT_TRUE(Menu(kExcludeMenu).isItemChecked(2));
    EXPECT_FALSE(Menu(kExcludeMenu).isItemChecked(1));
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "E~xclude/B.PRG"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !Menu(kExcludeMenu).isItemChecked(2); }));
    EXPECT_FALSE(flag("b.prg"));
}

TEST_F(ScanProjDir, TheTwentyNinthProgramStartsANewColumn) {
    // The leading zero makes the order by name equal the order by number, so p29.prg is the last
    // item.
    for (int i = 1; i <= 29; ++i)
        WriteFile("p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".prg", "x");
    AddProject();
    zy::ScanProjDir(Main(), kID);
    auto& programs = Menu(kProgramsMenu);
    auto& exclude = Menu(kExcludeMenu);
    // Two fixed entries and 29 programs. Item 30 is therefore the 28th program, still in the first
    // column, and item 31 is the 29th. The exclusion menu has no fixed entries, so there the
    // change falls on item 29.
    ASSERT_EQ(programs.numItems(), 31);
    EXPECT_EQ(programs.getItem(30).style, xpp::MENU_STYLE_TEXT);
    EXPECT_EQ(programs.getItem(31).caption, "P29.PRG");
    EXPECT_EQ(programs.getItem(31).style, xpp::MENU_STYLE_NEWCOLUMN);
    // The exclusion items take the program items' styles.
    EXPECT_EQ(exclude.getItem(1).style, xpp::MENU_STYLE_TEXT);
    EXPECT_EQ(exclude.getItem(28).style, xpp::MENU_STYLE_TEXT);
    EXPECT_EQ(exclude.getItem(29).style, xpp::MENU_STYLE_NEWCOLUMN);
}

TEST_F(ScanProjDir, AProjectBuiltUnderAnotherVersionSwitchesToIt) {
    namespace fs = std::filesystem;
    // Two installations: 1.6 active under the compiler root's name, 1.7 beside it.
    const std::string versions = dir.str() + "compilers/";
    // The active installation lies under this name, the others under the name with their version.
    // The files v16 and v17 serve as markers: whichever is found under the root tells which
    // installation is active.
    const std::string root = versions + "xpp";
    dir.write("compilers/xpp/bin/xpp");
    dir.write("compilers/xpp/v16");
    // The batch file holds the rename that gives an installation its versioned name back when
    // another one takes the root's place.
    dir.write("compilers/xpp/GOBACK.BAT", "ren " + root + " xpp1.6\r\n");
    dir.write("compilers/xpp/VERSION.IDE", "1.6            \r\n");
    dir.write("compilers/xpp1.7/v17");
    dir.write("compilers/xpp1.7/GOBACK.BAT", "ren " + root + " xpp1.7\r\n");
    xpp::dbSelectArea("SETTINGS");
    ASSERT_TRUE(xpp::dbAppend());
    Put("COMPILER", xpp::Value(root + "/bin/xpp"));
    xpp::dbCommit();
    xpp::dbUnlock();
    xpp::dbSelectArea("VER");
    for (const std::string name : {"1.6", "1.7"}) {
        ASSERT_TRUE(xpp::dbAppend());
        Put("VERNAME", xpp::Value(name));
        Put("ISDEFAULT", xpp::Value(name == "1.6"));
        Put("VERDIR", xpp::Value(versions + "xpp" + name));
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    // SetUp() built the menu bar while VER was still empty, so it is built again to pick up the
    // two versions and the active one.
    BuildProjectMenuBar(Main());
    EXPECT_EQ(Items(kVersionsMenu), (Strings{"~Add Version", "-", "1.6", "1.7"}));
    // After "~Add Version" and the separator, 1.6 is item 3 and 1.7 is item 4.
    EXPECT_TRUE(Menu(kVersionsMenu).isItemChecked(3));
    EXPECT_EQ(WorkspaceOf(Main()).CurVersion, "1.6            ");
    // LASTVER decides the switch: project 1 asks for 1.7 and project 2 for 1.6, the version active
    // at first.
    AddProject("", "1.7");
    AddProject("", "1.6", false, "         2");

    zy::ScanProjDir(Main(), "         2");  // built under the active version
    EXPECT_TRUE(fs::exists(root + "/v16"));
    // The switch takes two renames: xpp becomes xpp1.6, then xpp1.7 becomes xpp. The markers are
    // checked at both places.
    zy::ScanProjDir(Main(), kID);
    EXPECT_TRUE(fs::exists(root + "/v17"));
    EXPECT_TRUE(fs::exists(versions + "xpp1.6/v16"));
    EXPECT_TRUE(Menu(kVersionsMenu).isItemChecked(4));
    EXPECT_EQ(WorkspaceOf(Main()).CurVersion, "1.7            ");
    EXPECT_EQ(Main().getTitle(), Main().Program_Title + "DEMO                 Compiler:1.7            ");
    // Project 2 asks for 1.6 while 1.7 lies under the root. With CurVersion empty the scan must
    // leave the folders alone, so v17 is still there afterwards.
    WorkspaceOf(Main()).CurVersion.clear();  // none active: no switch
    zy::ScanProjDir(Main(), "         2");
    EXPECT_TRUE(fs::exists(root + "/v17"));
    EXPECT_EQ(Boxes(), "");
}

TEST_F(ScanProjDir, UnknownProjectAndBadWorkDirectoryAreSaidAndLeaveTheMenus) {
    WriteFile("a.prg", "#include \"A.CH\"\n");
    AddProject();
    zy::ScanProjDir(Main(), kID);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    // An ID that no row has stops the scan before it touches the workspace: CurrID remains that of
    // the project loaded before.
    zy::ScanProjDir(Main(), "        99");
    EXPECT_EQ(Boxes(), "[ERROR-Could not find Project         99]");
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, kID);

    GuiDriver::clearMessageBoxes();
    const std::string missing = (dir.path() / "gone").string();
    xpp::dbSelectArea("PROJECT");
    xpp::dbGoTop();
    // The row dbGoTop() reached is the test's only project; it is locked for the write and then
    // pointed at a folder that does not exist.
    ASSERT_TRUE(xpp::dbRLock());
    Put("WORKDIR", xpp::Value(missing));
    xpp::dbCommit();
    xpp::dbRUnlock();
    const auto codeBefore = CodeRows();
    GuiDriver::answerNextMessageBox("OK");
    zy::ScanProjDir(Main(), kID);
    EXPECT_EQ(Boxes(),
              "[Aborting Scan - bad path: the work directory " + missing +
                  " does not exist.\nCreate it, or give the project another work directory in Project > "
                  "Edit Project.]");
    // WorkPath already holds the bad path, without a closing separator, although the scan was
    // aborted. The menus, aPrograms and the CODE rows still come from the earlier load.
    EXPECT_EQ(Main().WorkPath, missing);
    EXPECT_EQ(Items(kProgramsMenu), (Strings{"~New Program", "-", "A.PRG"}));
    EXPECT_EQ(Items(kIncludesMenu), (Strings{"~New CH File", "-", "\"A.CH\""}));
    EXPECT_EQ(WorkspaceOf(Main()).aPrograms, (Strings{"A.PRG"}));
    EXPECT_EQ(CodeRows(), codeBefore);
    // The scan reports a missing work directory and does not create it.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A file where the folder should be.
    std::ofstream(missing) << "not a folder";
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    zy::ScanProjDir(Main(), kID);
    EXPECT_EQ(Boxes(), "[Aborting Scan - bad path: the work directory " + missing +
                           " is a file, not a folder.\nRename the file, or give the project another work "
                           "directory in Project > Edit Project.]");
    EXPECT_EQ(CodeRows(), codeBefore);
    EXPECT_EQ(wstest::ReadFile(missing), "not a folder");
}

TEST_F(ScanProjDir, RowMenusNeedProgramsAndAProgramWithoutIncludesKeepsItsText) {
    // These rows belong to the project from the start, but their menus list them only once a scan
    // finds at least one program.
    AddRow("DLLS", "DLLNAME", "TOOLS");
    AddRow("XLIB", "DLLNAME", "EXTRA.LIB");
    AddRow("XOBJ", "OBJNAME", "FAST.OBJ");
    AddProject();
    zy::ScanProjDir(Main(), kID);  // no programs
    EXPECT_EQ(Items(kDllsMenu), (Strings{"~New DLL", "-"}));
    EXPECT_EQ(Items(kXlibMenu), (Strings{"~New External Lib", "-"}));
    EXPECT_EQ(Items(kXobjMenu), (Strings{"~New External Object", "-"}));

    WriteFile("a.prg", "#include \"A.CH\"\n");
    // The last line has no line end and must still be read. A.CH occurs in both programs but is
    // listed once; B.H goes into the memo but not into the menu.
    WriteFile("b.prg", "#include \"A.CH\"\n#include \"B.H\"");
    zy::ScanProjDir(Main(), kID);
    EXPECT_EQ(Items(kDllsMenu), (Strings{"~New DLL", "-", "TOOLS"}));
    EXPECT_EQ(Items(kXlibMenu), (Strings{"~New External Lib", "-", "EXTRA.LIB"}));
    EXPECT_EQ(Items(kXobjMenu), (Strings{"~New External Object", "-", "FAST.OBJ"}));
    EXPECT_EQ(Items(kIncludesMenu), (Strings{"~New CH File", "-", "\"A.CH\""}));
    EXPECT_EQ(Includes("b.prg"), "#include \"A.CH\"\r\n#include \"B.H\"\r\n");
    // A program with no include lines does not clear its memo, so the text of the scan before
    // stays.
    WriteFile("a.prg", "no includes any more");
    zy::ScanProjDir(Main(), kID);
    EXPECT_EQ(Includes("a.prg"), "#include \"A.CH\"\r\n");
}

TEST(IncludeLines, TextsAndTheIncludeMenuEntries) {
    struct Case {
        std::string text;
        bool impPrg;
        // `lines` is the expected return value, each include in the order of the text; `listed` is
        // what the function puts into the list passed to it for the menu.
        Strings lines, listed;
    };
    // The pairs differ in one point each. With impPrg set, "_LOW.PRG" is still returned but no
    // longer listed. "WIN.H" is returned and not listed. A repeated "X.CH" is returned twice and
    // listed once. A directive with nothing after it yields one empty entry, which is not listed.
    const std::vector<Case> cases = {
        {"#INCLUDE \"_LOW.PRG\"\r\n#INCLUDE \"UP.PRG\"",
         false,
         {"\"_LOW.PRG\"", "\"UP.PRG\""},
         {"\"_LOW.PRG\"", "\"UP.PRG\""}},
        {"#INCLUDE \"_LOW.PRG\"\r\n#INCLUDE \"UP.PRG\"",
         true,
         {"\"_LOW.PRG\"", "\"UP.PRG\""},
         {"\"UP.PRG\""}},
        {"#INCLUDE \"WIN.H\"\n#INCLUDE   \"X.CH\"  \n", false, {"\"WIN.H\"", "\"X.CH\""}, {"\"X.CH\""}},
        {"#INCLUDE \"X.CH\"\n#INCLUDE \"X.CH\"", false, {"\"X.CH\"", "\"X.CH\""}, {"\"X.CH\""}},
        {"NO LINES", false, {}, {}},
        {"TAIL #INCLUDE", false, {""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new list for each case, so that entries of one cannot hide or add to those of the
        // next.
        Strings listed;
        EXPECT_EQ(ParseIncludeLines(c.text, c.impPrg, listed), c.lines);
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(ScanProjDir, IdeModeLoadsTheLastProjectAtStart) {
    WriteFile("a.prg", "x");
    AddProject();
    // The ID goes into the key store, which belongs to the fixture and so outlives the first
    // window. That window started with nothing stored and therefore loaded no project.
    ASSERT_TRUE(SaveLastProj(kID));
    window.reset();  // a second window: the start-up's own
    window = std::make_unique<shelltest::MainWindow>(work.string());
    StartIdeMode(*window->main);
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, kID);
    EXPECT_EQ(Items(kProgramsMenu), (Strings{"~New Program", "-", "A.PRG"}));
    // Position 2 is one of those disabled without a project, so it shows that the load went
    // through.
    EXPECT_TRUE(Main().queryMenuBar()->isItemEnabled(2));
    EXPECT_EQ(Boxes(), "");
}

TEST(ScanOutsideIdeMode, TheShellMenusStayEnabled) {
    cattest::MainThreadSettings();
    zytest::TempDir dir;
    zytest::KeyStoreScope keys{dir.file("registry.keys")};
    SetCatalogueFolder(dir.str());
    {
        shelltest::MainWindow w(dir.str());
        // StartIdeMode() is not called here, so the test has to open the catalogue tables itself
        // before it can add a project.
        ASSERT_TRUE(OpenProjectCatalogue());
        xpp::dbSelectArea("PROJECT");
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(xpp::fieldPos("ID"), xpp::Value(kID));
        xpp::fieldPut(xpp::fieldPos("WORKDIR"), xpp::Value(dir.str()));
        xpp::dbCommit();
        xpp::dbRUnlock();
        std::ofstream(dir.file("a.prg")) << "x";
        zy::ScanProjDir(*w.main, kID);
        const auto bar = w->queryMenuBar();
        // Only the shell's three menus exist. The scan still fills aPrograms, but it must not
        // disable titles at positions that mean something else outside IDE mode.
        ASSERT_EQ(bar->numItems(), 3);
        for (int pos = 1; pos <= 3; ++pos) EXPECT_TRUE(bar->isItemEnabled(pos)) << pos;
        EXPECT_EQ(WorkspaceOf(*w.main).aPrograms, (Strings{"A.PRG"}));
    }
    // The window's scope has ended by now: as in TearDown(), the window goes first and the tables
    // are closed after it.
    xpp::dbCloseAll();
    SetCatalogueFolder("");
    xpp::set(xpp::SET_DELETED, xpp::Value(false));
}

TEST_F(ScanProjDir, AProgramItemOpensItsFileInTheEditor) {
    const std::string tool = dir.str() + "bin/editor";
    const std::string record = dir.str() + "editor.rec";
    wstest::WriteStandIn(tool, record);
    xpp::dbSelectArea("SETTINGS");
    ASSERT_TRUE(xpp::dbAppend());
    Put("EDITOR", xpp::Value(tool));
    xpp::dbCommit();
    xpp::dbUnlock();
    WriteFile("Util.PRG", "x");
    AddProject();
    zy::ScanProjDir(Main(), kID);
    // The item shows the name in upper case, but the editor must get "Util.PRG": on a file system
    // that tells cases apart, the menu's spelling would name no file.
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Programs/UTIL.PRG"));
    const auto lines = wstest::Recorded(record);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], work.string() + "/Util.PRG") << "the name as it is on disk";
    EXPECT_EQ(Boxes(), "");
}

TEST(IdeModeStart, ATableThatCannotBeOpenedIsNamedAndNoProjectMenusAreMade) {
    cattest::MainThreadSettings();
    zytest::TempDir dir;
    zytest::KeyStoreScope keys{dir.file("registry.keys")};
    SetCatalogueFolder(dir.str());
    // A directory at the table's path makes opening fail without any change to access rights.
    std::filesystem::create_directories(CatalogueDataFile("CODE"));  // a folder where the table belongs
    GuiDriver::clearMessageBoxes();
    {
        shelltest::MainWindow w(dir.str());
        GuiDriver::answerNextMessageBox("OK");
        StartIdeMode(*w.main);
        EXPECT_EQ(ScanTestBoxes(),
                  "[Could not open CODE.DBF: " + CatalogueDataFile("CODE") +
                      ": File cannot be created (Access is denied)\nMake the file readable and "
                      "writable, then start the program again.]");
        // The bar still has just the shell's three titles, and the slot of the programs menu is
        // empty: start-up stops before any project menu is made.
        EXPECT_EQ(w->queryMenuBar()->numItems(), 3);
        EXPECT_FALSE(MenuSlot(*w.main, kProgramsMenu));
    }
    xpp::dbCloseAll();
    SetCatalogueFolder("");
    xpp::set(xpp::SET_DELETED, xpp::Value(false));
}

// A row another user holds is left as it was and named, the others are updated; a table another user holds
// whole adds no row and names the programs left out. The project is loaded either way.
TEST_F(ScanProjDir, RowsLockedByAnotherUserAreLeftAsTheyWereNamedAndTheOthersUpdated) {
    WriteFile("a.prg", "#include \"A.CH\"\n");
    WriteFile("b.prg", "x");
    AddProject();
    zy::ScanProjDir(Main(), kID);
    EXPECT_EQ(Includes("a.prg"), "#include \"A.CH\"\r\n");
    // Both programs change, so both rows need an update and only the held one may miss it.
    WriteFile("a.prg", "#include \"NEW.CH\"\n");
    WriteFile("b.prg", "#include \"B.CH\"\n");
    const std::string code = CatalogueDataFile("CODE");
    {
        // Record 1 is a.prg, as the first scan appended the rows in listing order.
        zytest::ChildHolding holder("workspace_hold_row", dir.path().string(),
                                    {"ZY_HOLD_TABLE=" + code, "ZY_HOLD_RECNO=1"});
        ASSERT_TRUE(holder.held());
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        EXPECT_TRUE(zy::ScanProjDir(Main(), kID));
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(Boxes(),
              "[Not brought up to date in " + code +
                  ": record 1 (a.prg), locked by another user; their dates and includes stay as they "
                  "were. Load the project again when they are done with them.]");
    EXPECT_EQ(Includes("a.prg"), "#include \"A.CH\"\r\n");  // row 1, held: unchanged
    EXPECT_EQ(Includes("b.prg"), "#include \"B.CH\"\r\n");
    // The menu follows the files just read, not the rows: it shows NEW.CH although the held row of
    // a.prg still says A.CH.
    EXPECT_EQ(Items(kIncludesMenu), (Strings{"~New CH File", "-", "\"B.CH\"", "\"NEW.CH\""}));
    EXPECT_EQ(CodeRows().size(), 2u);

    // New programs need new rows, and appending is what a lock on the whole table prevents.
    WriteFile("c.prg", "x");
    WriteFile("d.prg", "x");
    {
        zytest::ChildHolding holder("workspace_hold_table", dir.path().string(), {"ZY_HOLD_TABLE=" + code});
        ASSERT_TRUE(holder.held());
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        EXPECT_TRUE(zy::ScanProjDir(Main(), kID));
        EXPECT_EQ(holder.release(), 0);
    }
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    const std::string text = GuiDriver::messageBoxes()[0].text;
    // Both complaints come in one box, first the programs not added, then the rows not updated.
    // Only the beginning is compared, up to the first record named.
    EXPECT_TRUE(
        text.starts_with("Could not add c.prg, d.prg to " + code +
                         ": the table is locked by another user. Load the project again when they are "
                         "done with it.\nNot brought up to date in " +
                         code + ": record 1 (a.prg), "))
        << text;
    EXPECT_EQ(CodeRows(), (Strings{"a.prg|" + kID, "b.prg|" + kID}));
    // c.prg and d.prg have no row, yet they are in the menu, because the project is loaded from
    // the folder all the same.
    EXPECT_EQ(Items(kExcludeMenu), (Strings{"A.PRG", "B.PRG", "C.PRG", "D.PRG"}));

    GuiDriver::clearMessageBoxes();
    // With the locks gone, one more scan makes up for everything: the memo of a.prg is updated and
    // the two missing rows are added.
    EXPECT_TRUE(zy::ScanProjDir(Main(), kID));
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(Includes("a.prg"), "#include \"NEW.CH\"\r\n");
    EXPECT_EQ(CodeRows().size(), 4u);
}

// The exclusion mark shows what CODE holds: a row another user holds, or a row that is gone, puts the mark
// back and says why; the flag on disk stays.
TEST_F(ScanProjDir, AnExclusionOfAHeldOrMissingRowIsToldAndTheMarkPutBack) {
    WriteFile("a.prg", "x");
    WriteFile("b.prg", "x");
    AddProject();
    zy::ScanProjDir(Main(), kID);
    const std::string code = CatalogueDataFile("CODE");
    // Goes by record number and not by key, because the test later overwrites the ID of record 1.
    const auto flag = [&](std::uint32_t recno) {
        AreaScope area("CODE");
        xpp::dbGoto(recno);
        return Get("EXCLUDEPRO").log();
    };
    {
        zytest::ChildHolding holder("workspace_hold_row", dir.path().string(),
                                    {"ZY_HOLD_TABLE=" + code, "ZY_HOLD_RECNO=2"});
        ASSERT_TRUE(holder.held());
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "E~xclude/B.PRG"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
        // The box can appear before the handler has finished, so the remaining events are run
        // before the mark is checked.
        GuiDriver::settle();
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(Boxes(),
              "[Not excluded from the build: record 2 of " + code +
                  " (program B.PRG) is locked by another user. Try again when they are done with it.]");
    EXPECT_FALSE(Menu(kExcludeMenu).isItemChecked(2));
    EXPECT_FALSE(flag(2));

    {
        // Another copy of the program deleted the row meanwhile.
        AreaScope area("CODE");
        xpp::dbGoto(1);
        ASSERT_TRUE(xpp::dbRLock(1));
        // Leaves the row as ZapProj() leaves a deleted program: ten X characters as its ID and the
        // deletion mark set. The seek for the program and project then finds nothing.
        Put("ID", xpp::Value("XXXXXXXXXX"));
        xpp::dbDelete();
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "E~xclude/A.PRG"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
    GuiDriver::settle();
    EXPECT_EQ(Boxes(),
              "[Not excluded from the build: " + code +
                  " holds no row of the program A.PRG in this project (another user may have deleted "
                  "the project). Load the project again.]");
    EXPECT_FALSE(Menu(kExcludeMenu).isItemChecked(1));

    // The refusal must leave the item usable: once the row is free, the same pick sets both the
    // mark and the flag.
    GuiDriver::clearMessageBoxes();
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "E~xclude/B.PRG"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Menu(kExcludeMenu).isItemChecked(2); }));
    EXPECT_TRUE(flag(2));
    EXPECT_EQ(Boxes(), "");
}

namespace {

// The visible top-level windows titled `title`.
int WindowsTitled(const std::string& title) {
    // Qt widgets may be touched only on the GUI thread, so the count runs there through guiCall().
    // Hidden windows are skipped because a closed one can remain among the top-level widgets.
    return xpp::guiCall([&] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().toStdString() == title) ++n;
        return n;
    });
}

}  // namespace

TEST_F(ScanProjDir, DataDictionaryOpensTheDictionaryWindowOnlyOnceAtATime) {
    // A home folder of the test's own with fresh dictionary tables, so that the window does not
    // work on the user's.
    zytest::TempDir home;
    zytest::HomeScope homeScope(home.str());
    zytest::CreateDictionaryTables(home.str());
    // The second round shows that closing the window lets it be opened again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // The thread of the first round may still be ending: its window is gone, so pick until one opens.
        std::shared_ptr<xpp::XbpDialog> d;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            if ((d = GuiDriver::dialogTitled("Data Dictionaries"))) return true;
            EXPECT_TRUE(GuiDriver::pickMenu(Main(), "~Data/Data ~Dictionary"));
            return false;
        }));
        // A second pick while the window is open. settle() gives a second window time to appear
        // before the count, which must stay at 1.
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Data/Data ~Dictionary"));
        GuiDriver::settle();
        EXPECT_EQ(WindowsTitled("Data Dictionaries"), 1);
        auto close = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Close");
        ASSERT_TRUE(close && GuiDriver::click(*close));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return WindowsTitled("Data Dictionaries") == 0; }));
        d.reset();
    }
    EXPECT_EQ(Boxes(), "");
}

TEST_F(ScanProjDir, TheProfilerWithNoProgramSetSaysSoAndWritesNoBatchFile) {
    WriteFile("a.prg", "x");
    AddProject();
    ASSERT_TRUE(zy::ScanProjDir(Main(), kID));
    // Two menu items lead to the profiler, and both must stop with the same message before FD.BAT
    // is written to the work directory.
    for (const char* item : {"~Tools/~Profiler", "~Build/Pro~file"}) {
        SCOPED_TRACE(item);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), item));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        GuiDriver::settle();
        EXPECT_EQ(ScanTestBoxes(), "[No program is set for PROFILER; enter one in Project > Settings.]");
        EXPECT_FALSE(std::filesystem::exists(work / "FD.BAT"));
    }
}

TEST_F(ScanProjDir, ADamagedKeyFileAtStartIsNamedWithItsCause) {
    // The fixture has already started once with a good key store. The window and the tables go
    // first, so that the start below runs from the beginning and meets the damaged file.
    window.reset();
    xpp::dbCloseAll();
    std::ofstream(dir.file("registry.keys"), std::ios::binary) << "not a key file\n\x01\x02";
    window = std::make_unique<shelltest::MainWindow>(work.string());
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    StartIdeMode(*window->main);
    GuiDriver::settle();
    EXPECT_EQ(ScanTestBoxes(), "[The last-project key could not be made; the last project is not kept.\n" +
                                   dir.file("registry.keys") +
                                   ": the file is damaged; move it away and the program makes a new one]");
    // Items() dereferences the menu slot, so this line also needs the programs menu to exist, even
    // though it has no entries.
    EXPECT_EQ(Items(kProgramsMenu).size(), 0u) << "the program runs on with the project menus";
    EXPECT_NE(Main().queryMenuBar()->numItems(), 0);
}
