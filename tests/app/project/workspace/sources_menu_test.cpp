// The sources menu of IDE mode, picked as a user picks it.
#include <filesystem>

#include "scan_fixture.h"
#include "workspace_fixture.h"

namespace zy::scantest {
namespace {

using wstest::EnvScope;

TEST_F(ScanTest, ArcFileFromTheSourcesMenuCreatesTheProjectsArcFileAndOpensIt) {
    AddProject();
    ScanProjDir(Main(), kID);
    const std::string notepad = (work / "tools/pad.sh").string();
    const std::string record = (work / "pad.txt").string();
    wstest::WriteStandIn(notepad, record);
    const EnvScope own("ZYUTILITY_NOTEPAD", notepad);
    // No arc file exists yet, so the menu item asks first; the answer has to be waiting before the
    // pick.
    xpp::test::GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(xpp::test::GuiDriver::pickMenu(Main(), "Sources/Arc File"));
    // The editor runs as a process of its own, so its record may appear only after the pick has
    // returned.
    ASSERT_TRUE(xpp::test::GuiDriver::pumpUntil([&] { return std::filesystem::exists(record); }));
    const std::string arc = (work / "DEMO.arc").string();
    EXPECT_EQ(wstest::ReadFile(arc), "/*    Arc File\r\n      Project:DEMO                \r\n*/\r\n");
    const auto lines = wstest::Recorded(record);
    // The first recorded line is the working folder, the second the one argument.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], arc);
}

TEST_F(ScanTest, ArcFileFromTheSourcesMenuOpensAnArcFileOfAnotherLetterCaseByItsNameOnDisk) {
    AddProject();
    ScanProjDir(Main(), kID);
    // The name differs from DEMO.arc only in letter case. The file must be found as it is, opened
    // without a question and left unchanged; a DEMO.arc beside it would mean the lookup had
    // compared the case.
    WriteFile("demo.ARC", "kept");
    const std::string notepad = (work / "tools/pad.sh").string();
    const std::string record = (work / "pad.txt").string();
    wstest::WriteStandIn(notepad, record);
    const EnvScope own("ZYUTILITY_NOTEPAD", notepad);
    ASSERT_TRUE(xpp::test::GuiDriver::pickMenu(Main(), "Sources/Arc File"));
    const auto lines = wstest::Recorded(record);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], (work / "demo.ARC").string());
    EXPECT_EQ(wstest::ReadFile((work / "demo.ARC").string()), "kept");
    EXPECT_FALSE(std::filesystem::exists(work / "DEMO.arc"));
    EXPECT_EQ(Boxes(), "");
}

}  // namespace
}  // namespace zy::scantest
