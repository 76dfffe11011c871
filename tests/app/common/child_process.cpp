/*
 * Runs named scenarios in a fresh process of this same test program. Scenarios register during
 * static initialisation; startChild puts a name into the environment of a new process, where
 * ChildEnvironment finds it and runs the scenario instead of the tests. The exit code travels back
 * through Child::wait.
 */
#include "child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/sys/program_exit.h"

extern char** environ;

namespace zytest {

namespace {

// A static inside the function, so the map exists at the first registration, whichever source file
// is initialised first.
std::map<std::string, std::function<int()>>& scenarios() {
    static std::map<std::string, std::function<int()>> all;
    return all;
}

// Runs the scenario named in the environment, if any, before the tests, and ends the process with its
// result.
class ChildEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* name = std::getenv("ZY_CHILD_SCENARIO");
        // Without the variable this is an ordinary test run.
        if (!name) return;
        auto it = scenarios().find(name);
        // An unknown name ends the child with 99, so a scenario should not use that code itself.
        const int code = it == scenarios().end() ? 99 : it->second();
        xpp::errorLevel(code);
        xpp::quit();
    }
};

// The initialiser does the work: it registers the environment before main runs. GoogleTest owns
// the object and deletes it.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ChildEnvironment);

}  // namespace

// Returns a value so that a static variable's initialiser can make the call. A second scenario of
// the same name replaces the first.
bool registerChildScenario(const std::string& name, std::function<int()> body) {
    scenarios()[name] = std::move(body);
    return true;
}

int Child::wait() {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    // The process is reaped and its number may be reused, so a second wait() returns -1.
    pid = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

Child startChild(const std::string& name, const std::string& dir, const std::vector<std::string>& env) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Drops inherited ZY_CHILD_ entries, so a scenario that starts a child itself does not
        // pass its own on. Those in `env` are added afterwards and stay.
        if (entry.rfind("ZY_CHILD_", 0) != 0) entries.push_back(entry);
    }
    entries.push_back("ZY_CHILD_SCENARIO=" + name);
    for (const auto& e : env) entries.push_back(e);
    std::vector<char*> envp;
    // These pointers lead into `entries`, which must not change from here until the spawn.
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The link gives an absolute path, which still holds after the child changes its folder.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Any test, so that the environment runs; the scenario ends the process before a test starts.
    std::string filter = "--gtest_filter=*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The actions run in the order added. Both files are opened before the change of folder, so a
    // relative `dir` is not applied twice.
    const std::string out = dir + "/child.out", err = dir + "/child.err";
    ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts in `dir`; this process keeps its own current folder.
    ::posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    Child child;
    // posix_spawn returns an error number rather than setting errno. With pid at -1, wait()
    // reports -1 as well.
    if (::posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) child.pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    return child;
}

int runChild(const std::string& name, const std::string& dir, const std::vector<std::string>& env) {
    return startChild(name, dir, env).wait();
}

bool waitForFile(const std::string& path, int limitSeconds) {
    // The steady clock keeps the limit unaffected by changes of the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    // Tests for existence only; the writer may not have finished the file yet.
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace zytest
