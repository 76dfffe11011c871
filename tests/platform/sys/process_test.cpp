/*
 * Starts small real programs through runProgram and checks the exit code, the arguments, the
 * working directory, the output file and the error left in fError. Each start is given as argument
 * list, wait flag, working directory and output file, in that order. One test puts a function in
 * place of the real start and must put the previous one back, because later calls go through the
 * same runner.
 */
#include "platform/sys/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sys/file_io.h"
#include "support/temp_dir.h"

using namespace xpp;

TEST(Process, WaitingReturnsTheExitCode) {
    // A program ended by a signal answers 128 plus the signal's number: SIGTERM is 15, so the last
    // case gives 143.
    struct Case {
        std::vector<std::string> argv;
        int code;
    } cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"/bin/sh", "-c", "exit 7"}, 7},
        {{"sh", "-c", "exit 255"}, 255},
        {{"sh", "-c", "kill -TERM $$"}, 128 + 15},
    };
    for (const auto& c : cases) EXPECT_EQ(runProgram({c.argv, true, {}, {}}), c.code) << c.argv.back();
}

TEST(Process, ArgumentsReachTheProgramUntouchedByAShell) {
    zytest::TempDir tmp;
    // A shell would split this at the blank and the semicolon and expand the rest; as one
    // untouched argument it names exactly one file.
    const std::string odd = "a b;c $(echo x) \"q\" *";
    ASSERT_EQ(runProgram({{"touch", odd}, true, tmp.str(), {}}), 0);
    EXPECT_TRUE(tmp.exists(odd));
}

TEST(Process, NotWaitingReturnsAtOnceAndTheProgramRuns) {
    zytest::TempDir tmp;
    EXPECT_EQ(runProgram({{"touch", tmp / "started"}, false, {}, {}}), 0);
    // The 0 above says nothing about touch having finished, so the file is polled for, with a
    // limit that keeps a failure from hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!tmp.exists("started") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(tmp.exists("started"));
}

TEST(Process, ProgramsThatCannotStart) {
    zytest::TempDir tmp;
    std::string notExecutable = tmp.write("plain.txt", "x");
    // A name not found on the search path and a missing path both give 2, a file that may not be
    // executed gives 5, and an empty argument list gives 87.
    struct Case {
        std::vector<std::string> argv;
        int ferror;
    } cases[] = {
        {{"zy-no-such-program"}, 2},
        {{tmp / "missing"}, 2},
        {{notExecutable}, 5},
        {{}, 87},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runProgram({c.argv, true, {}, {}}), -1);
        EXPECT_EQ(fError(), c.ferror) << (c.argv.empty() ? "(empty)" : c.argv[0]);
    }
}

TEST(Process, ARunnerReplacesTheRealStart) {
    std::vector<ProgramStart> seen;
    ProgramRunner previous = setProgramRunner([&](const ProgramStart& s) {
        seen.push_back(s);
        return 3;
    });
    EXPECT_EQ(runProgram({{"notepad", "/w/p.arc"}, true, "/w", {}}), 3);
    // The runner refers to the local list seen, so it must be taken out before this test returns.
    setProgramRunner(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].argv, (std::vector<std::string>{"notepad", "/w/p.arc"}));
    EXPECT_TRUE(seen[0].wait);
    EXPECT_EQ(seen[0].workDir, "/w");
    // The real start answers 0 here, where the replaced one would answer 3.
    EXPECT_EQ(runProgram({{"true"}, true, {}, {}}), 0);
}

TEST(Process, StandardOutputGoesToTheFileGiven) {
    zytest::TempDir tmp;
    tmp.write("out.txt", "an older and longer text");
    // Relative to the working directory; an existing file is emptied first.
    ASSERT_EQ(runProgram({{"sh", "-c", "echo first; echo second >&2"}, true, tmp.str(), "out.txt"}), 0);
    // The second line went to standard error, which the output file does not receive.
    EXPECT_EQ(tmp.read("out.txt"), "first\n");
    ASSERT_EQ(runProgram({{"echo", "x y"}, true, {}, tmp / "abs.txt"}), 0);
    EXPECT_EQ(tmp.read("abs.txt"), "x y\n");
    // A file that cannot be made: nothing starts.
    EXPECT_EQ(runProgram({{"touch", tmp / "ran"}, true, {}, tmp / "missing/out.txt"}), -1);
    EXPECT_EQ(fError(), 2);
    EXPECT_FALSE(tmp.exists("ran"));
}
