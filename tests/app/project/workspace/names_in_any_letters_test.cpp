// Work folders and programs named with letters beyond ASCII and with blanks, driven through the project
// window, the scan, the menus, New Program and Build: the catalogue tables hold the names in their code page
// (Windows-1252), the disk, the tools and the build files get them as the file system spells them (UTF-8),
// and a name the code page cannot hold is told, never stored mangled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/common/area_scope.h"
#include "app/project/catalogue/code_wnd.h"
#include "app/project/catalogue/project_wnd.h"
#include "app/project/workspace/compile_it.h"
#include "app/project/workspace/workspace.h"
#include "platform/value/var_bin.h"
#include "scan_fixture.h"
#include "support/test_kit.h"
#include "workspace_fixture.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::kID;
using zy::scantest::ScanTest;

namespace {

namespace fs = std::filesystem;

// One name as the disk spells it, as the catalogue holds it, and as the menus show it.
struct Name {
    std::string disk, table, menu;
};

// "dïr €"
const Name kFolder{"d\xC3\xAFr \xE2\x82\xAC", "d\xEFr \x80", ""};
// ünïcode.prg, €uro.prg and äbcdefghijklmnopqrstu.prg (25 characters, 26 bytes on disk).
const Name kPrograms[] = {
    {"\xC3\xA4"
     "bcdefghijklmnopqrstu.prg",
     "\xE4"
     "bcdefghijklmnopqrstu.prg",
     "\xC4"
     "BCDEFGHIJKLMNOPQRSTU.PRG"},
    {"\xC3\xBCn\xC3\xAF"
     "code.prg",
     "\xFCn\xEF"
     "code.prg",
     "\xDCN\xCF"
     "CODE.PRG"},
    {"\xE2\x82\xAC"
     "uro.prg",
     "\x80"
     "uro.prg",
     "\x80"
     "URO.PRG"},
};
// 日本.prg: no letter of it is in Windows-1252.
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC.prg";
const std::string kJapaneseTold =
    "[Left out of the project:\n<U+65E5><U+672C>.prg cannot be kept in the catalogue: the name holds the "
    "character U+65E5, which its code page Windows-1252 has no place for.\nRename the file with letters of "
    "that code page to build it.]";

class NamesInAnyLetters : public ScanTest {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        wstest::WriteStandIn(editor, record);
        fs::create_directories(bin);
        std::ofstream(bin / "Pbuild") << "#!/bin/sh\necho built in \"$(pwd)\"\n";
        fs::permissions(bin / "Pbuild", fs::perms::owner_all);
        PutSettings({{"EDITOR", xpp::Value(editor)}, {"PROGRAMMER", xpp::Value("ANN")}});
        fs::create_directories(folder);
        for (const auto& p : kPrograms) std::ofstream(folder / p.disk) << "RETURN\r\n";
    }
    void WriteJapanese() { std::ofstream(folder / kJapanese) << "RETURN\r\n"; }
    void TearDown() override {
        if (auto r = oResults(Main())) r->destroy();
        GuiDriver::settle();
        ScanTest::TearDown();
    }
    // The folder as the catalogue holds it (the test's own folder is ASCII).
    std::string FolderText() const { return dir.str() + kFolder.table; }
    // The names of the entries of the test's folder, sorted.
    std::vector<std::string> Entries(const fs::path& in) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(in)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string FileBytes(const fs::path& p) { return wstest::ReadFile(p.string()); }
    // The stored field of every row of `alias`, trimmed, in natural order (deleted rows too).
    static std::vector<std::string> Column(const char* alias, const char* field) {
        AreaScope area(alias);
        xpp::ordSetFocus(0);
        std::vector<std::string> values;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1)) values.push_back(xpp::rtrim(Get(field).str()));
        return values;
    }
    // Each program's CODE row found by the key the menus look it up with.
    static void ExpectRowsFoundByTheirKeys() {
        AreaScope code("CODE");
        xpp::ordSetFocus("NAME");
        for (const auto& p : kPrograms) {
            SCOPED_TRACE(p.menu);
            EXPECT_TRUE(xpp::dbSeek(xpp::Value(CodeKey(p.menu, kID))));
            EXPECT_EQ(xpp::rtrim(Get("FILENAME").str()), p.table);
        }
    }
    std::vector<std::string> ProgramItems() {
        return {"~New Program", "-", kPrograms[2].menu, kPrograms[0].menu, kPrograms[1].menu};
    }

    fs::path folder = dir.path() / kFolder.disk;
    std::string editor = (dir.path() / "tools/edit.sh").string();
    std::string record = (dir.path() / "started.txt").string();
    fs::path bin = dir.path() / "bin";
    wstest::EnvScope path{"PATH", bin.string() + ":/usr/bin:/bin"};
};

