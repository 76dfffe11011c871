// A clock for the program's rests and waits that moves only when the test moves it, so that a time-bound
// test asserts the order of what happens and counts, not wall time. Installed for the life of the object.
// A thread's waits on it end when their signal comes, or once the test has moved the clock past their end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/common/app_clock.h"
#include "platform/sys/thread.h"
#include "platform/sys/thread_id.h"

namespace zytest {

class ManualClock : public zy::AppClock {
  public:
    double now() override {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex_);
            hook = onRead_;
        }
        if (hook) hook();
        std::lock_guard lock(mutex_);
        return seconds_;
    }
    // Calls `hook` at every reading of the clock, in the reading thread, before the time is read: a run that
    // looks at the clock at its reports (until its progress shows) can be held there, and the test may move
    // the clock meanwhile.
    void onRead(std::function<void()> hook) {
        std::lock_guard lock(mutex_);
        onRead_ = std::move(hook);
    }
    // A pass of a polling loop: counted for the calling thread, and a short real pause so the loop does not
    // spin.
    void pause(int) override {
        xpp::sleep(1);
        std::lock_guard lock(mutex_);
        ++passes_[xpp::threadId()];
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
    // Passes of the polling loop of thread `thread` (xpp::threadId) so far.
    long passes(int thread) {
        std::lock_guard lock(mutex_);
        return passes_[thread];
    }
    // The lengths (hundredths) of the waits begun so far, in order.
    std::vector<int> waits() {
        std::lock_guard lock(mutex_);
        return waits_;
    }
    // Waits (at most 20 s) until the polling loop of `thread` has made `n` more passes than now; false when
    // it has not.
    bool waitForPasses(int thread, long n) {
        std::unique_lock lock(mutex_);
        const long until = passes_[thread] + n;
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return passes_[thread] >= until; });
    }
    // Waits (at most 20 s) until `count` waits have begun; false when they have not.
    bool waitForWaits(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return waits_.size() >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    double seconds_ = 1000;       // far from 0, which the program may read as "never"
    std::map<int, long> passes_;  // by thread
    std::vector<int> waits_;
    std::function<void()> onRead_;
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
