#include "app/project/workspace/compile_it.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

#include "app/project/catalogue/catalogue_files.h"
#include "app/project/workspace/build_project_file.h"
#include "app/project/workspace/workspace.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/value/var_bin.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/fixture_files.h"
#include "workspace_fixture.h"

namespace zy::scantest {
namespace {

namespace fs = std::filesystem;
using xpp::test::GuiDriver;

// The TOOLS project: a GUI program with one tool library, compile and link flags, a DLL made of util.prg,
// an excluded OLD.PRG, a work-directory library, the DLL's import library, its resource script, one
// external object and one external library. The build tool is looked for in the test's own folder only.
class BuildTest : public ScanTest {
  protected:
    // The order matters: the files must be in the work directory before the scan, which makes the
    // CODE rows from them, and OLD.PRG can be excluded only once its row exists.
    void SetUp() override {
        ScanTest::SetUp();
        fs::create_directories(bin);
        PutSettings(
            {{"COMPILER", xpp::Value("/opt/xpp/bin/xpp")}, {"RESCOMP", xpp::Value("/opt/xpp/bin/arc")}});

        xpp::dbSelectArea("PROJECT");
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value(kID));
        Put("NAME", xpp::Value("TOOLS"));
        Put("WORKDIR", xpp::Value(work.string()));  // no trailing separator
        Put("COMPFLAGS", xpp::Value("/w"));
        Put("LINKER", xpp::Value("alink"));
        Put("LINKFLAGS", xpp::Value("/MAP"));
        Put("MAKEGUI", xpp::Value(true));
        Put("USETOOLS1", xpp::Value(true));
        xpp::dbCommit();
        xpp::dbRUnlock();

        WriteFile("MAIN.PRG",
                  "#include \"mydefs.ch\"\r\n#include <appevent.ch>\r\nPROCEDURE Main\r\nRETURN\r\n");
        WriteFile("util.prg", "FUNCTION Util()\r\nRETURN 1\r\n");
        WriteFile("OLD.PRG", "FUNCTION Old()\r\nRETURN 0\r\n");
        WriteFile("EXTRA.lib", "");
        WriteFile("MYDLL.LIB", "");
        WriteFile("TOOLS.arc", "");

        xpp::dbSelectArea("DLLS");
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value(kID));
        Put("DLLNAME", xpp::Value("MYDLL"));
        // DLLPROGRAM holds the list of program names as an array turned into a binary string, so
        // it cannot be written as plain text.
        const xpp::Value programs = xpp::Value::array({xpp::Value("util.prg")});
        Put("DLLPROGRAM", xpp::Value(*xpp::var2Bin(programs)));
        xpp::dbCommit();
        xpp::dbRUnlock();
        AddRow("DLLS", "DLLNAME", "EMPTYDLL");  // no programs: written nowhere
        AddRow("XLIB", "DLLNAME", "/opt/ext/GRAPH.LIB");
        AddRow("XOBJ", "OBJNAME", "/opt/ext/EXTOBJ.obj");

        ScanProjDir(Main(), kID);
        xpp::dbSelectArea("CODE");
        xpp::ordSetFocus("NAME");
        // The key is made of the file name and the project's ID, as the NAME order has it.
        ASSERT_TRUE(xpp::dbSeek(xpp::Value(CodeKey("OLD.PRG", kID))));
        ASSERT_TRUE(xpp::dbRLock());
        Put("EXCLUDEPRO", xpp::Value(true));
        xpp::dbCommit();
        xpp::dbRUnlock();
        // Padded with blanks on purpose: the tests expect LASTVER to hold the text with its
        // padding.
        WorkspaceOf(Main()).CurVersion = "XPP 1.90       ";
        // Boxes raised during the setup must not show up in a test's Boxes().
        GuiDriver::clearMessageBoxes();
    }
    void TearDown() override {
        // The results window is destroyed and its events handled before the base class takes down
        // the rest. There is none when the build was stopped early.
        if (auto r = oResults(Main())) r->destroy();
        GuiDriver::settle();
        ScanTest::TearDown();
    }