TEST_F(NamesInAnyLetters, TheProjectWindowTakesTheExistingFolderAndItsProgramsReachTheCatalogue) {
    auto w = std::dynamic_pointer_cast<Project_Wnd>(
        xpp::test::openByMenu(Main(), "P~roject/~New Project", "Add New Project"));
    ASSERT_TRUE(w);
    const auto before = Entries(dir.path());
    xpp::test::typeInto(*w->Name, "Ledger");
    xpp::test::typeInto(*w->Workdir, FolderText());
    GuiDriver::clearMessageBoxes();
    // Were the folder not found, the question whether to make it would be answered No.
    GuiDriver::answerNextMessageBox("No");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(w)));
    GuiDriver::settle();
    EXPECT_EQ(Boxes(), "");
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_EQ(Column("PROJECT", "WORKDIR"), std::vector<std::string>{FolderText()});
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, kID);

    EXPECT_EQ(Items(kProgramsMenu), ProgramItems());
    // The 25 characters of äbcdefghijklmnopqrstu.prg fit FILENAME: nothing is left out as too long.
    EXPECT_EQ(Column("CODE", "FILENAME"),
              (std::vector<std::string>{kPrograms[0].table, kPrograms[1].table, kPrograms[2].table}));
    ExpectRowsFoundByTheirKeys();
    // The table file holds the names in its code page, as other xBase programs read them.
    const std::string code = FileBytes(catalogue / "CODE.dbf");
    for (const auto& p : kPrograms) {
        EXPECT_NE(code.find(p.table), std::string::npos) << p.menu;
        EXPECT_EQ(code.find(p.disk), std::string::npos) << p.menu;
    }
    EXPECT_NE(FileBytes(catalogue / "PROJECT.dbf").find(kFolder.table), std::string::npos);
    // The folder holds what it held.
    EXPECT_EQ(Entries(folder).size(), 3u);

    // A folder name with "?": refused, no folder asked for.
    auto edit = std::dynamic_pointer_cast<Project_Wnd>(
        xpp::test::openByMenu(Main(), "P~roject/~Edit Project", "Edit Project"));
    ASSERT_TRUE(edit);
    xpp::test::typeInto(*edit->Workdir, dir.str() + "d??r");
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*edit->SaveButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(Boxes(), "[ERROR- The work directory " + dir.str() +
                           "d??r holds \"?\" or \"*\": a folder name may hold neither]");
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_EQ(Column("PROJECT", "WORKDIR"), std::vector<std::string>{FolderText()});
}

