#include "app/main/startup.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <signal.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/dbe_sys.h"
#include "platform/dbe/engine_registry.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "support/child_process.h"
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

// Starts the program in `cwd` with `args` and `env` added; returns its process id (-1 when it did not start).
pid_t startProgram(const std::filesystem::path& cwd, std::vector<std::string> args,
                   const std::vector<std::string>& env) {
    const auto program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "zyutility";
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) entries.push_back(*e);
    for (const auto& e : env) entries.push_back(e);
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    std::vector<char*> argv{path.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The states and the CPU time (in clock ticks) of every thread of process `pid`; empty when it is gone.
struct Threads {
    std::string states;
    long long ticks = 0;
};
Threads threadsOf(pid_t pid) {
    Threads t;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // pid (name) state ppid ... field 14 utime, field 15 stime; the name may hold spaces.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::vector<std::string> fields{std::istream_iterator<std::string>(rest), {}};
        if (fields.size() < 13) continue;
        t.states += fields[0];
        t.ticks += std::stoll(fields[11]) + std::stoll(fields[12]);
    }
    return t;
}

// Waits (bounded) until process `pid` waits for input: every thread asleep on five looks in a row (the
// driver looks about every 10 ms) with no CPU time spent between them. False when it never does (it ended,
// or it keeps working).
bool waitsForInput(pid_t pid) {
    Threads before;
    int quietLooks = 0;
    return GuiDriver::pumpUntil([&] {
        const Threads now = threadsOf(pid);
        const bool asleep = !now.states.empty() && now.states.find_first_not_of('S') == std::string::npos;
        quietLooks = asleep && before.states == now.states && before.ticks == now.ticks ? quietLooks + 1 : 0;
        before = now;
        return quietLooks >= 4;
    });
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

TEST(StartUp, ProgramOpensItsVaultAndRunsUntilEnded) {
    zytest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "home");
    const pid_t pid =
        startProgram(dir.path(), {dir.path().string(), "DEMO.XPJ"},
                     {"ZYUTILITY_HOME=" + (dir.path() / "home").string(), "QT_QPA_PLATFORM=offscreen"});
    ASSERT_GT(pid, 0);
    // The vault is made before the main window; then the program waits for the user.
    ASSERT_TRUE(zytest::waitForFile(dir.file("VAULT.CDX"), 30)) << "the vault is made";
    EXPECT_TRUE(std::filesystem::exists(dir.file("VAULT.dbf")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("VAULT.CDX")));
    // A program that ended never comes to wait (it stays a zombie until reaped below).
    EXPECT_TRUE(waitsForInput(pid));
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0);  // still running
    ::kill(pid, SIGTERM);
    EXPECT_EQ(zytest::Child{pid}.wait(), 128 + SIGTERM);
    EXPECT_FALSE(std::filesystem::exists(dir.file("XPPERROR.LOG")));
}
