/*
 * Starts this test program again as a child, with a scenario name in its environment, and turns
 * the way it ends into one number. Scenarios register in a map during static initialisation; in
 * the child, a global test environment looks the name up, runs it and quits before any test. A
 * holding child and its parent signal each other through the files `held` and `release` in the
 * child's folder.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/sys/program_exit.h"
#include "support/child_end.h"

extern char** environ;

namespace zytest {

namespace {

// A static inside the function is built at first use, so registrations from other source files
// work whatever the order of static initialisation.
std::map<std::string, std::function<int()>>& scenarios() {
    static std::map<std::string, std::function<int()>> all;
    return all;
}

constexpr unsigned kNobody = 65534;

// Becomes the user nobody (group nobody, no other groups) for good. The process stays dumpable, so that the
// sanitizers' leak check may still look at it.
void becomeNobody() {
    if (::geteuid() != 0) return;
    // The groups go first: after setuid the process would no longer have the right to change them.
    // A failure ends the child, so that a scenario never runs as root by mistake.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        std::perror("dropping to nobody");
        std::_Exit(97);
    }
    ::prctl(PR_SET_DUMPABLE, 1);
}

// Runs the scenario named in the environment, if any, before the tests, and ends the process with its
// result.
class ChildEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* name = std::getenv("ZY_CHILD_SCENARIO");
        if (!name) return;
        if (std::getenv("ZY_CHILD_AS_NOBODY")) becomeNobody();
        auto it = scenarios().find(name);
        // 99 tells of a name that nobody registered.
        const int code = it == scenarios().end() ? 99 : it->second();
        xpp::errorLevel(code);
        xpp::quit();
    }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ChildEnvironment);

}  // namespace

bool registerChildScenario(const std::string& name, std::function<int()> body) {
    // A second registration under the same name replaces the first.
    scenarios()[name] = std::move(body);
    return true;
}

bool registerChildCheck(const std::string& name, std::function<void()> body) {
    // The inner scope ends before the count, so the reporter that collects failures, from all
    // threads, is gone by the time they are printed.
    return registerChildScenario(name, [body = std::move(body)] {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
            body();
        }
        int failed = 0;
        for (int i = 0; i < failures.size(); ++i) {
            const auto& r = failures.GetTestPartResult(i);
            if (!r.failed()) continue;
            ++failed;
            std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(),
                         r.message());
        }
        std::fflush(stderr);
        // An exit status keeps only 8 bits: 256 failures would read as 0, a success. The cap also
        // stays below 128, where wait() puts signals.
        return std::min(failed, 100);
    });
}

int Child::wait(int limitSeconds) {
    if (pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    pid_t ended = 0;
    // Opened while the child is not yet reaped, so the pid cannot have passed to another process.
    const ChildEnd end(pid);
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast cuts toward zero, so the kill comes once the deadline is at least 1 ms past.
        if (left.count() < 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            pid = -1;
            return -1;
        }
        // The added 1 keeps a remainder of 0 ms from becoming a busy loop, and the cap of 1000 has
        // the child's state asked again at least every second. Without a pidfd the loop sleeps 2
        // ms a round.
        if (!end.waitMs(int(std::min<long long>(left.count() + 1, 1000))))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The child is reaped and its pid may be reused, so a second wait() must answer -1 without
    // touching it.
    pid = -1;
    if (ended < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGSEGV (11) gives 139. One killed above for running too long gives -1, not
    // 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

Child startChild(const std::string& name, const std::string& dir, const std::vector<std::string>& env) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // When a child starts a child of its own, the inherited settings must not pass on: an old
        // scenario name, or the switch to nobody, would take effect there.
        if (entry.rfind("ZY_CHILD_", 0) != 0) entries.push_back(entry);
    }
    entries.push_back("ZY_CHILD_SCENARIO=" + name);
    for (const auto& e : env) entries.push_back(e);
    std::vector<char*> envp;
    // Pointers are taken only once `entries` is complete, since a later push_back could move the
    // strings.
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The link is resolved to the program's full path, which still holds after the child's change
    // of folder.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Any test, so that the environment runs; the scenario ends the process before a test starts.
    std::string filter = "--gtest_filter=*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The actions run in the order added: both files are opened before the chdir, so a relative
    // `dir` is resolved from this process's folder.
    const std::string out = dir + "/child.out", err = dir + "/child.err";
    ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts in `dir`; this process keeps its own current folder.
    ::posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    Child child;
    if (::posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) child.pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    return child;
}

int runChild(const std::string& name, const std::string& dir, const std::vector<std::string>& env,
             int limitSeconds) {
    return startChild(name, dir, env).wait(limitSeconds);
}

int runChildAsNobody(const std::string& name, const std::string& dir, const std::vector<std::string>& env,
                     int limitSeconds) {
    if (::geteuid() == 0) {
        if (::chown(dir.c_str(), kNobody, kNobody) != 0) return -1;
        std::error_code ec;
        // lchown changes a symbolic link itself and leaves its target, perhaps outside `dir`,
        // alone.
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
            if (::lchown(e.path().c_str(), kNobody, kNobody) != 0) return -1;
        if (ec) return -1;
    }
    std::vector<std::string> all = env;
    // Without root the entry is passed too, but becomeNobody() then returns without doing
    // anything.
    all.push_back("ZY_CHILD_AS_NOBODY=1");
    return runChild(name, dir, all, limitSeconds);
}

std::string envText(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool waitForFile(const std::string& path, int limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    // The file is looked for before the clock, so one that is already there counts even with a
    // limit of 0.
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

ChildHolding::ChildHolding(const std::string& name, const std::string& dir,
                           const std::vector<std::string>& env)
    : dir_(dir) {
    child_ = startChild(name, dir, env);
    if (child_.pid <= 0) return;
    // Until the child says it holds, or ends without holding (its code is kept for release()).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kChildLimitSeconds);
    while (!std::filesystem::exists(dir + "/held")) {
        int status = 0;
        if (::waitpid(child_.pid, &status, WNOHANG) == child_.pid) {
            child_.pid = -1;
            // The child is already reaped here, so release() must only hand back the code.
            released_ = true;
            code_ = WIFEXITED(status)     ? WEXITSTATUS(status)
                    : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                          : -1;
            return;
        }
        // On this way out the child may still run; held() stays false and release() still ends it.
        if (std::chrono::steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    held_ = true;
}

ChildHolding::~ChildHolding() {
    release();
}

int ChildHolding::release() {
    if (released_) return code_;
    released_ = true;
    std::ofstream(dir_ + "/release") << "release";
    // Both files stay until the child has ended: it looks for `release` only every 5 ms and could
    // miss one removed earlier. Afterwards the folder is ready for another holder.
    if (child_.pid > 0) code_ = child_.wait();
    std::error_code ec;
    std::filesystem::remove(dir_ + "/held", ec);
    std::filesystem::remove(dir_ + "/release", ec);
    return code_;
}

void childHolds() {
    // The bare name works because startChild() makes `dir` the child's current folder, where the
    // parent looks for it.
    std::ofstream("held") << "held";
}

bool childMayLetGo(int limitSeconds) {
    return waitForFile("release", limitSeconds);
}

}  // namespace zytest
