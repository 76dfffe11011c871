/*
 * Turns each report of a move into go on (true) or stop (false).
 */
#include "app/tableeditor/core/moment_watch.h"

#include <utility>

#include "app/common/app_clock.h"

namespace zy {

// watch_ is initialised last, so a report finds the other members ready.
MomentWatch::MomentWatch(std::function<void()> show, std::function<bool()> stopAsked)
    : show_(std::move(show)),
      stopAsked_(std::move(stopAsked)),
      started_(appClock()->now()),
      watch_([this](std::uint32_t) { return report(); }) {}

bool MomentWatch::report() {
    if (!shown_) {
        if (appClock()->now() - started_ < kLongRunMoment) return true;
        // Set first, so a report made within show_ cannot call it again.
        shown_ = true;
        if (show_) show_();
    }
    return !(stopAsked_ && stopAsked_());
}

}  // namespace zy
