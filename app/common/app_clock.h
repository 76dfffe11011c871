// The clock the program's rests and waits are measured on. It is the steady clock (never jumps) unless a test
// installs one it moves by hand; the setting is program-wide, read by any thread, and swapped under a lock.
#pragma once

#include <memory>

#include "platform/sys/signal.h"

namespace zy {

class AppClock {
  public:
    virtual ~AppClock() = default;
    // Seconds since an arbitrary start.
    virtual double now() = 0;
    // Pauses the calling thread for a polling interval of `hundredths`.
    virtual void pause(int hundredths) = 0;
    // Waits until `signal` is signalled or `hundredths` have passed on this clock (0: without limit); true
    // when signalled.
    virtual bool wait(xpp::Signal& signal, int hundredths) = 0;
};

// The clock in use.
std::shared_ptr<AppClock> appClock();
// Installs `clock` (null: the steady clock again) and answers the one before.
std::shared_ptr<AppClock> setAppClock(std::shared_ptr<AppClock> clock);

}  // namespace zy
