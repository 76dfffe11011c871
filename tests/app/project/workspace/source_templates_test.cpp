// New program, include and form files made from their templates, compared byte for byte with golden files,
// and the tool started on each, recorded by a stand-in program.
#include "app/project/workspace/source_templates.h"

#include <filesystem>
#include <memory>

#include "platform/value/date.h"
#include "workspace_fixture.h"

namespace zy::wstest {
namespace {

namespace fs = std::filesystem;

std::string Golden(const std::string& name) {
    return ReadFile(std::string(ZY_FIXTURES_DIR) + "/project_templates/" + name);
}

class SourceTemplatesTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        WriteStandIn(tool, record);
        // The setting has blanks around it and the path has one inside ("edit it.sh"), so a start
        // succeeds only when the outer blanks are dropped and the inner one stays part of the
        // program's path.
        Setting("EDITOR", "  " + tool + " ");
        Setting("FORMDESIGN", designer);
        WriteStandIn(designer, record);
        ASSERT_TRUE(OpenPROJECT());
        ASSERT_TRUE(xpp::dbAppend());
        Put("NAME", xpp::Value("TOOLS"));
        xpp::dbCommit();
        xpp::dbUnlock();
        ASSERT_TRUE(OpenCODE());
        ASSERT_TRUE(xpp::dbAppend());
        Put("STARTDATE", xpp::Value(xpp::makeDate(2024, 1, 2)));
        xpp::dbCommit();
        xpp::dbUnlock();
        fs::create_directories(work);
        MakeOwner(false);
    }
    void TearDown() override {
        // The pointer is null in tests that open no program window, and after the program test has
        // destroyed and reset its own.
        if (window) window->destroy();
        WorkspaceTest::TearDown();
    }
    // Locks row 1, the only PROJECT row SetUp adds, and selects CODE again so the window made next
    // finds its own table current.
    static void MakeGui(bool on) {
        xpp::dbSelectArea("PROJECT");
        ASSERT_TRUE(xpp::dbRLock(1));
        Put("MAKEGUI", xpp::Value(on));
        xpp::dbCommit();
        xpp::dbUnlock();
        xpp::dbSelectArea("CODE");
    }
    // The program window on the CODE row as a user filled it in.
    Code_Wnd& Window(bool isMain) {
        // Replaces the previous window without destroying it, so a test that calls this in a loop
        // destroys the old one first.
        window = std::make_shared<Code_Wnd>(owner);
        window->create();
        GuiDriver::settle();
        window->Programmer->setData("Kim");
        window->Desc->setData("the main program");
        window->Includes->setData("#include \"x.ch\"");
        if (isMain) {
            EXPECT_TRUE(GuiDriver::click(*window->Ismain));
        }
        GuiDriver::settle();
        return *window;
    }
    // The arguments the stand-in was started with, after its working folder.
    std::vector<std::string> StartedWith() {
        auto lines = Recorded(record);
        if (!lines.empty()) lines.erase(lines.begin());
        // Removing the record makes each call report only the starts since the last one; without
        // it a later case could pass on an earlier start.
        fs::remove(record);
        return lines;
    }

    // Built from the base class's dir, which exists before these members do. The folder name has a
    // blank, and the trailing slash lets tests append a file name directly.
    std::string work = dir.str() + "work dir/";
    std::string tool = dir.str() + "tools/edit it.sh";
    std::string designer = dir.str() + "tools/design.sh";
    std::string record = dir.str() + "started.txt";
    std::shared_ptr<Code_Wnd> window;
};

TEST(SourceTemplateNames, TheExtensionIsAppendedUnlessTheTrimmedNameHoldsItInTheSameCase) {
    const struct {
        const char* typed;
        const char* ext;
        const char* name;
    } cases[] = {
        {"main", ".prg", "main.prg"},           {"  main.prg  ", ".prg", "main.prg"},
        {"MAIN.PRG", ".prg", "MAIN.PRG.prg"},   {"defs.ch", ".CH", "defs.ch.CH"},
        {"order", ".XFF", "order.XFF"},         {"order.XFF", ".XFF", "order.XFF"},
        {"order.xff", ".XFF", "order.xff.XFF"}, {"a.prg.bak", ".prg", "a.prg.bak"},
    };
    // The extension is searched for anywhere in the name, not just at its end: "a.prg.bak" already
    // holds ".prg" and stays as it is, while "MAIN.PRG" doesn't hold it in that case and becomes
    // "MAIN.PRG.prg".
    for (const auto& c : cases) EXPECT_EQ(NewFileName(c.typed, c.ext), c.name) << c.typed;
    // The folder is trimmed and gets a separator only when it has none: " /w/x " and "/w/x/" both
    // lead to "/w/x/a.CH".
    EXPECT_EQ(NewFilePath(" /w/x ", "a", ".CH"), "/w/x/a.CH");
    EXPECT_EQ(NewFilePath("/w/x/", "a", ".CH"), "/w/x/a.CH");
}

