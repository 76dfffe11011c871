// Running a scenario of this test program in a child process: for paths that end the process (QUIT) and
// for a second process that holds locks. The child is this program started again with the scenario's name
// in its environment; it runs the scenario before any test, in the folder given, and ends with its result.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zytest {

// Registers a scenario by name (at static initialisation). The scenario's result is the child's exit code.
bool registerChildScenario(const std::string& name, std::function<int()> body);

struct Child {
    int pid = -1;
    // Waits for the end and returns the exit code (128 + signal when a signal ended it; -1 when the wait for
    // it failed).
    int wait();
};

// Starts scenario `name` in a child whose current folder is `dir`; `env` adds "NAME=value" entries. The
// child's standard output and error go to child.out and child.err in `dir`.
Child startChild(const std::string& name, const std::string& dir, const std::vector<std::string>& env = {});

// Starts it and waits for its end; returns the exit code.
int runChild(const std::string& name, const std::string& dir, const std::vector<std::string>& env = {});

// Waits until `path` exists, at most `limitSeconds`; true when it does.
bool waitForFile(const std::string& path, int limitSeconds = 30);

}  // namespace zytest

#define ZY_CHILD_SCENARIO(name)                                         \
    static int childScenario_##name();                                  \
    [[maybe_unused]] static const bool childScenarioRegistered_##name = \
        zytest::registerChildScenario(#name, childScenario_##name);     \
    static int childScenario_##name()
