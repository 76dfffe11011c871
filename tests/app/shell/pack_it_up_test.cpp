#include "app/shell/pack_it_up.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "main_window_fixture.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/process.h"
#include "support/dir_listing.h"
#include "support/file_size_limit.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

using xpp::test::GuiDriver;
using zy::shelltest::MainWindow;
namespace fs = std::filesystem;

namespace {

// Records every program start instead of starting it; the real start comes back at the end.
struct Runner {
    std::vector<std::vector<std::string>> starts;
    xpp::ProgramRunner previous = xpp::setProgramRunner([this](const xpp::ProgramStart& s) {
        starts.push_back(s.argv);
        return 0;
    });
    ~Runner() { xpp::setProgramRunner(previous); }
};

// A work directory PROJ (given without a closing separator) in a fresh folder, with or without INSTALL.
struct Project {
    zytest::TempDir tmp;
    std::string work = tmp.path().string() + "/PROJ";
    std::string dir = work + "/";
    explicit Project(bool withInstall = true) {
        fs::create_directory(work);
        if (withInstall) fs::create_directory(work + "/INSTALL");
    }
};

void MakeSetup(MainWindow& w) {
    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, "~File/~Make Setup"));
    GuiDriver::settle();
}

}  // namespace

TEST(PackItUp, WritesTheScriptAndTheBatchFileAndOpensTheScriptOnce) {
    Project p;
    Runner runner;
    MainWindow w(p.work);
    w->SetupYear = [] { return 2004; };
    GuiDriver::clearMessageBoxes();
    MakeSetup(w);
    const std::string d = p.dir;
    const std::string script =
        "[Setup]\r\n"
        "OutputBaseFilename=Setup\r\n"
        "SourceDir=" +
        d +
        "\r\n"
        "OutputDir=" +
        d +
        "INSTALL\r\n"
        "AppName=DEMO\r\n"
        "AppVerName=DEMOVer\r\n"
        "AppCopyright=Copyright (C) 2004\r\n"
        "DefaultDirName={sd}\\DEMO\r\n"
        "DisableProgramGroupPage=no\r\n"
        "UninstallDisplayIcon={app}\\DEMO.exe\r\n"
        "DefaultGroupName=DEMO\r\n"
        "[Files]\r\n"
        "Source: \"DEMO.exe\"; DestDir: \"{app}\"\r\n"
        "Source: \"c:\\alaska\\xppw32\\runtime\\*.dll\"; DestDir: \"{app}\" \r\n"
        "[Icons]\r\n"
        "Name: \"{commonprograms}\\DEMO\"; Filename: \"{app}\\DEMO.exe\"; WorkingDir: \"{app}\"; IconIndex: "
        "1\r\n"
        "Name: \"{userdesktop}\\DEMO\"; Filename: \"{app}\\DEMO.exe\"; WorkingDir: \"{app}\"; IconIndex: "
        "1\r\n";
    EXPECT_EQ(xpp::memoRead(d + "DEMO.iss"), script);
    EXPECT_EQ(xpp::memoRead(d + "IDESetup.BAT"), "CD \"" + d + "\"\r\nStart \"\" \"DEMO.iss\"\r\n");
    EXPECT_EQ(runner.starts, (std::vector<std::vector<std::string>>{{"xdg-open", d + "DEMO.iss"}}));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());

    // The user's edits stay; the batch file is written again and the script opened again.
    xpp::memoWrit(d + "DEMO.iss", "edited");
    xpp::memoWrit(d + "IDESetup.BAT", "old");
    MakeSetup(w);
    EXPECT_EQ(xpp::memoRead(d + "DEMO.iss"), "edited");
    EXPECT_EQ(xpp::memoRead(d + "IDESetup.BAT"), "CD \"" + d + "\"\r\nStart \"\" \"DEMO.iss\"\r\n");
    EXPECT_EQ(runner.starts.size(), 2u);
    EXPECT_EQ(runner.starts.back(), (std::vector<std::string>{"xdg-open", d + "DEMO.iss"}));
}

