// The editor, form designer and program launchers, run on stand-in programs that record their working
// folder and arguments.
#include <filesystem>
#include <memory>

#include "app/project/workspace/editor_launch.h"
#include "app/project/workspace/program_launch.h"
#include "app/project/workspace/psycho_path.h"
#include "platform/gui/xbp_menu.h"
#include "workspace_fixture.h"

namespace zy::wstest {
namespace {

namespace fs = std::filesystem;

// Runs the launchers against a small script instead of real programs. SetUp calls the base first,
// then writes the script at `tool` so that a start leaves its working folder and arguments in
// `record`, and last builds the menu the captions come from. The paths below are plain strings: a
// folder such as `work` does not exist until a test writes into it or creates it.
class LaunchTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        WriteStandIn(tool, record);
        MakeOwner(false);
        menu = std::make_shared<xpp::XbpMenu>(owner->menuBar());
        menu->title = "Files";
        menu->create();
    }
    // A menu whose only item is `caption`.
    xpp::XbpMenu& Item(const std::string& caption) {
        // The one menu is reused, so it is emptied first; the caption is then item 1, the number
        // the tests pass to the launchers.
        menu->clear();
        menu->addItem(xpp::MenuItem(caption));
        return *menu;
    }
    // Cuts the last character whatever it is, so the argument must end in a slash: "/t/work/"
    // becomes "/t/work".
    static std::string NoSlash(const std::string& dir) { return dir.substr(0, dir.size() - 1); }

    // These initialisers use `dir`, which the base class has already constructed. The blanks in
    // "inc one" and "stand in.sh" make a launcher that splits at blanks fail.
    std::string work = dir.str() + "work/";
    std::string inc1 = dir.str() + "inc one/";
    std::string inc2 = dir.str() + "inc2/";
    std::string tool = dir.str() + "tools/stand in.sh";
    std::string record = dir.str() + "started.txt";
    std::shared_ptr<xpp::XbpMenu> menu;
};

TEST_F(LaunchTest, PsychoPathTakesTheFirstIncludeFolderHoldingTheFileAndTheRootForAnEmptyEntry) {
    dir.write("inc one/A.CH");
    dir.write("inc2/A.CH");
    dir.write("inc2/B.CH");
    {
        // One entry lacks its closing slash and the other has it; both results below are expected
        // with exactly one.
        const EnvScope include("INCLUDE", NoSlash(inc1) + ";" + inc2);
        EXPECT_EQ(PsychoPath("A.CH"), inc1);
        EXPECT_EQ(PsychoPath("B.CH"), inc2);
        EXPECT_EQ(PsychoPath("C.CH"), "");
    }
    const EnvScope unset("INCLUDE", std::nullopt);
    EXPECT_EQ(PsychoPath("B.CH"), "");
    // The name is the full path of B.CH without its leading slash. Put behind the root "/" it
    // names the existing file, so the folder returned is "/", while plain B.CH one line up is not
    // found there.
    EXPECT_EQ(PsychoPath(NoSlash(inc2).substr(1) + "/B.CH"), "/") << "the empty entry is the root";
}

TEST_F(LaunchTest, TheEditorOpensAnIncludeFileFoundOnlyInTheSecondIncludeFolder) {
    Setting("EDITOR", tool);
    dir.write("work/MAIN.PRG");
    dir.write("inc one/OTHER.CH");
    dir.write("inc2/X.CH");
    const EnvScope include("INCLUDE", NoSlash(inc1) + ";" + NoSlash(inc2));
    // The caption has blanks around its quotes and the work folder lacks its slash, so both must
    // be tidied before the search. X.CH is in neither `work` nor the first INCLUDE folder.
    ASSERT_TRUE(RunEditorFromMenu(1, Item("  \"X.CH\"  "), NoSlash(work)));
    const auto lines = Recorded(record);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], inc2 + "X.CH");
    EXPECT_EQ(Boxes(), "");
}

