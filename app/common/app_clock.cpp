/*
 * Hands out shared pointers to one program-wide clock, the steady clock unless another is
 * installed. Both functions take the same mutex, and a caller's own reference keeps its clock
 * alive when another thread swaps it.
 */
#include "app/common/app_clock.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "platform/sys/thread.h"

namespace zy {

namespace {

class SteadyClock : public AppClock {
  public:
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void pause(int hundredths) override { xpp::sleep(hundredths); }
    bool wait(xpp::Signal& signal, int hundredths) override { return signal.wait(hundredths); }
};

// Program-wide: every thread measures on the one clock.
std::mutex clockMutex;
std::shared_ptr<AppClock> installed;

}  // namespace

std::shared_ptr<AppClock> appClock() {
    static const auto steady = std::make_shared<SteadyClock>();
    std::lock_guard lock(clockMutex);
    return installed ? installed : steady;
}

std::shared_ptr<AppClock> setAppClock(std::shared_ptr<AppClock> clock) {
    std::lock_guard lock(clockMutex);
    // Null when nothing was installed, so handing the answer back later restores the default.
    return std::exchange(installed, std::move(clock));
}

}  // namespace zy
