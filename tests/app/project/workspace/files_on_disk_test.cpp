// Files named as the folder holds them: the project menus show names upper-cased, while the editor, the form
// designer and the build file get each file's name as it is on disk; names that differ only in letter case
// are refused. Driven through the IDE mode's menus with stand-in tools that record their arguments.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../catalogue/catalogue_read_back.h"
#include "app/project/workspace/compile_it.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/qt_text.h"
#include "platform/value/var_bin.h"
#include "scan_fixture.h"
#include "workspace_fixture.h"

namespace zy::scantest {
namespace {

namespace fs = std::filesystem;
using xpp::test::GuiDriver;

class FilesOnDisk : public ScanTest {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        wstest::WriteStandIn(editor, editorRecord);
        wstest::WriteStandIn(designer, designerRecord);
        fs::create_directories(bin);
        std::ofstream(bin / "Pbuild") << "#!/bin/sh\necho built\n";
        // A file made through ofstream has no execute permission, so it is added here; without it
        // the shell script could not be run as Pbuild.
        fs::permissions(bin / "Pbuild", fs::perms::owner_all);
        PutSettings({{"EDITOR", xpp::Value(editor)}, {"FORMDESIGN", xpp::Value(designer)}});
        AddProject();
        WriteFile("MAIN.prg", "#include \"appdefs.ch\"\r\nPROCEDURE Main\r\nRETURN\r\n");
        WriteFile("HELPERS.prg", "FUNCTION Helper()\r\nRETURN 1\r\n");
        WriteFile("a b.prg", "FUNCTION AB()\r\nRETURN 2\r\n");
        WriteFile("PRINTING.prg", "FUNCTION Prn()\r\nRETURN 3\r\n");
        WriteFile("appdefs.ch", "#define X 1\r\n");
        WriteFile("CustForm.XFF", "");
        xpp::dbSelectArea("DLLS");
        // This row ties PRINTING.prg to the DLL named PRINTING, its program list being an array
        // packed by var2Bin. It is committed and unlocked before the scan below, so the tests
        // start with it in place.
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value(kID));
        Put("DLLNAME", xpp::Value("PRINTING"));
        Put("DLLPROGRAM", xpp::Value(*xpp::var2Bin(xpp::Value::array({xpp::Value("PRINTING.prg")}))));
        xpp::dbCommit();
        xpp::dbRUnlock();
        ASSERT_TRUE(ScanProjDir(Main(), kID));
        // Drops whatever the first scan showed, so that Boxes() in a test reports only what that
        // test caused.
        GuiDriver::clearMessageBoxes();
    }
    void TearDown() override {
        // Only a test that built something has a results window; for the others oResults is null
        // and nothing is destroyed.
        if (auto r = oResults(Main())) r->destroy();
        GuiDriver::settle();
        ScanTest::TearDown();
    }
    std::string Work(const std::string& name) const { return (work / name).string(); }

    std::string editor = dir.str() + "tools/editor";
    std::string editorRecord = dir.str() + "editor.rec";
    std::string designer = dir.str() + "tools/designer";
    std::string designerRecord = dir.str() + "designer.rec";
    fs::path bin = dir.path() / "bin";
    // Declared after bin because members are initialised in declaration order and this one reads
    // bin. The fixture's folder comes first in PATH, so its Pbuild is found before one in the
    // system folders.
    wstest::EnvScope path{"PATH", bin.string() + ":/usr/bin:/bin"};
};

TEST_F(FilesOnDisk, TheEditorAndTheDesignerGetTheNamesAsTheFolderHoldsThem) {
    EXPECT_EQ(Items(kProgramsMenu), (std::vector<std::string>{"~New Program", "-", "A B.PRG", "HELPERS.PRG",
                                                              "MAIN.PRG", "PRINTING.PRG"}));
    const struct {
        const char* menu;
        const char* file;
    } cases[] = {{"~Programs/MAIN.PRG", "MAIN.prg"},
                 {"~Programs/A B.PRG", "a b.prg"},
                 {"~Programs/HELPERS.PRG", "HELPERS.prg"},
                 {"~Includes/\"APPDEFS.CH\"", "appdefs.ch"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        // Removing the last record keeps a case from passing on what the case before it wrote.
        fs::remove(editorRecord);
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), c.menu));
        const auto lines = wstest::Recorded(editorRecord);
        // Exactly two lines are expected, the second being the full path. For "a b.prg" this also
        // shows that the blank did not split the name.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], Work(c.file));
    }
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "For~ms/CUSTFORM.XFF"));
    const auto lines = wstest::Recorded(designerRecord);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], Work("CustForm.XFF"));
    EXPECT_EQ(Boxes(), "");
}