    // A stand-in build tool on PATH: sleeps a moment, then prints `output`.
    void StubBuildTool(const std::string& output) {
        // The output is set in single quotes in the script, so it must not contain one itself. The
        // format '%s' prints it unchanged, percent signs and backslashes included. The sleep makes
        // a build that does not wait for the tool show up as missing output.
        const fs::path tool = bin / "Pbuild";
        std::ofstream(tool) << "#!/bin/sh\nsleep 0.3\nprintf '%s' '" << output << "'\n";
        fs::permissions(tool, fs::perms::owner_all);
    }
    std::string Work(const std::string& name) { return wstest::ReadFile((work / name).string()); }
    // The batch starts with an empty line because the work path has no drive.
    std::string ExpectedBatch(bool all) {
        const std::string path = work.string() + "/";
        return "\r\nCD \"" + path + "\"\r\nPbuild \"VekProj.prj\"" + (all ? " /a" : "") + " > \"" + path +
               "Bresult.txt\" 2>&1\r\n\r\n\r\n";
    }

    fs::path bin = dir.path() / "bin";
    // Needs bin, so it must stay declared after it. The system folders remain on PATH for the
    // commands the script itself uses, such as sleep.
    wstest::EnvScope path{"PATH", bin.string() + ":/usr/bin:/bin"};
};

TEST_F(BuildTest, WritesTheProjectFileAndTheBatchFileByteForByte) {
    StubBuildTool("ok");
    Compileit(Main(), false, false);
    EXPECT_EQ(Boxes(), "");
    // The whole file is compared, so a change in the written format needs the fixture changed with
    // it.
    const std::string golden = wstest::ReadFile(zytest::fixturePath("build/VekProj.prj"));
    EXPECT_EQ(Work("VekProj.prj"), golden);
    EXPECT_EQ(Work("IDEBUILD.BAT"), ExpectedBatch(false));

    // A program named in a DLL in another letter case than the listing's is built only in the DLL.
    EXPECT_EQ(Work("VekProj.prj").find("UTIL."), std::string::npos);

    Compileit(Main(), true, true);
    EXPECT_EQ(Work("IDEBUILD.BAT"), ExpectedBatch(true));
    std::string debugGolden = golden;
    const std::string no = " DEBUG         = no\r\n";
    // Just the one line is exchanged, which shows that a debug build alters nothing else in the
    // file. If the fixture lacked that line, find would give npos and replace would throw.
    debugGolden.replace(debugGolden.find(no), no.size(), " DEBUG         = yes\r\n");
    EXPECT_EQ(Work("VekProj.prj"), debugGolden);
}

TEST_F(BuildTest, NamesAreWrittenAsTheDiskOrTheSourceHasThem) {
    StubBuildTool("ok");
    // The DLL's program renamed in letter case; an include file that is on disk in its own letter case.
    fs::rename(work / "util.prg", work / "Util.prg");
    WriteFile("MyDefs.CH", "");
    // Three sources of spelling: mydefs.ch is on disk as MyDefs.CH and takes that form, Common.ch
    // is not in the work directory and stays as the source has it, and Xbp.ch keeps its angle
    // brackets.
    WriteFile("MAIN.PRG",
              "#include \"mydefs.ch\"\r\n#include \"Common.ch\"\r\n#include <Xbp.ch>\r\n"
              "PROCEDURE Main\r\nRETURN\r\n");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
    // The pick is carried out through events, so the test waits for the results window, which
    // comes at the end of a build.
    ASSERT_TRUE(GuiDriver::pumpUntil([this] { return oResults(Main()) != nullptr; }));
    EXPECT_EQ(Boxes(), "");
    const std::string prj = Work("VekProj.prj");
    for (const char* line :
         {"   MyDefs.CH\r\n", "   Common.ch\r\n", "   <Xbp.ch>\r\n", "   Util.obj\r\n", "   Util.prg\r\n"})
        EXPECT_NE(prj.find(line), std::string::npos) << line << prj;
    // DLLS still names the program util.prg; that older spelling must not reach the file, neither
    // for the source nor for the object.
    EXPECT_EQ(prj.find("util."), std::string::npos) << prj;
    EXPECT_EQ(prj.find("COMMON.CH"), std::string::npos) << prj;
}

