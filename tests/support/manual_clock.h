// A clock for the program's rests and waits that moves only when the test moves it, so that a time-bound
// test asserts the order of what happens and counts, not wall time. Installed for the life of the object.
// A thread's waits on it end when their signal comes, or once the test has moved the clock past their end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "app/common/app_clock.h"
#include "platform/sys/thread.h"

namespace zytest {

class ManualClock : public zy::AppClock {
  public:
    double now() override {
        std::lock_guard lock(mutex_);
        return seconds_;
    }
    // A pass of a polling loop: counted, and a short real pause so the loop does not spin.
    void pause(int) override {
        xpp::sleep(1);
        std::lock_guard lock(mutex_);
        ++pauses_;
        changed_.notify_all();
    }
    bool wait(xpp::Signal& signal, int hundredths) override {
        double until = 0;
        {
            std::lock_guard lock(mutex_);
            until = seconds_ + hundredths / 100.0;
            waits_.push_back(hundredths);
            changed_.notify_all();
        }
        while (true) {
            if (signal.wait(1)) return true;
            std::lock_guard lock(mutex_);
            if (hundredths > 0 && seconds_ >= until - 1e-9) return false;
        }
    }

    // Moves the clock forward.
    void advance(double seconds) {
        std::lock_guard lock(mutex_);
        seconds_ += seconds;
    }
    // Passes of polling loops so far.
    long pauses() {
        std::lock_guard lock(mutex_);
        return pauses_;
    }
    // The lengths (hundredths) of the waits begun so far, in order.
    std::vector<int> waits() {
        std::lock_guard lock(mutex_);
        return waits_;
    }
    // Waits (at most 20 s) until `done` holds for the clock's counts; false when it does not.
    template <class Cond>
    bool waitUntil(Cond done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return done(pauses_, waits_); });
    }
    // Waits until polling loops have made `n` more passes than `since`.
    bool waitForPasses(long since, long n) {
        return waitUntil([&](long pauses, const std::vector<int>&) { return pauses >= since + n; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    double seconds_ = 1000;  // far from 0, which the program may read as "never"
    long pauses_ = 0;
    std::vector<int> waits_;
};

// Installs a manual clock for the scope; the clock before comes back at its end.
class ManualClockScope {
  public:
    ManualClockScope() : previous_(zy::setAppClock(clock_)) {}
    ~ManualClockScope() { zy::setAppClock(previous_); }
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;
    ManualClock& operator*() const { return *clock_; }
    ManualClock* operator->() const { return clock_.get(); }

  private:
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::shared_ptr<zy::AppClock> previous_;
};

}  // namespace zytest
