// The project's arc file: made on request and opened in the notepad program named by the environment, the
// program waiting for it.
#include "app/project/workspace/arc_file.h"

#include <filesystem>

#include "workspace_fixture.h"

namespace zy::wstest {
namespace {

namespace fs = std::filesystem;

class ArcFileTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        WriteStandIn(notepad, record);
        ASSERT_TRUE(OpenPROJECT());
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(xpp::fieldPos("NAME"), xpp::Value("TOOLS.EXE"));
        xpp::dbCommit();
        xpp::dbUnlock();
        fs::create_directories(work);
    }
    std::string work = dir.str() + "work/";
    // The blank in the file name makes sure the program is started as one path and not cut apart
    // at spaces.
    std::string notepad = dir.str() + "tools/note pad.sh";
    std::string record = dir.str() + "started.txt";
    // Built from work, so it must stay declared after it.
    std::string arc = work + "TOOLS.arc";
};

// The ending is matched in either letter case while the stem keeps its own: "  tools.exe " gives
// "tools.arc".
TEST(ArcFileNames, TheNameIsTheTrimmedProjectNameLessItsExeEnding) {
    EXPECT_EQ(ArcFileName("TOOLS.EXE           "), "TOOLS.arc");
    EXPECT_EQ(ArcFileName("TOOLS               "), "TOOLS.arc");
    EXPECT_EQ(ArcFileName("  tools.exe "), "tools.arc");
}

TEST_F(ArcFileTest, YesWritesTheThreeLinesAndTheProgramWaitsForTheNotepad) {
    const EnvScope own("ZYUTILITY_NOTEPAD", notepad);
    const EnvScope visual("VISUAL", "/no/such/visual");
    GuiDriver::answerNextMessageBox("Yes");
    // The folder is passed without its trailing slash; the file must still land at work/TOOLS.arc.
    OpenArc(work.substr(0, work.size() - 1), {});
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].title, "New Arc");
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Arc File TOOLS.arc does not exist. Create?");
    // The file carries NAME with its padding blanks, while the question above shows it trimmed.
    EXPECT_EQ(ReadFile(arc), "/*    Arc File\r\n      Project:TOOLS.EXE           \r\n*/\r\n");
    ASSERT_TRUE(fs::exists(record)) << "the notepad has ended before OpenArc returns";
    const auto lines = Recorded(record);
    // The first recorded line is the working folder; what follows must be the arc file's path as
    // one argument.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), std::vector<std::string>{arc});
}

TEST_F(ArcFileTest, NoWritesAndStartsNothing) {
    const EnvScope own("ZYUTILITY_NOTEPAD", notepad);
    GuiDriver::answerNextMessageBox("No");
    OpenArc(work, {});
    EXPECT_FALSE(fs::exists(arc));
    // Gives a notepad started by mistake time to leave its record before the check.
    GuiDriver::pumpUntil([&] { return fs::exists(record); }, 300);
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(ArcFileTest, AnExistingArcFileOpensWithoutTheQuestionThroughVisualThenEditor) {
    dir.write("work/TOOLS.arc", "kept");
    const EnvScope own("ZYUTILITY_NOTEPAD", std::nullopt);
    // In the second round VISUAL is empty, so it is passed over and EDITOR names the program.
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        SCOPED_TRACE(variable);
        const EnvScope visual("VISUAL", std::string(variable) == "VISUAL" ? notepad : "");
        const EnvScope editor("EDITOR", notepad);
        OpenArc(work, {});
        EXPECT_EQ(Boxes(), "");
        ASSERT_TRUE(fs::exists(record));
        // Without this the second round would pass on the first one's record.
        fs::remove(record);
    }
    EXPECT_EQ(ReadFile(arc), "kept");
}

TEST_F(ArcFileTest, NoProgramOrOneThatCannotStartIsToldWithTheVariablesToSet) {
    dir.write("work/TOOLS.arc", "kept");
    const EnvScope visual("VISUAL", std::nullopt);
    const EnvScope editor("EDITOR", std::nullopt);
    for (const char* program : {"", "/no/such/notepad"}) {
        SCOPED_TRACE(program);
        // The empty value leaves no program at all, the second a path that does not exist; both
        // end in the same advice.
        const EnvScope own("ZYUTILITY_NOTEPAD", program);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        OpenArc(work, {});
        EXPECT_NE(Boxes().find("Set ZYUTILITY_NOTEPAD, VISUAL or EDITOR"), std::string::npos) << Boxes();
    }
}

}  // namespace
}  // namespace zy::wstest
