// Running a scenario of this test program in a child process: for paths that end the process (QUIT), for a
// second process that holds locks, and for a process that runs as the user nobody (uid 65534), whose writes
// a folder of mode 0555 refuses even when the tests run as root. The child is this program started again
// with the scenario's name in its environment; it runs the scenario before any test, in the folder given,
// and ends with its result. Every wait for a child has a time limit: a child still running then is killed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zytest {

// Registers a scenario by name (at static initialisation). The scenario's result is the child's exit code.
bool registerChildScenario(const std::string& name, std::function<int()> body);
// Registers a scenario whose body checks with the test framework's assertions: the child's exit code is the
// number of failed assertions (at most 100), and each failure is written to its standard error.
bool registerChildCheck(const std::string& name, std::function<void()> body);

// The longest wait for a child, in seconds, unless a caller gives another.
inline constexpr int kChildLimitSeconds = 60;

struct Child {
    int pid = -1;
    // Waits for the end and returns the exit code (128 + signal when a signal ended it). A child still
    // running after `limitSeconds` is killed, and the answer is -1 (also when the wait for it failed).
    int wait(int limitSeconds = kChildLimitSeconds);
};

// Starts scenario `name` in a child whose current folder is `dir`; `env` adds "NAME=value" entries. The
// child's standard output and error go to child.out and child.err in `dir`.
Child startChild(const std::string& name, const std::string& dir, const std::vector<std::string>& env = {});

// Starts it and waits for its end (at most `limitSeconds`); returns the exit code.
int runChild(const std::string& name, const std::string& dir, const std::vector<std::string>& env = {},
             int limitSeconds = kChildLimitSeconds);

// As runChild, with the child running as the user nobody when this process runs as root (an unprivileged
// user runs it as itself: permissions bind it already). `dir` and what is in it are handed to nobody first.
int runChildAsNobody(const std::string& name, const std::string& dir,
                     const std::vector<std::string>& env = {}, int limitSeconds = kChildLimitSeconds);

// The value of the environment variable `name` (how a child's scenario gets its settings); "" when unset.
std::string envText(const char* name);

// Waits until `path` exists, at most `limitSeconds`; true when it does.
bool waitForFile(const std::string& path, int limitSeconds = 30);

// A second process that holds something (a lock, an open table) until the object goes: scenario `name` runs
// in `dir`, calls childHolds() once it holds, and childMayLetGo() before it lets go.
class ChildHolding {
  public:
    ChildHolding(const std::string& name, const std::string& dir, const std::vector<std::string>& env = {});
    ~ChildHolding();
    ChildHolding(const ChildHolding&) = delete;
    ChildHolding& operator=(const ChildHolding&) = delete;
    // Whether the child said it holds.
    bool held() const { return held_; }
    // Tells the child to let go and waits for its end; answers its exit code (again: the same).
    int release();

  private:
    std::string dir_;
    Child child_;
    bool held_ = false;
    bool released_ = false;
    int code_ = -1;
};

// In a holding scenario: says that it holds now.
void childHolds();
// In a holding scenario: waits until the test lets go (at most `limitSeconds`); false when it did not.
bool childMayLetGo(int limitSeconds = kChildLimitSeconds);

}  // namespace zytest

#define ZY_CHILD_SCENARIO(name)                                         \
    static int childScenario_##name();                                  \
    [[maybe_unused]] static const bool childScenarioRegistered_##name = \
        zytest::registerChildScenario(#name, childScenario_##name);     \
    static int childScenario_##name()

// A scenario written as a test body: EXPECT_... and ASSERT_... count as the child's failures.
#define ZY_CHILD_CHECK(name)                                         \
    static void childCheck_##name();                                 \
    [[maybe_unused]] static const bool childCheckRegistered_##name = \
        zytest::registerChildCheck(#name, childCheck_##name);        \
    static void childCheck_##name()