// Include names holding an apostrophe or brackets lose only the marks around them.
TEST_F(BuildTest, IncludeNamesKeepTheApostrophesAndBracketsInsideThem) {
    StubBuildTool("ok");
    for (const char* name : {"in[c].ch", "it's.ch", "x'y.ch", "[b]'.ch"}) WriteFile(name, "");
    // Each kind of mark is tried around a name that holds such characters itself. In '[b]'.ch'
    // just the outer apostrophes go, which leaves [b]'.ch.
    WriteFile("MAIN.PRG",
              "#include \"in[c].ch\"\r\n#include \"it's.ch\"\r\n#include [x'y.ch]\r\n#include '[b]'.ch'\r\n"
              "PROCEDURE Main\r\nRETURN\r\n");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
    ASSERT_TRUE(GuiDriver::pumpUntil([this] { return oResults(Main()) != nullptr; }));
    EXPECT_EQ(Boxes(), "");
    const std::string prj = Work("VekProj.prj");
    for (const char* line : {"   in[c].ch\r\n", "   it's.ch\r\n", "   x'y.ch\r\n", "   [b]'.ch\r\n"})
        EXPECT_NE(prj.find(line), std::string::npos) << line << prj;
}

TEST_F(BuildTest, TwoStrayArcFilesStopTheBuildAndNoneLeavesTheResourceOut) {
    StubBuildTool("ran");
    // With the project's own arc file gone, the build looks for another one in the work directory.
    fs::remove(work / "TOOLS.arc");
    WriteFile("FIRST.Arc", "");
    WriteFile("second.arc", "");
    GuiDriver::answerNextMessageBox("OK");
    Compileit(Main(), false, false);
    EXPECT_EQ(Boxes(), "[Error-more then 1 ARC file detected confusion!]");
    // The check comes before the first file is written, so a stopped build leaves nothing behind
    // and runs nothing.
    EXPECT_FALSE(fs::exists(work / "VekProj.prj"));
    EXPECT_FALSE(fs::exists(work / "IDEBUILD.BAT"));
    EXPECT_FALSE(fs::exists(work / "Bresult.txt"));
    EXPECT_EQ(oResults(Main()), nullptr);

    // One stray arc file is used under its listed name.
    fs::remove(work / "second.arc");
    GuiDriver::clearMessageBoxes();
    Compileit(Main(), false, false);
    std::string prj = Work("VekProj.prj");
    EXPECT_NE(prj.find("   MAIN.obj\r\n"), std::string::npos);
    // The resource FIRST.res takes its stem from the arc file and stands ahead of the objects.
    EXPECT_NE(prj.find("   FIRST.res\r\n   MAIN.obj\r\n"), std::string::npos);
    EXPECT_NE(prj.find("// $STOP-AUTODEPEND\r\n   FIRST.Arc\r\n"), std::string::npos);

    fs::remove(work / "FIRST.Arc");
    Compileit(Main(), false, false);
    prj = Work("VekProj.prj");
    EXPECT_EQ(prj.find(".res"), std::string::npos);
    // Without an arc file its place in the source list stays as a line of blanks.
    EXPECT_NE(prj.find("// $STOP-AUTODEPEND\r\n   \r\n   EXTRA.lib\r\n"), std::string::npos);
    EXPECT_EQ(Boxes(), "");
}

// Throws instead of dereferencing null, so a missing window fails the test with a message. The
// reference is good only as long as the window exists.
Results& TheResults(IDEmain& m) {
    const auto r = oResults(m);
    if (!r) throw std::runtime_error("no results window");
    return *r;
}

