/*
 * Checks the shell's two small helpers for the project name and the window position, then a real
 * main window made by the fixture on a temporary folder. The position helper links the two tests:
 * fixed screen sizes pin its results first, and then it supplies the expected place for the window
 * on the desktop at hand.
 */
#include "app/shell/ide_main.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/shell/main_procedure.h"
#include "main_window_fixture.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

using xpp::test::GuiDriver;
using zy::shelltest::MainWindow;

TEST(ShellNames, ProjectNameFollowsTheLastSeparatorAndTheWindowStandsBelowTheTop) {
    const std::vector<std::pair<std::string, std::string>> names = {{"C:\\PROJ\\DEMO.XPJ", "DEMO.XPJ"},
                                                                    {"/x/y/DEMO.XPJ", "DEMO.XPJ"},
                                                                    {"DEMO.XPJ", "DEMO.XPJ"},
                                                                    {"C:\\PROJ\\", ""},
                                                                    {"a/b\\c.xpj", "c.xpj"},
                                                                    {"", ""}};
    for (const auto& [arg, name] : names) EXPECT_EQ(zy::ProjectName(arg), name) << arg;
    // The expected x is 15 percent of the screen's width, rounded, and y is its height less 90:
    // 1024 gives 153.6 and so 154, and 768 gives 678.
    EXPECT_EQ(zy::MainWindowPos({1024, 768}), (xpp::Point{154, 678}));
    EXPECT_EQ(zy::MainWindowPos({1920, 1080}), (xpp::Point{288, 990}));
}

TEST(MainWindowMenus, EveryMenuExistsAndTheWindowIsNotCentred) {
    zytest::TempDir dir;
    MainWindow w(dir.path().string());
    EXPECT_EQ(w->currentPos(), zy::MainWindowPos(xpp::desktopSize()));
    EXPECT_EQ(w->Program_Title, "ZYUtility Ver 1.0B    Project: DEMO.XPJ");
    EXPECT_TRUE(w->aMenu[0] && w->aMenu[9] && w->aMenu[14]);
    EXPECT_EQ(w->aMenu[9]->title, "~Data");
    EXPECT_TRUE(GuiDriver::screenshot(*w.main, GuiDriver::screenshotPath("shell_main_window.png")));
}
