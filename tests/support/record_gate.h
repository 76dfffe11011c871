// Holds a long pass of the editor's thread on chosen records, so that a test moves the program's clock and
// types a key while the pass is known to run: a function of the test that the pass evaluates on each record
// (in an order's key, a filter) calls pass() with the record number.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace zytest {

class RecordGate {
  public:
    // A place to hold: the `visit`-th time (from 1) the pass reaches record `recno`.
    struct Hold {
        std::uint32_t recno = 0;
        int visit = 1;
    };
    // Holds at each of `holds` in turn, once armed.
    explicit RecordGate(std::vector<Hold> holds) : holds_(std::move(holds)) {}
    RecordGate(const RecordGate&) = delete;
    RecordGate& operator=(const RecordGate&) = delete;
    // Lets every hold go: a failed case must not leave the editor waiting.
    ~RecordGate() { release(holds_.size()); }

    // From now on the visits count and the pass holds.
    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
    }
    // In the editor's thread: counts a visit of `recno` and, when it is the next hold, waits there until the
    // test releases it (or a minute passes).
    void pass(std::uint32_t recno) {
        std::unique_lock lock(mutex_);
        if (!armed_) return;
        const int visit = ++visits_[recno];
        const std::size_t i = held_;
        if (i >= holds_.size() || holds_[i].recno != recno || holds_[i].visit != visit) return;
        held_ = i + 1;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(60), [&] { return released_ > i; });
    }
    // In the test: waits (at most a minute) until the pass holds at the n-th hold (from 1).
    bool heldAt(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return held_ >= n; });
    }
    // Lets the pass go on from the first `n` holds.
    void release(std::size_t n) {
        std::lock_guard lock(mutex_);
        released_ = std::max(released_, n);
        changed_.notify_all();
    }

  private:
    std::vector<Hold> holds_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::uint32_t, int> visits_;
    bool armed_ = false;
    std::size_t held_ = 0, released_ = 0;
};

}  // namespace zytest