TEST_F(BuildTest, WaitsForTheBuildToolAndShowsItsOutputInOneResultsWindow) {
    StubBuildTool("Compiling MAIN.PRG\r\nLinking TOOLS.exe\r\n");
    Compileit(Main(), false, false);
    // Compileit came back only once the tool had ended: its output is all there without any pumping.
    EXPECT_EQ(Work("Bresult.txt"), "Compiling MAIN.PRG\r\nLinking TOOLS.exe\r\n");
    xpp::dbSelectArea("PROJECT");
    EXPECT_EQ(Get("LASTVER").str(), "XPP 1.90       ");

    Results& first = TheResults(Main());
    EXPECT_EQ(first.getTitle(), "Results");
    EXPECT_EQ(first.Mle->getData(), "Compiling MAIN.PRG\r\nLinking TOOLS.exe\r\n");
    EXPECT_EQ(first.currentSize(), (xpp::Size{327, 379}));
    // The window is centred with whole-number division: on a desktop of 1024 by 768 it would stand
    // at x = 697 / 2 = 348 and y = 389 / 2 = 194.
    const xpp::Size desktop = xpp::appDesktop()->currentSize();
    EXPECT_EQ(first.currentPos().x, (desktop.width - 327) / 2);
    EXPECT_EQ(first.currentPos().y, (desktop.height - 379) / 2);
    // The keys are sent, but the text must not change: the output is for reading only.
    ASSERT_TRUE(GuiDriver::typeText(*first.Mle, "typed"));
    GuiDriver::settle();
    EXPECT_EQ(first.Mle->getData(), "Compiling MAIN.PRG\r\nLinking TOOLS.exe\r\n");
    EXPECT_TRUE(GuiDriver::screenshot(first, GuiDriver::screenshotPath("workspace_build_results.png")));

    StubBuildTool("second build\r\n");
    Compileit(Main(), false, true);
    // The second build reuses the open window and replaces its text instead of adding to it.
    EXPECT_EQ(&TheResults(Main()), &first);
    EXPECT_EQ(first.Mle->getData(), "second build\r\n");

    // Keeps the old window object alive after it is closed. Otherwise the new one could be given
    // the same address, and the comparison of pointers below would mean nothing.
    const auto firstRef = first.selfRef();
    ASSERT_TRUE(GuiDriver::closeWindow(first));
    ASSERT_TRUE(GuiDriver::pumpUntil([this] { return oResults(Main()) == nullptr; }));
    EXPECT_EQ(xpp::setAppFocus().get(), window->main.get());
    Compileit(Main(), false, false);
    ASSERT_NE(oResults(Main()), nullptr);
    EXPECT_NE(oResults(Main()).get(), firstRef.get());
    EXPECT_EQ(TheResults(Main()).Mle->getData(), "second build\r\n");
}

// By the time the tool fails to start, the old output has already been emptied, so the window
// shows nothing rather than the result of an earlier build.
TEST_F(BuildTest, ABuildToolThatCannotStartIsToldAndLeavesNoStaleOutput) {
    WriteFile("Bresult.txt", "output of an earlier build\n");
    GuiDriver::answerNextMessageBox("OK");
    Compileit(Main(), false, false);
    EXPECT_EQ(Boxes(), "[Could not start the build tool Pbuild: not found on PATH]");
    EXPECT_EQ(Work("Bresult.txt"), "");
    EXPECT_EQ(TheResults(Main()).Mle->getData(), "");

    // Not executable.
    std::ofstream(bin / "Pbuild") << "#!/bin/sh\necho never\n";
    // The file is now found on PATH but may not be run, which has a message of its own.
    fs::permissions(bin / "Pbuild", fs::perms::owner_read | fs::perms::owner_write);
    GuiDriver::clearMessageBoxes();
    WriteFile("Bresult.txt", "stale\n");
    GuiDriver::answerNextMessageBox("OK");
    Compileit(Main(), false, false);
    EXPECT_EQ(Boxes(), "[Could not start the build tool Pbuild: not executable]");
    EXPECT_EQ(Work("Bresult.txt"), "");
    EXPECT_EQ(TheResults(Main()).Mle->getData(), "");

    // The main window still works: a menu of it can be used.
    EXPECT_TRUE(GuiDriver::focus(*window->main));
}

