/*
 * Ends a wait by advancing a generation counter under the mutex, or leaves one pending flag behind
 * when nobody waits.
 */
#include "platform/sys/signal.h"

#include <chrono>

namespace xpp {

bool Signal::wait(int hundredths) {
    std::unique_lock lock(mutex_);
    if (pending_) {
        pending_ = false;
        return true;
    }
    // The wait ends only when the counter differs from this value, so a spurious wake-up puts the
    // thread back to waiting.
    const std::uint64_t seen = generation_;
    ++waiters_;
    auto signalled = [&] { return generation_ != seen; };
    bool got;
    if (hundredths <= 0) {
        cv_.wait(lock, signalled);
        got = true;
    } else {
        got = cv_.wait_for(lock, std::chrono::milliseconds(std::int64_t(hundredths) * 10), signalled);
    }
    --waiters_;
    return got;
}

void Signal::signal() {
    {
        std::lock_guard lock(mutex_);
        if (waiters_ == 0) {
            pending_ = true;
            return;
        }
        ++generation_;
    }
    cv_.notify_all();
}

}  // namespace xpp
