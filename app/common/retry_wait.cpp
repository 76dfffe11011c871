/*
 * Pauses between two attempts, either through an installed replacement or by polling for a key.
 */
#include "app/common/retry_wait.h"

#include <mutex>

#include "platform/sys/events.h"
#include "platform/sys/thread.h"

namespace zy {

namespace {
std::mutex gMutex;
RetryWaiter gWaiter;  // program-wide: the replacement tests install

void inkeyOneSecond() {
    // Fifty passes of two hundredths make the second; a key ends it early.
    for (int hundredths = 0; hundredths < 100; hundredths += 2) {
        if (xpp::nextAppEvent() == xpp::EVENT_KEYBOARD) {
            xpp::Value mp1, mp2;
            xpp::EventTargetRef target;
            xpp::appEvent(mp1, mp2, target, 1);
            return;
        }
        xpp::sleep(2);
    }
}
}  // namespace

void RetryWait() {
    RetryWaiter waiter;
    {
        std::lock_guard lock(gMutex);
        // Called from a copy after the lock is released, so a replacement may itself call
        // SetRetryWait without deadlock.
        waiter = gWaiter;
    }
    if (waiter) {
        waiter();
    } else {
        inkeyOneSecond();
    }
}

RetryWaiter SetRetryWait(RetryWaiter waiter) {
    std::lock_guard lock(gMutex);
    std::swap(gWaiter, waiter);
    return waiter;
}

}  // namespace zy
