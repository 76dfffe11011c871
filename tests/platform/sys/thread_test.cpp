/*
 * Runs Thread objects through their life: start, repetition by interval, quit, synchronize,
 * restart and the hooks at the end. The tests hold a thread in a known state with a Signal or by
 * polling a run count, act on it from outside, and call synchronize before they read what its body
 * stored. Times are in hundredths of a second, and a synchronize time-out of 0 means no limit.
 */
#include "platform/sys/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/sys/signal.h"
#include "platform/sys/thread_id.h"

using namespace xpp;
using Clock = std::chrono::steady_clock;

namespace {

// Counts runs of execute() and stops repeating after `stopAfter` runs.
class CountingThread : public Thread {
  public:
    // With -1 the run count never matches, so the thread repeats until something outside ends it.
    explicit CountingThread(int stopAfter) : stopAfter_(stopAfter) {}
    void execute() override {
        // execute runs on the started thread while the test calls times() from its own, so both
        // take the lock.
        std::lock_guard lock(m_);
        times_.push_back(Clock::now());
        // Clearing the interval from within a run lets that run finish and prevents the next one.
        if (int(times_.size()) == stopAfter_) setInterval({});
    }
    std::vector<Clock::time_point> times() {
        std::lock_guard lock(m_);
        return times_;
    }

  private:
    int stopAfter_;
    std::mutex m_;
    std::vector<Clock::time_point> times_;
};

constexpr int kBound = 3000;  // hundredths: generous bound for waits on conditions

}  // namespace

TEST(Thread, IntervalDecidesHowOftenExecuteRuns) {
    // Where one run is expected, stopAfter is 5, so the thread must have ended because of its
    // interval and not because of the count.
    struct Case {
        const char* name;
        Value interval;  // before start
        int stopAfter;   // execute sets NIL after this many runs
        size_t runs;
    } cases[] = {
        {"no interval runs once", Value(), 5, 1},
        {"0 repeats at once", Value(0), 5, 5},
        {"2 hundredths between runs", Value(2), 4, 4},
        {"a non-number counts as NIL", Value("x"), 5, 1},
    };
    for (const auto& c : cases) {
        auto t = std::make_shared<CountingThread>(c.stopAfter);
        t->setInterval(c.interval);
        ASSERT_TRUE(t->start()) << c.name;
        ASSERT_TRUE(t->synchronize(kBound)) << c.name;
        EXPECT_FALSE(t->active()) << c.name;
        auto times = t->times();
        EXPECT_EQ(times.size(), c.runs) << c.name;
        // The type is tested before num() is read, as the interval may be NIL or text. Four runs
        // at 2 hundredths leave three gaps of at least 20 ms each.
        if (c.interval.isNumber() && c.interval.num() > 0) {
            for (size_t i = 1; i < times.size(); ++i)
                EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(int(c.interval.num() * 10)))
                    << c.name;
        }
    }
}

TEST(Thread, SetIntervalNilFromOutsideEndsAWaitingThread) {
    auto t = std::make_shared<CountingThread>(-1);
    t->setInterval(Value(1000000));  // would wait almost three hours between runs
    ASSERT_TRUE(t->start());
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (t->times().empty() && Clock::now() < deadline) std::this_thread::yield();
    // One run has been made and the thread is now in its long wait, which clearing the interval
    // must cut short.
    ASSERT_EQ(t->times().size(), 1u);
    t->setInterval({});
    EXPECT_TRUE(t->synchronize(kBound));
    // Still one: the thread woke up and ended without running execute again.
    EXPECT_EQ(t->times().size(), 1u);
}

TEST(Thread, QuitFromOutsideStopsRepetitionAndFromInsideUnwindsAtOnce) {
    auto outside = std::make_shared<CountingThread>(-1);
    outside->setInterval(Value(0));
    ASSERT_TRUE(outside->start());
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (outside->times().size() < 3 && Clock::now() < deadline) std::this_thread::yield();
    // At this point the thread has repeated, so its end is due to quit and not to a missing
    // interval.
    outside->quit();
    EXPECT_TRUE(outside->synchronize(kBound));

    std::atomic<bool> afterQuit{false};
    auto inside = std::make_shared<Thread>();
    inside->setInterval(Value(0));
    ASSERT_TRUE(inside->start(std::function<void()>([&] {
        // Called on its own thread, quit does not return: the line after it must not run, and the
        // interval of 0 must not start another round.
        threadObject()->quit();
        afterQuit = true;
    })));
    EXPECT_TRUE(inside->synchronize(kBound));
    EXPECT_FALSE(afterQuit);
}

