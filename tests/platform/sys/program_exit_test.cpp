#include "platform/sys/program_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/sys/settings.h"
#include "platform/sys/thread.h"

using namespace xpp;

namespace {

// In the child process: registers hooks that report on standard error, then quits from a worker thread
// with the given ERRORLEVEL while the main thread waits for that thread.
void quitFromWorker(int code) {
    atProgramExit([](const ProgramExit& e) {
        outErr("first registered: code " + std::to_string(e.code) +
               (e.afterError ? " rollback\n" : " commit\n"));
    });
    atProgramExit([](const ProgramExit&) { throw std::runtime_error("hook failed"); });
    atProgramExit([](const ProgramExit&) { outErr("last registered\n"); });
    auto worker = std::make_shared<Thread>();
    worker->start(std::function<void()>([code] {
        errorLevel(code);
        quit();
    }));
    worker->synchronize(0);
    outErr("main thread went on\n");  // never reached: quit ends the whole process
    std::_Exit(99);
}

}  // namespace

TEST(ProgramExitDeathTest, QuitFromAWorkerThreadEndsTheProcessWithErrorLevelAfterTheHooks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int code;
        const char* expectedOutput;
    } cases[] = {
        {0, "last registered\n.*hook failed.*\nfirst registered: code 0 commit\n$"},
        {1, "last registered\n.*hook failed.*\nfirst registered: code 1 rollback\n$"},
        {3, "first registered: code 3 rollback\n$"},
        {255, "first registered: code 255 rollback\n$"},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(quitFromWorker(c.code), testing::ExitedWithCode(c.code), c.expectedOutput) << c.code;
}

TEST(ProgramExit, ErrorLevelReturnsThePreviousCode) {
    int start = errorLevel();
    EXPECT_EQ(errorLevel(1), start);
    EXPECT_EQ(errorLevel(), 1);
    EXPECT_EQ(errorLevel(start), 1);
}