TEST_F(LaunchTest, TheEditorGetsTheUnwrappedCaptionFromTheWorkDirectoryFirst) {
    Setting("EDITOR", tool);
    const EnvScope include("INCLUDE", NoSlash(inc2));
    // Wrappers come off in pairs and from outside in: "[x]" in double quotes loses the quotes,
    // then the brackets, and leaves x. [TWO]S.CH does not end in a bracket and stays whole, as
    // does the apostrophe inside IT'S.PRG.
    const struct {
        const char* caption;
        const char* file;
    } cases[] = {{"MAIN.PRG", "MAIN.PRG"},     {"'Q.CH'", "Q.CH"},        {"[B.CH]", "B.CH"},
                 {"\"a & b.CH\"", "a & b.CH"}, {"\"[x]\"", "x"},          {"IT'S.PRG", "IT'S.PRG"},
                 {"\"IT'S.CH\"", "IT'S.CH"},   {"[TWO]S.CH", "[TWO]S.CH"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        dir.write(std::string("work/") + c.file);
        // The same name also lies in the INCLUDE folder, so a search that began there would give
        // the inc2 path and fail.
        dir.write(std::string("inc2/") + c.file);
        // Without this a pass could read the record of the pass before.
        fs::remove(record);
        ASSERT_TRUE(RunEditorFromMenu(1, Item(c.caption), work));
        const auto lines = Recorded(record);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], work + c.file);
    }
    EXPECT_EQ(Boxes(), "");
}

TEST_F(LaunchTest, AnAngleBracketedNameIsSearchedWithItsBracketsAndNotFound) {
    Setting("EDITOR", tool);
    dir.write("inc2/X.CH");
    const EnvScope include("INCLUDE", NoSlash(inc2));
    GuiDriver::answerNextMessageBox("OK");
    // X.CH itself is in the INCLUDE folder, so this fails only because the angle brackets stay
    // part of the name searched.
    EXPECT_FALSE(RunEditorFromMenu(1, Item("<X.CH>"), work));
    EXPECT_EQ(Boxes(), "[Could not find <X.CH> on path!]");
    EXPECT_TRUE(Recorded(record, 300).empty());
}

TEST_F(LaunchTest, AMissingToolGivenByAPathStartsNothingAndWritesNothing) {
    dir.write("work/MAIN.PRG");
    dir.write("work/F.XFF");
    const std::string missing = dir.str() + "nowhere/ed";
    Setting("EDITOR", missing);
    Setting("FORMDESIGN", missing);
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(RunEditorFromMenu(1, Item("MAIN.PRG"), work));
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(RunFDFromMenu(1, Item("F.XFF"), work));
    const std::string box = "[Could not find Editor\n" + missing + "\nPlease Enter full path name in Setup]";
    // Both settings name the same missing path, and the form designer's message also says
    // "Editor", so the two texts are equal.
    EXPECT_EQ(Boxes(), box + box);
    // The tool is checked before the batch file is written; the other order would leave FD.BAT
    // behind.
    EXPECT_FALSE(fs::exists(work + "FD.BAT"));
    EXPECT_TRUE(Recorded(record, 300).empty());
}

TEST_F(LaunchTest, AToolThatCannotBeStartedIsToldNotReportedAsStarted) {
    // A bare name has no folder to check beforehand, so the failure shows up at the start itself
    // and the message carries the system's reason.
    Setting("EDITOR", "zy-no-such-editor-anywhere");
    dir.write("work/MAIN.PRG");
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(RunEditorFromMenu(1, Item("MAIN.PRG"), work));
    EXPECT_EQ(Boxes(), "[Could not start zy-no-such-editor-anywhere: No such file or directory]");

    // No editor set: the desktop's opener, told as plainly when the system has none.
    Setting("EDITOR", "");
    // PATH names a folder this test never creates, so xdg-open cannot be found even where it is
    // installed.
    const EnvScope path("PATH", dir.str() + "empty");
    xpp::test::GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(RunEditorFromMenu(1, Item("MAIN.PRG"), work));
    EXPECT_EQ(Boxes(), "[Could not start xdg-open: No such file or directory]");
}