TEST_F(NamesInAnyLetters, ProgramsOpenAndBuildByTheNamesTheFolderHolds) {
    WriteJapanese();
    AddProject(FolderText());
    // A DLL holding €uro.prg and an external library, named with letters beyond ASCII as their windows store
    // them.
    AddRow("XLIB", "DLLNAME", "biblioth\xE8que.lib");
    AddRow("DLLS", "DLLNAME",
           "Dr\xFC"
           "cker");
    {
        AreaScope dlls("DLLS");
        ASSERT_TRUE(xpp::dbRLock(xpp::recNo()));
        Put("DLLPROGRAM", xpp::Value(*xpp::var2Bin(xpp::Value::array({xpp::Value(kPrograms[2].table)}))));
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(ScanProjDir(Main(), kID));
    EXPECT_EQ(Boxes(), kJapaneseTold);
    EXPECT_EQ(Items(kProgramsMenu), ProgramItems());
    GuiDriver::clearMessageBoxes();

    for (const auto& p : kPrograms) {
        SCOPED_TRACE(p.menu);
        fs::remove(record);
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Programs/" + p.menu));
        const auto lines = wstest::Recorded(record);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], (folder / p.disk).string());
    }
    EXPECT_EQ(Boxes(), "");

    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
    ASSERT_TRUE(GuiDriver::pumpUntil([this] { return bool(oResults(Main())); }));
    EXPECT_EQ(Boxes(), kJapaneseTold);
    const std::string prj = FileBytes(folder / "VekProj.prj");
    for (const auto& p : kPrograms) {
        SCOPED_TRACE(p.menu);
        EXPECT_NE(prj.find("   " + p.disk + "\r\n"), std::string::npos);
        EXPECT_EQ(prj.find(p.table), std::string::npos);
    }
    EXPECT_EQ(prj.find("\xE6\x97\xA5"), std::string::npos);
    EXPECT_NE(prj.find("biblioth\xC3\xA8que.lib"), std::string::npos);
    const std::size_t dll = prj.find(
        "[Dr\xC3\xBC"
        "cker.DLL]");
    ASSERT_NE(dll, std::string::npos);
    EXPECT_GT(prj.find("   " + kPrograms[2].disk + "\r\n"), dll);
    EXPECT_EQ(prj.find("??"), std::string::npos);
    const std::string batch = FileBytes(folder / "IDEBUILD.BAT");
    EXPECT_NE(batch.find("CD \"" + folder.string() + "/\"\r\n"), std::string::npos) << batch;
    // The build tool ran in the folder and its output landed there.
    EXPECT_EQ(FileBytes(folder / "Bresult.txt"), "built in " + folder.string() + "\n");
    // Nothing was made beside the folder under its code-page bytes.
    EXPECT_FALSE(fs::exists(dir.path() / kFolder.table));
}

TEST_F(NamesInAnyLetters, NewProgramWritesTheFileByTheNameTyped) {
    WriteJapanese();
    AddProject(FolderText());
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(ScanProjDir(Main(), kID));
    auto w = std::dynamic_pointer_cast<Code_Wnd>(
        xpp::test::openByMenu(Main(), "~Programs/~New Program", "Add New Program"));
    ASSERT_TRUE(w);
    const std::uint32_t rec = w->CurrentRec;

    // A file name with "?": refused, nothing written.
    GuiDriver::clearMessageBoxes();
    xpp::test::typeInto(*w->Filename, "??");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(Boxes(), "[ERROR- ?? holds \"?\" or \"*\": a file name may hold neither]");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Entries(folder).size(), 4u);

    // "ñew wörk" typed: the file on disk is "ñew wörk.prg" in UTF-8, the row holds it in the code page.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    xpp::test::typeInto(*w->Filename,
                        "\xF1"
                        "ew w\xF6rk");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    EXPECT_TRUE(fs::exists(folder / "\xC3\xB1"
                                    "ew w\xC3\xB6rk.prg"));
    EXPECT_EQ(Entries(folder).size(), 5u);
    {
        AreaScope code("CODE");
        xpp::dbGoto(rec);
        EXPECT_EQ(xpp::rtrim(Get("FILENAME").str()),
                  "\xF1"
                  "ew w\xF6rk.prg");
        EXPECT_EQ(Get("ID").str(), kID);
    }
    const auto items = Items(kProgramsMenu);
    EXPECT_NE(std::find(items.begin(), items.end(),
                        "\xD1"
                        "EW W\xD6RK.PRG"),
              items.end());
    // The editor got the new file by its name on disk.
    const auto lines = wstest::Recorded(record);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], (folder / ("\xC3\xB1"
                                   "ew w\xC3\xB6rk.prg"))
                            .string());
}

