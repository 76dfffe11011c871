#include "app/tableeditor/core/search_progress.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/app_clock.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/search_progress_layout.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/scan_watch.h"
#include "platform/gui/keys.h"
#include "platform/sys/events.h"

namespace zy {

namespace {

// How long a search runs before its window shows, in seconds.
constexpr double kMoment = 0.5;

// The window of one search. No loop runs while the search works: the search asks the window whether its user
// asked to stop, and the window then takes what "Stop", Esc and the close box queued.
class SearchProgressDialog : public SearchProgress_Layout {
  public:
    // The bar over a table of `records` records. It counts the search's reports (one per ScanCounter::kEvery
    // records passed), so that it wakes its painter at every 1 % of them.
    void start(std::uint32_t records) {
        Bar->minimum(xpp::Value(0.0));
        Bar->maximum(xpp::Value(double(std::max<std::uint32_t>(1, records / xpp::ScanCounter::kEvery))));
        Bar->current(xpp::Value(0.0));
        Bar->show();
    }
    void advance() { Bar->increment(); }
    bool stopAsked();

  protected:
    void createLayout() override {
        SearchProgress_Layout::createLayout();
        firstFocus = StopButton;
    }
};

bool HasEsc(const std::vector<xpp::Value>& keys) {
    for (const xpp::Value& k : keys)
        if (k.isNumber() && int(k.num()) == xpp::KEY_ESC) return true;
    return false;
}

bool SearchProgressDialog::stopAsked() {
    bool stop = !xpp::takeAppEvents(StopButton.get(), xpp::EVENT_ACTIVATE).empty();
    stop = !xpp::takeAppEvents(this, xpp::EVENT_CLOSE).empty() || stop;
    for (const xpp::EventTarget* t :
         {static_cast<const xpp::EventTarget*>(this), static_cast<const xpp::EventTarget*>(StopButton.get())})
        stop = HasEsc(xpp::takeAppEvents(t, xpp::EVENT_KEYBOARD)) || stop;
    return stop;
}

}  // namespace

bool SearchRun(const std::function<void()>& move) {
    if (xpp::scanWatched()) {
        // Part of an outer search: its watch asks, its stop ends that run.
        move();
        return true;
    }
    const std::uint32_t recno = xpp::recNo();
    const std::shared_ptr<AppClock> clock = appClock();
    const double started = clock->now();
    std::shared_ptr<SearchProgressDialog> dialog;
    std::optional<ModalFrame> frame;
    bool stopped = false;
    {
        xpp::ScanWatch watch([&](std::uint32_t) {
            if (!frame) {
                if (clock->now() - started < kMoment) return true;
                dialog = std::make_shared<SearchProgressDialog>();
                frame.emplace(dialog, nullptr);
                dialog->start(xpp::lastRec());
                frame->show();
            }
            dialog->advance();
            return !dialog->stopAsked();
        });
        try {
            move();
        } catch (const xpp::ScanStopped&) {
            stopped = true;
        }
    }
    frame.reset();
    if (stopped) xpp::dbGoto(recno);
    return !stopped;
}

}  // namespace zy