TEST_F(LaunchTest, TheFormDesignerGetsTheFullFileNameAsOneArgumentFromTheFormsFolder) {
    // The blanks around the setting must be gone from the Start line expected below.
    Setting("FORMDESIGN", "  " + tool + "  ");
    const struct {
        const char* caption;
        const char* file;
    } cases[] = {{"MAIN.XFF", "MAIN.XFF"},
                 {"my form.XFF", "my form.XFF"},
                 {"\"say \"hi\".XFF\"", "say \"hi\".XFF"},
                 {"a&b;echo x.XFF", "a&b;echo x.XFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        dir.write(std::string("work/") + c.file);
        fs::remove(record);
        ASSERT_TRUE(RunFDFromMenu(1, Item(c.caption), NoSlash(work)));
        EXPECT_EQ(ReadFile(work + "FD.BAT"),
                  "\r\nCD \"" + work + "\"\r\nStart \"" + tool + "\" \"" + work + c.file + "\"\r\n");
        const auto lines = Recorded(record);
        // Two lines show that the blank, the quotes, the & and the ; reached the tool inside one
        // argument, with no shell splitting it.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], NoSlash(work));
        EXPECT_EQ(lines[1], work + c.file);
    }
    EXPECT_EQ(Boxes(), "");
}

TEST_F(LaunchTest, AFormFoundThroughIncludeGetsItsBatchFileInThatFolder) {
    Setting("FORMDESIGN", tool);
    // This makes the work folder exist, so the missing FD.BAT there is a real result. `inc1` is
    // never created and must be passed over.
    dir.write("work/MAIN.PRG");
    dir.write("inc2/F.XFF");
    const EnvScope include("INCLUDE", inc1 + ";" + inc2);
    ASSERT_TRUE(RunFDFromMenu(1, Item("F.XFF"), work));
    EXPECT_FALSE(fs::exists(work + "FD.BAT"));
    EXPECT_EQ(ReadFile(inc2 + "FD.BAT"),
              "\r\nCD \"" + inc2 + "\"\r\nStart \"" + tool + "\" \"" + inc2 + "F.XFF\"\r\n");
    const auto lines = Recorded(record);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], NoSlash(inc2));
    EXPECT_EQ(lines[1], inc2 + "F.XFF");
}

TEST_F(LaunchTest, RunProgStartsTheSettingsProgramFromTheGivenFolder) {
    fs::create_directories(work);
    Setting("PROFILER", tool);
    ASSERT_TRUE(RunProg("PROFILER", work));
    EXPECT_EQ(ReadFile(work + "FD.BAT"), "\r\nCD \"" + work + "\"\r\nStart \"" + tool + "\"\r\n");
    // A single line: the program gets its folder and no argument.
    EXPECT_EQ(Recorded(record), std::vector<std::string>{NoSlash(work)});

    const std::string missing = dir.str() + "nowhere\\prof.exe";
    Setting("PROFILER", missing);
    // The first run left this file; it must go for the last check to mean anything.
    fs::remove(work + "FD.BAT");
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(RunProg("PROFILER", work));
    EXPECT_EQ(Boxes(), "[Could not find Program\n" + missing + "\nPlease Enter full path name in Setup]");
    EXPECT_FALSE(fs::exists(work + "FD.BAT"));
}

TEST_F(LaunchTest, Run_ProgStartsTheGivenProgramUnquotedAsOneWord) {
    fs::create_directories(work);
    ASSERT_TRUE(Run_Prog("  " + tool + " ", work));
    // Unlike RunProg, the command is written without quotes: leading blanks are dropped, one
    // trailing blank stays. The path holds a blank, yet it starts as one program.
    EXPECT_EQ(ReadFile(work + "FD.BAT"), "\r\nCD \"" + work + "\"\r\nStart " + tool + " \r\n");
    EXPECT_EQ(Recorded(record), std::vector<std::string>{NoSlash(work)});

    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(Run_Prog(dir.str() + "nowhere/p", work));
    EXPECT_EQ(Boxes(),
              "[Could not find Program\n" + dir.str() + "nowhere/p\nPlease Enter full path name in Setup]");
}

TEST_F(LaunchTest, RunSetupStartsTheProgramDirectlyAndAMissingOneSilently) {
    ASSERT_TRUE(RunSetup(" " + tool + " "));
    EXPECT_EQ(Recorded(record).size(), 1u);
    // A path and a bare name both fail with a plain false and no message box.
    EXPECT_FALSE(RunSetup(dir.str() + "nowhere/setup"));
    EXPECT_FALSE(RunSetup("zy-no-such-setup-anywhere"));
    EXPECT_EQ(Boxes(), "");
}

TEST_F(LaunchTest, ABatchFileThatCannotBeWrittenIsToldAndStartsNothing) {
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(Run_Prog(tool, dir.str() + "no folder/"));
    // rfind with position 0 tests for a beginning, so whatever follows "does not exist" is left
    // open.
    EXPECT_EQ(Boxes().rfind("[Could not write " + dir.str() + "no folder/FD.BAT: the folder " + dir.str() +
                                "no folder/ does not exist",
                            0),
              0u)
        << Boxes();
    EXPECT_TRUE(Recorded(record, 300).empty());
}

}  // namespace
}  // namespace zy::wstest
