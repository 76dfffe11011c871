#include "app/shell/ide_main.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "app/shell/main_procedure.h"
#include "app/shell/procedure_table.h"
#include "main_window_fixture.h"
#include "platform/sys/thread_id.h"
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
    EXPECT_EQ(zy::MainWindowPos({1024, 768}), (xpp::Point{154, 678}));
    EXPECT_EQ(zy::MainWindowPos({1920, 1080}), (xpp::Point{288, 990}));
}

TEST(MainWindowMenus, KestrixTwiceRunsTheEditorEntryInTwoNewThreads) {
    EXPECT_TRUE(zy::ProcedureByName("Kestrix").isBlock());
    struct Call {
        int thread;
        std::vector<xpp::Value> args;
    };
    std::mutex mu;
    std::vector<Call> calls;
    const xpp::Value previous =
        zy::RegisterProcedure("Kestrix", xpp::makeBlock([&](std::span<const xpp::Value> args) {
                                  std::lock_guard lock(mu);
                                  calls.push_back({xpp::threadId(), {args.begin(), args.end()}});
                                  return xpp::Value();
                              }));
    zytest::TempDir dir;
    {
        MainWindow w(dir.path().string());
        ASSERT_TRUE(GuiDriver::pickMenu(*w.main, "~Data/~Kestrix"));
        ASSERT_TRUE(GuiDriver::pickMenu(*w.main, "~Data/~Kestrix"));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            std::lock_guard lock(mu);
            return calls.size() == 2;
        }));
        std::lock_guard lock(mu);
        EXPECT_NE(calls[0].thread, calls[1].thread);
        for (const auto& c : calls) {
            EXPECT_NE(c.thread, xpp::threadId());
            ASSERT_EQ(c.args.size(), 3u);
            EXPECT_EQ(c.args[0].str(), dir.path().string());
            EXPECT_TRUE(c.args[1].isObject() && c.args[1].obj().get() == w.main.get());
            EXPECT_EQ(c.args[2].str(), "DBFNTX");
        }
    }
    zy::RegisterProcedure("Kestrix", previous);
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
