// SIGNAL objects: one thread waits until another signals, or until a time-out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/value/value.h"

namespace xpp {

// signal() wakes every thread that waits at that moment. A signal given while no thread waits is kept
// and ends the next wait() at once, so a wake-up is never lost; several such signals count as one.
class Signal : public Object {
  public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    std::string className() const override { return "Signal"; }
    bool isDerivedFrom(std::string_view name) const override {
        return equalsIgnoreCase(name, "Signal") || Object::isDerivedFrom(name);
    }

    // Waits until signalled or until `hundredths` hundredths of a second have passed (0: without limit).
    // True when signalled, false on time-out.
    bool wait(int hundredths = 0);
    void signal();

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::uint64_t generation_ = 0;
    int waiters_ = 0;
    bool pending_ = false;
};

}  // namespace xpp