// What the menu in `slot` shows, item by item, as the user reads it (Qt's "&" marks dropped), and whether any
// item has a selection letter.
std::pair<std::vector<std::string>, bool> Shown(IDEmain& m, int slot) {
    // Qt widgets may be touched only on the GUI thread, so the whole reading runs there and just
    // plain strings and a flag come back.
    return xpp::guiCall([&] {
        std::vector<std::string> texts;
        bool marked = false;
        auto* menu = qobject_cast<QMenu*>(MenuSlot(m, slot)->widget());
        for (QAction* a : menu->actions()) {
            // Separators are left out, so the lists compared with this result have no "-" entry,
            // unlike those from Items().
            if (a->isSeparator()) continue;
            texts.push_back(xpp::guiimpl::plainQtText(a->text()));
            // mnemonic() is empty for a text with no marked letter: "&New" gives Alt+N, while a
            // doubled "&&" is a literal character and gives nothing.
            marked = marked || !QKeySequence::mnemonic(a->text()).isEmpty();
        }
        return std::pair(texts, marked);
    });
}

// A "~" in a file's name is shown as itself, marking no letter, in the menus the scan fills; the item still
// stands for its file: the editor opens it, and its exclusion is stored on its row.
TEST_F(FilesOnDisk, ATildeInAFileNameIsShownAsItselfAndTheItemStillOpensItsFile) {
    WriteFile("x~y.prg", "#include \"q~r.ch\"\r\nPROCEDURE Main\r\nRETURN\r\n");
    WriteFile("~lead.prg", "FUNCTION Lead()\r\nRETURN 1\r\n");
    WriteFile("q~r.ch", "");
    WriteFile("f~m.XFF", "");
    // SetUp's scan ran before these four files existed, so the menus need a second one.
    ASSERT_TRUE(ScanProjDir(Main(), kID));
    GuiDriver::clearMessageBoxes();
    // The order is by character code: "~" comes after the capital letters, which puts ~LEAD.PRG
    // last.
    const std::vector<std::string> programs = {"A B.PRG", "HELPERS.PRG", "MAIN.PRG", "X~Y.PRG", "~LEAD.PRG"};
    std::vector<std::string> withNew = {"New Program"};
    withNew.insert(withNew.end(), programs.begin(), programs.end());
    struct Case {
        int slot;
        std::vector<std::string> shown;
    } cases[] = {
        {kProgramsMenu, withNew},
        {kExcludeMenu, programs},
        {kIncludesMenu, {"New CH File", "\"APPDEFS.CH\"", "\"Q~R.CH\""}},
        {kFormsMenu, {"New Form", "CUSTFORM.XFF", "F~M.XFF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        auto [shown, marked] = Shown(Main(), c.slot);
        // The DLL's program is taken out before comparing, so the expected lists hold with or
        // without it; where it is absent, the erase does nothing.
        shown.erase(std::remove(shown.begin(), shown.end(), "PRINTING.PRG"), shown.end());
        EXPECT_EQ(shown, c.shown);
        // The other three menus start with a "New" item that has a selection letter of its own, so
        // only this menu can be expected to have none.
        if (c.slot == kExcludeMenu) {
            EXPECT_FALSE(marked) << "no program name has a selection letter";
        }
    }
    const struct {
        const char* menu;
        // In a menu path a single "~" marks the selection letter and a doubled one stands for the
        // character itself, so X~~Y.PRG picks the item shown as X~Y.PRG.
        std::string file;
    } opened[] = {{"~Programs/X~~Y.PRG", editorRecord},
                  {"~Programs/~~LEAD.PRG", editorRecord},
                  {"~Includes/\"Q~~R.CH\"", editorRecord},
                  {"For~ms/F~~M.XFF", designerRecord}};
    // Paired with the entries of opened by index, so both lists must keep the same order and
    // length.
    const char* files[] = {"x~y.prg", "~lead.prg", "q~r.ch", "f~m.XFF"};
    for (std::size_t i = 0; i < std::size(opened); ++i) {
        SCOPED_TRACE(opened[i].menu);
        fs::remove(opened[i].file);
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), opened[i].menu));
        const auto lines = wstest::Recorded(opened[i].file);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], Work(files[i]));
    }
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "E~xclude/X~~Y.PRG"));
    GuiDriver::settle();
    EXPECT_EQ(Boxes(), "");
    const auto items = Items(kExcludeMenu);
    const auto at = std::find(items.begin(), items.end(), "X~~Y.PRG");
    ASSERT_NE(at, items.end());
    // Item positions count from 1 while the iterator distance counts from 0: an item found at
    // index 3 is asked for as 4.
    EXPECT_TRUE(Menu(kExcludeMenu).isItemChecked(int(at - items.begin()) + 1));
    xpp::dbSelectArea("CODE");
    xpp::ordSetFocus("NAME");
    // The key takes the upper-cased name with its single "~", not the doubled form of the menu
    // text. The seek goes through the NAME order selected just before.
    ASSERT_TRUE(xpp::dbSeek(xpp::Value(CodeKey("X~Y.PRG", kID))));
    EXPECT_TRUE(Get("EXCLUDEPRO").log());
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
}

