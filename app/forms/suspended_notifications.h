// Suspending the current work area's notifications for a span.
#pragma once

#include "platform/dbe/dbe.h"

namespace zy {

// Suspends the current area's notifications on construction and resumes them on destruction (suspensions
// nest).
class SuspendedNotifications {
  public:
    SuspendedNotifications() { xpp::dbSuspendNotifications(); }
    ~SuspendedNotifications() { xpp::dbResumeNotifications(); }
    SuspendedNotifications(const SuspendedNotifications&) = delete;
    SuspendedNotifications& operator=(const SuspendedNotifications&) = delete;
};

}  // namespace zy
