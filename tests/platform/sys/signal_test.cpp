/*
 * Checks how Signal's wait and signal work together: a wait ends by time-out with false or by a
 * signal with true, a signal given early is kept for the next wait, and one signal reaches all
 * waiting threads. Where a thread must already be waiting, the tests repeat the signal, because
 * nothing tells them the exact moment the wait begins.
 */
#include "platform/sys/signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace xpp;
using Clock = std::chrono::steady_clock;

TEST(Signal, WaitTimesOutWhenNobodySignals) {
    for (int hundredths : {1, 5, 20}) {
        Signal s;
        auto t0 = Clock::now();
        EXPECT_FALSE(s.wait(hundredths)) << hundredths;
        // Only a lower bound is checked, 5 hundredths being 50 ms, since the scheduler may wake
        // the thread later.
        EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(hundredths * 10)) << hundredths;
    }
}

TEST(Signal, WaitReturnsTrueWhenSignalled) {
    // A time-out of 100000 hundredths is 1000 seconds, so a true result cannot be mistaken for a
    // short wait running out.
    struct Case {
        const char* name;
        int timeout;            // hundredths; 0 = without limit
        bool signalBeforeWait;  // a signal given while nobody waits is kept
    } cases[] = {
        {"kept signal, long time-out", 100000, true},
        {"kept signal, no limit", 0, true},
        {"signal while waiting, long time-out", 100000, false},
        {"signal while waiting, no limit", 0, false},
    };
    for (const auto& c : cases) {
        Signal s;
        if (c.signalBeforeWait) {
            s.signal();
            EXPECT_TRUE(s.wait(c.timeout)) << c.name;
            continue;
        }
        std::atomic<bool> waiting{false}, result{false};
        std::thread waiter([&] {
            waiting = true;
            result = s.wait(c.timeout);
        });
        // Keep signalling until the waiter has returned: the first signal may come before it waits.
        while (!waiting) std::this_thread::yield();
        auto deadline = Clock::now() + std::chrono::seconds(30);
        std::atomic<bool> done{false};
        std::thread signaller([&] {
            while (!done && Clock::now() < deadline) {
                s.signal();
                std::this_thread::yield();
            }
        });
        // The waiter is joined before done is set; stopping the signaller earlier could leave a
        // wait without limit asleep for good.
        waiter.join();
        done = true;
        signaller.join();
        EXPECT_TRUE(result) << c.name;
    }
}

TEST(Signal, OneSignalWakesEveryWaiterAndKeptSignalsCountOnce) {
    Signal s;
    s.signal();
    s.signal();
    // Uses up what both signals left, so the next wait has to time out.
    EXPECT_TRUE(s.wait(100));
    EXPECT_FALSE(s.wait(1));  // the two kept signals counted as one

    std::atomic<int> woken{0}, waiting{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            ++waiting;
            if (s.wait(0)) ++woken;
        });
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (woken < 3 && Clock::now() < deadline) {
        // Each thread counts itself in just before it waits, so even at 3 a signal may come too
        // early; the loop therefore goes on until all have woken.
        if (waiting == 3) s.signal();
        std::this_thread::yield();
    }
    for (auto& t : waiters) t.join();
    EXPECT_EQ(woken, 3);
}