TEST_F(FilesOnDisk, TheBuildFileNamesProgramsAndIncludeFilesAsTheFolderHoldsThem) {
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
    // The build file is read only after the results window exists.
    ASSERT_TRUE(GuiDriver::pumpUntil([this] { return bool(oResults(Main())); }));
    EXPECT_EQ(Boxes(), "");
    const std::string prj = wstest::ReadFile(Work("VekProj.prj"));
    // The leading blanks and the line end are part of each search text, so a name inside a longer
    // line does not count. An object file keeps its program's spelling: "a b.prg" gives "a b.obj".
    for (const char* line :
         {"   appdefs.ch\r\n", "   MAIN.obj\r\n", "   a b.obj\r\n", "   HELPERS.obj\r\n", "   MAIN.prg\r\n",
          "   a b.prg\r\n", "   HELPERS.prg\r\n", "   PRINTING.prg\r\n"})
        EXPECT_NE(prj.find(line), std::string::npos) << line;
    // "A B.obj" catches a name upper-cased before the extension was swapped; MAIN and HELPERS
    // could not show that, being in capitals on disk already.
    for (const char* upper : {"APPDEFS.CH", "MAIN.PRG", "A B.PRG", "HELPERS.PRG", "PRINTING.PRG", "A B.obj"})
        EXPECT_EQ(prj.find(upper), std::string::npos) << upper;
    // The DLL's program is built in the DLL only.
    const std::size_t dll = prj.find("[PRINTING.DLL]");
    ASSERT_NE(dll, std::string::npos);
    // find() gives the first occurrence, so a position past the DLL's heading rules out an earlier
    // entry. A missing line would give npos, which is also greater, but the loop above reports
    // that case.
    EXPECT_GT(prj.find("   PRINTING.prg\r\n"), dll);
}

TEST_F(FilesOnDisk, FilesThatDifferOnlyInLetterCaseAreRefusedAndNothingIsBuilt) {
    const struct {
        const char* first;
        const char* second;
        const char* message;
    } cases[] = {{"dup.prg", "DUP.prg", "DUP.prg and dup.prg"},
                 {"CUSTFORM.XFF", nullptr, "CUSTFORM.XFF and CustForm.XFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        WriteFile(c.first, "x");
        if (c.second) WriteFile(c.second, "x");
        GuiDriver::clearMessageBoxes();
        // The answer is queued before the menu pick so that it is ready when the box comes up. The
        // boxes were cleared first, or the wait below would end at once on the previous case's
        // box.
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        GuiDriver::settle();
        EXPECT_EQ(Boxes(), std::string("[Aborting Scan - ") + c.message +
                               " differ only in letter case; rename one of them]");
        EXPECT_FALSE(fs::exists(Work("VekProj.prj")));
        EXPECT_FALSE(oResults(Main()));
        // The menus keep what the last good scan put there; no row is added for either file.
        EXPECT_EQ(Items(kProgramsMenu),
                  (std::vector<std::string>{"~New Program", "-", "A B.PRG", "HELPERS.PRG", "MAIN.PRG",
                                            "PRINTING.PRG"}));
        // The four rows are SetUp's programs: MAIN, HELPERS, a b and PRINTING.
        EXPECT_EQ(CodeRows().size(), 4u);
        // The clash is removed so that the next case meets only its own; CustForm.XFF itself
        // stays.
        fs::remove(Work(c.first));
        if (c.second) fs::remove(Work(c.second));
    }
}

}  // namespace
}  // namespace zy::scantest