// The project's row, where the build records its compiler version, held by another user: nothing is written
// or run and the message names the row; once it is free the build runs and records the version.
TEST_F(BuildTest, AProjectRowHeldByAnotherUserBuildsNothingAndIsNamed) {
    StubBuildTool("ok");
    const std::string file = CatalogueDataFile("PROJECT");
    {
        // The child holds the project's row as another user would, for the whole of the build
        // attempt below.
        zytest::ChildHolding holder("workspace_hold_row", dir.path().string(),
                                    {"ZY_HOLD_TABLE=" + file, "ZY_HOLD_RECNO=1"});
        ASSERT_TRUE(holder.held());
        GuiDriver::answerNextMessageBox("OK");
        Compileit(Main(), false, false);
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(Boxes(),
              "[Not built: record 1 of " + file +
                  " (project TOOLS, where the build records its compiler version) is locked by another "
                  "user. Try again when they are done with it.]");
    // The row is locked before anything is written, so none of the three files may exist.
    for (const char* name : {"VekProj.prj", "IDEBUILD.BAT", "Bresult.txt"})
        EXPECT_FALSE(fs::exists(work / name));
    EXPECT_EQ(oResults(Main()), nullptr);
    // Goes to row 1 itself on each call, as the build may have left the area elsewhere.
    const auto lastVer = [] {
        AreaScope project("PROJECT");
        xpp::dbGoto(1);
        return Get("LASTVER").str();
    };
    EXPECT_EQ(xpp::rtrim(lastVer()), "");

    GuiDriver::clearMessageBoxes();
    Compileit(Main(), false, false);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(lastVer(), "XPP 1.90       ");
    EXPECT_TRUE(fs::exists(work / "VekProj.prj"));
    EXPECT_EQ(TheResults(Main()).Mle->getData(), "ok");
}

TEST_F(BuildTest, AFileOfTheBuildThatCannotBeWrittenStopsItAndShowsNoEarlierOutput) {
    WriteFile("Bresult.txt", "output of an earlier build\n");
    // Each of the two files is blocked in turn while the other can be written, so both writes are
    // shown to stop the build.
    for (const char* file : {"IDEBUILD.BAT", "VekProj.prj"}) {
        SCOPED_TRACE(file);
        fs::remove(work / file);
        fs::create_directory(work / file);  // a folder takes the file's place
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        // Lets a results window that was on its way appear, so that its absence below means
        // something.
        GuiDriver::settle();
        EXPECT_TRUE(Boxes().starts_with("[Could not write " + (work / file).string() + ": ")) << Boxes();
        EXPECT_FALSE(oResults(Main())) << "no results window";
        // The tool was not run, so the earlier output stays in its file; it just must not be shown
        // as the result of this build.
        EXPECT_EQ(Work("Bresult.txt"), "output of an earlier build\n");
        fs::remove(work / file);
    }
}

// The locale's character encoding (LC_CTYPE) for the scope.
class CTypeLocale {
  public:
    // The name is copied into a string before the locale changes, because the text setlocale
    // returns may be overwritten by the next call.
    explicit CTypeLocale(const char* name) : old_(std::setlocale(LC_CTYPE, nullptr)) {
        // An unknown locale gives null and changes nothing; the test asks ok() before relying on
        // it.
        ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~CTypeLocale() { std::setlocale(LC_CTYPE, old_.c_str()); }
    // A copy would set the locale back a second time, at the end of its own life.
    CTypeLocale(const CTypeLocale&) = delete;
    CTypeLocale& operator=(const CTypeLocale&) = delete;
    bool ok() const { return ok_; }

  private:
    std::string old_;
    bool ok_ = false;
};

TEST_F(BuildTest, TheResultsHoldBothOutputsInTheLocalesEncodingAndANonZeroExitCode) {
    // Must be in force before the build and until the window is read, since the output is
    // converted from the encoding of the locale.
    const CTypeLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    const fs::path tool = bin / "Pbuild";
    // The octal escapes put the UTF-8 bytes of the two letters into the script as they are, while
    // the doubled backslashes leave \r\n to the shell's printf. One line goes to each output, and
    // the exit code 3 adds a third.
    std::ofstream(tool) << "#!/bin/sh\nprintf 'Compiling \303\244\303\266\\r\\n'\n"
                           "printf 'MAIN.prg(3): syntax error\\r\\n' >&2\nexit 3\n";
    fs::permissions(tool, fs::perms::owner_all);
    ASSERT_TRUE(GuiDriver::pickMenu(*window->main, "~Build/~Build"));
    ASSERT_TRUE(GuiDriver::pumpUntil([this] { return oResults(Main()) != nullptr; }));
    EXPECT_EQ(Boxes(), "");
    // Both outputs land in one file in the order written, followed by the line about the exit
    // code. The file keeps the bytes as the tool wrote them.
    EXPECT_EQ(Work("Bresult.txt"),
              "Compiling \xC3\xA4\xC3\xB6\r\nMAIN.prg(3): syntax error\r\nPbuild ended with exit code 3\r\n");
    // The window shows the program's own text: the two letters, not four bytes of UTF-8.
    EXPECT_EQ(TheResults(Main()).Mle->getData(),
              "Compiling \xE4\xF6\r\nMAIN.prg(3): syntax error\r\nPbuild ended with exit code 3\r\n");

    // A build that ends well says nothing of its exit code.
    StubBuildTool("done\r\n");
    Compileit(Main(), false, false);
    EXPECT_EQ(Work("Bresult.txt"), "done\r\n");
}

// Stored names are trimmed, and an ending already there is kept in its own letter case. For the
// arc name .exe alone is cut, so Lib.dll becomes Lib.dll.arc, while the import library's name
// replaces .dll: my.dll gives my.LIB.
TEST(BuildNames, TargetArcAndDllNamesFollowTheNameRules) {
    EXPECT_EQ(TargetFileName("TOOLS   ", false), "TOOLS.exe");
    EXPECT_EQ(TargetFileName("TOOLS   ", true), "TOOLS.dll");
    EXPECT_EQ(TargetFileName("Tools.Exe  ", false), "Tools.Exe");
    EXPECT_EQ(TargetFileName("Lib.dll  ", true), "Lib.dll");
    EXPECT_EQ(ProjectArcName("Tools.Exe  "), "Tools.arc");
    EXPECT_EQ(ProjectArcName("Lib.dll  "), "Lib.dll.arc");
    EXPECT_EQ(DllFileName("MYDLL   "), "MYDLL.DLL");
    EXPECT_EQ(DllFileName("my.dll "), "my.dll");
    EXPECT_EQ(ImportLibName("my.dll "), "my.LIB");
    EXPECT_EQ(ImportLibName("MYDLL "), "MYDLL.LIB");
}

// The flags start with /q, which is not doubled when stored; /Q is another flag to this rule and
// stays beside it. For a DLL a stored /dll is kept, or replaced in its place by /DLL:DYNAMIC when
// dynamic; with none stored the switch goes to the end. Without a DLL the dynamic setting has no
// effect.
TEST(BuildNames, CompileFlagsGetQuietAndTheDllSwitch) {
    struct Case {
        const char* stored;
        bool dll, dyn;
        const char* flags;
    } const cases[] = {
        {"   ", true, true, "/q /DLL:DYNAMIC"}, {"/q /dll /w  ", true, true, "/q /DLL:DYNAMIC /w"},
        {"/Q  ", false, false, "/q /Q"},        {"/w", false, true, "/q /w"},
        {"/w", true, false, "/q /w /DLL"},      {"/q /DLL:DYNAMIC", true, true, "/q /DLL:DYNAMIC"},
        {"/q /dll", true, false, "/q /dll"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildCompileFlags(c.stored, c.dll, c.dyn), c.flags) << c.stored << c.dll << c.dyn;
}

TEST(BuildProjectFile, FiltersIncludesAndUnderscoredProgramsAndWritesTheObjectDirectory) {
    BuildPlan plan;
    plan.name = "APP";
    plan.objDir = "OBJ  ";
    // One include of each kind: quotes, apostrophes and square brackets are removed, angle
    // brackets stay, and E.TXT is left out for its ending.
    plan.includes = {"'A.CH'", "[B.CH]", "<C.CH>", "\"D.PRG\"", "E.TXT"};
    plan.programs = {"MAIN.PRG", "_HIDDEN.PRG"};
    const std::string text = ProjectFileText(plan);
    // The object directory is written with its trailing blanks, as stored.
    EXPECT_NE(text.find(" RC_FLAGS      = /v\r\n OBJ_DIR       = OBJ  \r\n ROOT.XPJ\r\n"), std::string::npos);
    EXPECT_NE(
        text.find("// $START-AUTODEPEND\r\n   A.CH\r\n   B.CH\r\n   <C.CH>\r\n   D.PRG\r\n   MAIN.obj\r\n"
                  "// $STOP-AUTODEPEND\r\n   \r\n   MAIN.PRG\r\n"),
        std::string::npos)
        << text;
    // With this flag the programs whose names begin with an underscore are no longer left out,
    // neither among the objects nor among the sources.
    plan.impPrgFlag = true;
    EXPECT_NE(ProjectFileText(plan).find("   MAIN.obj\r\n   _HIDDEN.obj\r\n"), std::string::npos);
    EXPECT_NE(ProjectFileText(plan).find("   MAIN.PRG\r\n   _HIDDEN.PRG\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zy::scantest

namespace zy::scantest {
namespace {

TEST_F(BuildTest, TheBuildMenuRunsTheThreeBuildsAndDisablesRunAndProfileForADll) {
    StubBuildTool("menu build");
    ASSERT_TRUE(GuiDriver::pickMenu(*window->main, "~Build/Build ~All"));
    ASSERT_TRUE(GuiDriver::pumpUntil([this] { return oResults(Main()) != nullptr; }));
    EXPECT_EQ(Work("IDEBUILD.BAT"), ExpectedBatch(true));
    EXPECT_EQ(TheResults(Main()).Mle->getData(), "menu build");
    ASSERT_TRUE(GuiDriver::pickMenu(*window->main, "~Build/~Debug Build"));
    // The results window is already open from the first build, so the end of this one has to be
    // told from the project file.
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return Work("VekProj.prj").find("DEBUG         = yes") != std::string::npos; }));
    EXPECT_EQ(Work("IDEBUILD.BAT"), ExpectedBatch(false));

    auto& menu = Menu(kBuildMenu);
    ASSERT_EQ(Items(kBuildMenu),
              (std::vector<std::string>{"~Build", "Build ~All", "~Debug Build", "-", "~Run", "Pro~file"}));
    // Items are numbered from 1 and the separator counts, so 5 is Run and 6 is Profile.
    EXPECT_TRUE(menu.isItemEnabled(5));
    xpp::dbSelectArea("PROJECT");
    ASSERT_TRUE(xpp::dbRLock());
    Put("MAKEDLL", xpp::Value(true));
    xpp::dbCommit();
    xpp::dbRUnlock();
    // Storing MAKEDLL does not touch the menu by itself here; the scan reads the row again and
    // sets the items.
    ScanProjDir(Main(), kID);
    EXPECT_FALSE(menu.isItemEnabled(5));
    EXPECT_FALSE(menu.isItemEnabled(6));
}

}  // namespace
}  // namespace zy::scantest