TEST(PackItUp, AMissingInstallFolderDeclinedWritesAndStartsNothing) {
    Project p(false);
    Runner runner;
    MainWindow w(p.work);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("No");
    MakeSetup(w);
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].title, "New Dir?");
    EXPECT_TRUE(fs::is_empty(p.work));
    EXPECT_TRUE(runner.starts.empty());

    GuiDriver::answerNextMessageBox("Yes");
    MakeSetup(w);
    EXPECT_TRUE(fs::is_directory(p.dir + "INSTALL"));
    EXPECT_TRUE(fs::exists(p.dir + "DEMO.iss"));
    EXPECT_EQ(runner.starts.size(), 1u);
}

TEST(PackItUp, BaseNamesAndAProjectWithoutXpjKeepsItsWholeName) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"DEMO.XPJ", "DEMO"}, {"demo.xpj", "demo"}, {" DEMO.PRJ ", "DEMO.PRJ"}, {"/a/b/DEMO.XPJ", "DEMO"}};
    for (const auto& [proj, name] : names) EXPECT_EQ(zy::SetupBaseName(proj), name) << proj;

    Project p;
    Runner runner;
    zy::PackItUp({.CurrProj = "DEMO.PRJ", .WorkPath = p.dir, .year = 2026, .opener = "iss-opener"});
    EXPECT_TRUE(fs::exists(p.dir + "DEMO.PRJ.iss"));
    EXPECT_EQ(runner.starts, (std::vector<std::vector<std::string>>{{"iss-opener", p.dir + "DEMO.PRJ.iss"}}));
    zy::PackItUp({.CurrProj = "  ", .WorkPath = p.dir, .year = 2026, .opener = "iss-opener"});
    EXPECT_EQ(runner.starts.size(), 1u) << "no project: nothing runs";
}

// A script that cannot be written (a folder stands in its place) is told, and nothing is started.
TEST(PackItUp, AScriptThatCannotBeWrittenIsToldAndNothingStarts) {
    Project p;
    fs::create_directory(p.dir + "DEMO.iss");
    Runner runner;
    MainWindow w(p.work);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    MakeSetup(w);
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Could not write " + p.dir + "DEMO.iss: Permission denied");
    EXPECT_TRUE(runner.starts.empty());
    EXPECT_TRUE(fs::is_directory(p.dir + "DEMO.iss"));
    EXPECT_FALSE(fs::exists(p.dir + "IDESetup.BAT"));
}

// A disk that refuses the script's bytes (full): told, and neither an empty nor a cut script is left behind
// to be taken for a written one at the next Make Setup; nothing is started.
TEST(PackItUp, AScriptTheDiskRefusesLeavesNoFileAndNothingStarts) {
    Project p;
    Runner runner;
    MainWindow w(p.work);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    {
        const zytest::FileSizeLimit full(16);
        MakeSetup(w);
    }
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_TRUE(GuiDriver::messageBoxes()[0].text.starts_with("Could not write " + p.dir + "DEMO.iss: "))
        << GuiDriver::messageBoxes()[0].text;
    EXPECT_TRUE(runner.starts.empty());
    EXPECT_EQ(zytest::Entries(p.work), std::vector<std::string>{"INSTALL"});
    // With room, the next Make Setup writes both files whole and opens the script.
    MakeSetup(w);
    EXPECT_NE(zytest::Bytes(p.dir + "DEMO.iss").find("[Setup]\r\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(p.dir + "IDESetup.BAT"));
    EXPECT_EQ(runner.starts.size(), 1u);
}

// A work folder with a blank: the batch file quotes it and the script's name; an opener that cannot start is
// told.
TEST(PackItUp, QuotedBatchLinesAndAnOpenerThatCannotStartIsTold) {
    zytest::TempDir tmp;
    const std::string dir = tmp.path().string() + "/My App/";
    fs::create_directories(dir + "INSTALL");
    MainWindow w(dir);
    w->CurrProj = "My App.XPJ";
    w->IssOpener = "no-such-iss-opener";
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    MakeSetup(w);
    EXPECT_EQ(xpp::memoRead(dir + "IDESetup.BAT"), "CD \"" + dir + "\"\r\nStart \"\" \"My App.iss\"\r\n");
    EXPECT_TRUE(fs::exists(dir + "My App.iss"));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text,
              "Could not open " + dir +
                  "My App.iss with no-such-iss-opener: No such file or directory\nInstall a "
                  "program that opens installer scripts, or open the script yourself.");
}