// Include names as the sources write them: a source in UTF-8 names its includes as the file system does, a
// source that is no UTF-8 in the code page; each include is found by its name, shown in the menu, opened
// and built under the name the folder holds; one the code page cannot hold is told, never stored mangled.
TEST_F(NamesInAnyLetters, IncludesAreFoundByTheNamesTheSourcesWrite) {
    const struct {
        std::string disk, menu;
    } includes[] = {
        {"\xC3\xBCn\xC3\xAF.ch", "\"\xDCN\xCF.CH\""},  // ünï.ch, from the UTF-8 source
        {"\xE2\x82\xACuro.ch", "'\x80URO.CH'"},        // €uro.ch, from the UTF-8 source
        {"\xC3\xB6l.ch", "\"\xD6L.CH\""},              // öl.ch, from the Windows-1252 source
    };
    for (const auto& i : includes) std::ofstream(folder / i.disk) << "#define X 1\r\n";
    std::ofstream(folder / "\xE6\x97\xA5\xE6\x9C\xAC.ch") << "#define Y 1\r\n";
    // ünïcode.prg in UTF-8, €uro.prg in Windows-1252.
    std::ofstream(folder / kPrograms[1].disk) << "#include \"\xC3\xBCn\xC3\xAF.ch\"\r\n"
                                                 "#include '\xE2\x82\xACuro.ch'\r\n"
                                                 "#include \"\xE6\x97\xA5\xE6\x9C\xAC.ch\"\r\nRETURN\r\n";
    std::ofstream(folder / kPrograms[2].disk) << "#include \"\xF6l.ch\"\r\nRETURN\r\n";
    AddProject(FolderText());
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(ScanProjDir(Main(), kID));
    const std::string told =
        "[Left out of the project:\n<U+65E5><U+672C>.ch cannot be kept in the catalogue: the name holds the "
        "character U+65E5, which its code page Windows-1252 has no place for.\nRename the file with letters "
        "of that code page to build it.]";
    EXPECT_EQ(Boxes(), told);
    GuiDriver::clearMessageBoxes();
    EXPECT_EQ(Items(kIncludesMenu), (std::vector<std::string>{"~New CH File", "-", includes[2].menu,
                                                              includes[0].menu, includes[1].menu}));
    // Each program's row holds its includes in the code page.
    const auto rowIncludes = [](const Name& program) {
        AreaScope code("CODE");
        xpp::ordSetFocus("NAME");
        EXPECT_TRUE(xpp::dbSeek(xpp::Value(CodeKey(program.menu, kID))));
        return Get("INCLUDES").str();
    };
    EXPECT_EQ(rowIncludes(kPrograms[1]),
              "#include " + includes[0].menu + "\r\n#include " + includes[1].menu + "\r\n");
    EXPECT_EQ(rowIncludes(kPrograms[2]), "#include " + includes[2].menu + "\r\n");

    for (const auto& i : includes) {
        SCOPED_TRACE(i.menu);
        fs::remove(record);
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Includes/" + i.menu));
        const auto lines = wstest::Recorded(record);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], (folder / i.disk).string());
    }
    EXPECT_EQ(Boxes(), "");

    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
    ASSERT_TRUE(GuiDriver::pumpUntil([this] { return bool(oResults(Main())); }));
    EXPECT_EQ(Boxes(), told);
    const std::string prj = FileBytes(folder / "VekProj.prj");
    for (const auto& i : includes) EXPECT_NE(prj.find("   " + i.disk + "\r\n"), std::string::npos) << i.menu;
    EXPECT_EQ(prj.find("\xE6\x97\xA5"), std::string::npos);
    EXPECT_EQ(prj.find("<U+"), std::string::npos);
}

}  // namespace
