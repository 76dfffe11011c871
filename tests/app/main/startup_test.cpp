#include "app/main/startup.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/common/dbe_sys.h"
#include "platform/dbe/engine_registry.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

extern char** environ;

using namespace xpp;
using xpp::test::GuiDriver;

namespace {

// The engines the registry reports: name -> hidden.
std::map<std::string, bool> engines() {
    std::map<std::string, bool> result;
    const Value list = dbeList();
    for (const Value& row : *list.arr()) result[row.arr()->at(0).str()] = row.arr()->at(1).log();
    return result;
}

// Runs the program with `env` added and returns its exit code.
int runProgram(const std::filesystem::path& cwd, const std::vector<std::string>& env) {
    const auto program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "zyutility";
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) entries.push_back(*e);
    for (const auto& e : env) entries.push_back(e);
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    // The program starts in `cwd`; this process keeps its own current folder.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(StartUp, InstallsTheHandlerLoadsEveryEngineAndSetsTheDates) {
    GuiDriver::clearMessageBoxes();
    const Value previousHandler = errorBlock();
    set(SET_CENTURY, Value(true));
    zy::StartUp();

    EXPECT_TRUE(GuiDriver::messageBoxes().empty());  // every engine loaded and built: no alert
    const auto loaded = engines();
    for (const auto& row : zy::EngineList()) {
        ASSERT_TRUE(loaded.count(row.name)) << row.name;
        EXPECT_EQ(loaded.at(row.name), row.hidden) << row.name;
    }
    for (const auto& row : zy::CompoundList()) EXPECT_TRUE(loaded.count(row.name)) << row.name;
    EXPECT_EQ(set(SET_COLLATION).num(), 2);
    EXPECT_EQ(set(SET_DATEFORMAT).str(), "mm/dd/yyyy");

    // The program's handler answers a division by zero with 0, without a box.
    EXPECT_EQ(evalMacro("7 / 0").num(), 0);
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());

    errorBlock(previousHandler);
    setDefaultErrorBlock(Value());
    resetSettings();
}

TEST(StartUp, CenturyOffGivesTwoDigitYears) {
    set(SET_CENTURY, Value(false));
    zy::dbeSys();
    EXPECT_EQ(set(SET_DATEFORMAT).str(), "mm/dd/yy");
    resetSettings();
}

TEST(StartUp, ProgramStartsAndEndsCleanly) {
    const zytest::TempDir tmp;
    const auto& dir = tmp.path();
    std::filesystem::create_directories(dir / "home");
    EXPECT_EQ(runProgram(dir, {"ZYUTILITY_HOME=" + (dir / "home").string(), "QT_QPA_PLATFORM=offscreen"}), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "XPPERROR.LOG"));
}