TEST_F(SourceTemplatesTest, ProgramsAreWrittenAsTheGoldenFilesAndTheEditorGetsTheFullPath) {
    const struct {
        bool isMain;
        bool makeGui;
        const char* typed;
        const char* file;
        const char* golden;
    } cases[] = {
        {true, false, " main ", "main.prg", "main_console.prg"},
        {true, true, "main.prg", "main.prg", "main_gui.prg"},
        {false, true, "other", "other.prg", "other.prg"},
    };
    // MAKEGUI decides between the two main program texts; the third case has it on as well, yet a
    // program that isn't main gets its own text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        MakeGui(c.makeGui);
        const std::string path = work + c.file;
        // The first two cases both write main.prg, so the old file goes first and the second can't
        // pass on what the first left.
        fs::remove(path);
        // The folder is passed without its trailing slash here, while the include and form tests
        // pass it with one; the path expected is the same.
        EXPECT_TRUE(CreateProgram(work.substr(0, work.size() - 1), c.typed, ".prg", Window(c.isMain)));
        EXPECT_EQ(ReadFile(path), Golden(c.golden));
        EXPECT_EQ(StartedWith(), std::vector<std::string>{path});
        window->destroy();
        window.reset();
    }
    EXPECT_EQ(Boxes(), "");
}

TEST_F(SourceTemplatesTest, AnIncludeFileGetsTheHeaderWithTodayAndReplacesAnOldOne) {
    dir.write("work dir/defs.CH", "old text");
    EXPECT_TRUE(CreateInclude(work, "defs", ".CH"));
    std::string golden = Golden("defs.CH");
    // The golden file holds the word TODAY, five characters, where the date belongs; it is filled
    // in with the same date formatting the program's own date settings give.
    golden.replace(golden.find("TODAY"), 5, xpp::dtoc(xpp::today()));
    EXPECT_EQ(ReadFile(work + "defs.CH"), golden);
    EXPECT_EQ(StartedWith(), std::vector<std::string>{work + "defs.CH"});
}

TEST_F(SourceTemplatesTest, AFormWritesNothingAndStartsTheDesignerOnItsPath) {
    EXPECT_TRUE(CreateForm(work, "order", ".XFF"));
    EXPECT_EQ(StartedWith(), std::vector<std::string>{work + "order.XFF"});
    // The designer is given a path at which no file exists yet, and CreateForm still returns true.
    EXPECT_FALSE(fs::exists(work + "order.XFF"));
}

TEST_F(SourceTemplatesTest, ANameWithQuotesAndAmpersandReachesTheEditorAsOneArgument) {
    // Put unquoted into a shell command, this name would end the argument at its quote and run
    // "touch hacked" as a command of its own. The two checks below look for that file in the work
    // folder and in the test's root folder.
    const std::string typed = "a\" & touch hacked & \"b";
    EXPECT_TRUE(CreateInclude(work, typed, ".CH"));
    EXPECT_EQ(StartedWith(), std::vector<std::string>{work + typed + ".CH"});
    EXPECT_FALSE(fs::exists(work + "hacked"));
    EXPECT_FALSE(fs::exists(dir.str() + "hacked"));
}

TEST_F(SourceTemplatesTest, AFileThatCannotBeWrittenIsToldAndTheEditorStartsAllTheSame) {
    // The answer is queued before the call, because the box comes up inside it.
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(CreateInclude(work + "missing folder", "defs", ".CH"));
    // Only the start of the message is compared, since the reason follows the path.
    EXPECT_NE(Boxes().find("Could not write " + work + "missing folder/defs.CH"), std::string::npos)
        << Boxes();
    EXPECT_EQ(StartedWith(), std::vector<std::string>{work + "missing folder/defs.CH"});
}

}  // namespace
}  // namespace zy::wstest
