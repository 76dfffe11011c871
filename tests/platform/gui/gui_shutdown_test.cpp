// The end of a program with a GUI: the GUI thread stops before Qt's program-wide objects go, calls that
// wait for it return, and Qt says nothing. Each case runs in a child process that ends with exit(0); what
// it writes to stderr (Qt's message output included) is checked.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/gui/gui_thread.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/temp_dir.h"

namespace xpp::test {
namespace {

// Matches an output in which Qt reported nothing about threads or timers.
class QuietAboutThreads : public testing::MatcherInterface<const std::string&> {
  public:
    bool MatchAndExplain(const std::string& out, testing::MatchResultListener* listener) const override {
        for (const char* bad : {"Timers cannot be stopped", "another thread", "QObject::"}) {
            if (out.find(bad) != std::string::npos) {
                *listener << "the output has \"" << bad << "\": " << out;
                return false;
            }
        }
        return true;
    }
    void DescribeTo(std::ostream* os) const override { *os << "has no Qt warning about threads or timers"; }
};

testing::Matcher<const std::string&> quietAboutThreads() {
    return testing::MakeMatcher(new QuietAboutThreads);
}

class GuiShutdown : public testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GuiShutdown, ExitAfterWindowsWereShownLeavesNoQtWarning) {
    zytest::TempDir dir;
    EXPECT_EXIT(
        {
            DialogScope d({300, 200}, {50, 50}, "Ending");
            auto sle = make<XbpSle>(d.area(), {10, 60}, {200, 22});
            auto button =
                make<XbpPushButton>(d.area(), {10, 10}, {80, 24}, [](XbpPushButton& b) { b.caption = "OK"; });
            GuiDriver::typeText(*sle, "text");
            GuiDriver::click(*button);
            GuiDriver::settle();
            d->saveScreenshot((dir.path() / "ending.png").string());  // pixmaps: Qt's pixmap cache in use
            std::exit(0);
        },
        testing::ExitedWithCode(0), quietAboutThreads());
}

// A thread that keeps calling into the GUI thread until it is told to stop; joined by an exit handler that
// runs after the GUI thread stopped.
struct Caller {
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::thread thread;
};
Caller* gCaller = nullptr;  // the child process's one caller, joined at its exit

TEST_F(GuiShutdown, ACallWaitingForTheGuiThreadAsItStopsReturns) {
    EXPECT_EXIT(
        {
            gCaller = new Caller;  // lives to the end of the child process
            // Registered before the GUI starts, so it runs after the GUI thread's own exit handler.
            std::atexit([] {
                gCaller->stop = true;
                gCaller->thread.join();
                std::fprintf(stderr, "joined after %ld calls\n", gCaller->calls.load());
            });
            runInGui([] {});
            gCaller->thread = std::thread([] {
                while (!gCaller->stop) {
                    runInGui([] { std::this_thread::yield(); });
                    ++gCaller->calls;
                }
            });
            while (gCaller->calls < 100) std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), testing::ContainsRegex("joined after [0-9]+ calls"));
}

}  // namespace
}  // namespace xpp::test