TEST(Thread, NewThreadStartsWithDefaultErrorBlockFreshSettingsAndItsOwnIdentity) {
    // Two different blocks: handler is the default for new threads, own is set for the test's
    // thread only. Seeing handler in the new thread shows that it does not inherit its starter's
    // block.
    Value handler = makeBlock([](std::span<const Value>) { return Value(false); });
    setDefaultErrorBlock(handler);
    Value own = makeBlock([](std::span<const Value>) { return Value(true); });
    Value previous = errorBlock(own);
    set(SET_DATEFORMAT, "dd.mm.yyyy");

    Value seenBlock, seenFormat, seenObjectId;
    bool sameObject = false, startedFirst = false;
    std::atomic<bool> atStartRan{false};
    auto t = std::make_shared<Thread>();
    // The body copies atStartRan as its first act, so startedFirst is true only if this block ran
    // before it.
    t->setAtStart(makeBlock([&](std::span<const Value>) {
        atStartRan = true;
        return Value();
    }));
    ASSERT_TRUE(t->start(makeBlock([&](std::span<const Value> args) {
                             startedFirst = atStartRan;
                             seenBlock = errorBlock();
                             seenFormat = set(SET_DATEFORMAT);
                             sameObject = threadObject().get() == t.get();
                             seenObjectId = Value(threadId());
                             EXPECT_EQ(args.size(), 2u);
                             EXPECT_EQ(args[0].str(), "path");
                             EXPECT_EQ(args[1].num(), 7);
                             return Value();
                         }),
                         {Value("path"), Value(7)}));
    int idAtStart = t->threadID();
    // The body writes plain variables such as seenFormat, so they may be read only after this
    // wait.
    ASSERT_TRUE(t->synchronize(0));

    // The default block would reach threads started by later tests, so it is put back along with
    // this thread's own block and settings.
    errorBlock(previous);
    setDefaultErrorBlock({});
    resetSettings();
    EXPECT_TRUE(startedFirst);
    EXPECT_TRUE(seenBlock.identical(handler));
    EXPECT_EQ(seenFormat.str(), "mm/dd/yyyy");
    EXPECT_TRUE(sameObject);
    EXPECT_EQ(seenObjectId.num(), idAtStart);
    EXPECT_NE(idAtStart, threadId());
}

TEST(Thread, StartRefusesWhileActiveAndRestartsAfterTheEnd) {
    Signal release;
    auto t = std::make_shared<Thread>();
    // The body waits without limit, which keeps the thread active until the test signals.
    auto body = [&] { release.wait(0); };
    ASSERT_TRUE(t->start(std::function<void()>(body)));
    EXPECT_TRUE(t->active());
    EXPECT_FALSE(t->start(std::function<void()>(body)));
    // Refused as well while the first run is active, whatever is passed.
    EXPECT_FALSE(t->start(Value("NotABlock")));
    release.signal();
    ASSERT_TRUE(t->synchronize(kBound));
    int first = t->threadID();
    ASSERT_TRUE(t->start(std::function<void()>(body)));
    // If the new run is not waiting yet, the signal is kept for it, so the thread ends either way.
    release.signal();
    ASSERT_TRUE(t->synchronize(kBound));
    EXPECT_NE(t->threadID(), first);
}

TEST(Thread, SynchronizeTimesOutWhileRunningAndRefusesToWaitForItself) {
    Signal release;
    auto t = std::make_shared<Thread>();
    // Starts at -1, so the final 0 proves that the call came back and answered false.
    std::atomic<int> selfWait{-1};
    ASSERT_TRUE(t->start(std::function<void()>([&] {
        // Waiting for itself without limit would never end, so the call must refuse instead of
        // blocking.
        selfWait = threadObject()->synchronize(0) ? 1 : 0;
        release.wait(0);
    })));
    EXPECT_FALSE(t->synchronize(1));
    release.signal();
    EXPECT_TRUE(t->synchronize(kBound));
    EXPECT_EQ(selfWait, 0);
}

TEST(Thread, ErrorEscapingTheBodyEndsOnlyThatThreadAndEndHooksRun) {
    // The test never takes the hook out again, so it must use statics and not locals; call_once
    // keeps a repeated run of the test from adding it twice.
    static std::atomic<int> hookRuns{0};
    static std::atomic<int> hookThread{0};
    static std::once_flag once;
    std::call_once(once, [] {
        addThreadEndHook([] {
            ++hookRuns;
            hookThread = threadId();
        });
    });
    // Threads of other tests may have counted already, so only the difference is checked.
    int before = hookRuns;
    auto t = std::make_shared<Thread>();
    // Nothing in the body catches this break; the thread must still end normally enough for
    // synchronize to succeed and the hook to run on it.
    ASSERT_TRUE(t->start(std::function<void()>([] { breakWith(Value("no recovery sequence")); })));
    ASSERT_TRUE(t->synchronize(kBound));
    EXPECT_EQ(hookRuns, before + 1);
    EXPECT_EQ(hookThread, t->threadID());
}

// The test's own thread was not started through Thread, yet it gets one lasting object, which
// counts as active and refuses start.
TEST(Thread, ThreadObjectOfAThreadNotStartedHere) {
    ThreadRef main = threadObject();
    ASSERT_TRUE(main);
    EXPECT_EQ(main, threadObject());
    EXPECT_TRUE(main->active());
    EXPECT_EQ(main->threadID(), threadId());
    EXPECT_FALSE(main->start());
    main->quit();  // does nothing here
    EXPECT_TRUE(main->active());
}

TEST(Thread, ASubclassCountsAsAThread) {
    // Class names are compared without regard to letter case, and a subclass answers both to its
    // own name and to that of its base.
    struct MagicHelp : Thread {
        std::string className() const override { return "MagicHelp"; }
    };
    auto m = std::make_shared<MagicHelp>();
    EXPECT_TRUE(m->isDerivedFrom("Thread"));
    EXPECT_TRUE(m->isDerivedFrom("MAGICHELP"));
    EXPECT_FALSE(m->isDerivedFrom("Signal"));
    EXPECT_TRUE(Signal().isDerivedFrom("signal"));
}

TEST(Sleep, SuspendsAtLeastTheHundredthsGiven) {
    for (int hundredths : {0, 1, 3}) {
        auto t0 = Clock::now();
        sleep(hundredths);
        EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(hundredths * 10)) << hundredths;
    }
}
