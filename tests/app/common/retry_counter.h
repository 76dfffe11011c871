// Counts the waits between attempts instead of waiting, and can act at a given wait.
#pragma once

#include <functional>

#include "app/common/retry_wait.h"

namespace zytest {

class RetryCounter {
  public:
    explicit RetryCounter(std::function<void(int)> onWait = {}) : onWait_(std::move(onWait)) {
        previous_ = zy::SetRetryWait([this] {
            ++waits_;
            if (onWait_) onWait_(waits_);
        });
    }
    ~RetryCounter() { zy::SetRetryWait(previous_); }
    RetryCounter(const RetryCounter&) = delete;
    RetryCounter& operator=(const RetryCounter&) = delete;
    int waits() const { return waits_; }

  private:
    std::function<void(int)> onWait_;
    zy::RetryWaiter previous_;
    int waits_ = 0;
};

}  // namespace zytest
