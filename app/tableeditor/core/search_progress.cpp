#include "app/tableeditor/core/search_progress.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/moment_watch.h"
#include "app/tableeditor/core/search_progress_layout.h"
#include "app/tableeditor/core/stop_request.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/scan_watch.h"

namespace zy {

namespace {

// The window of one run. No loop runs while the run works: the run asks the window whether its user asked to
// stop, and the window then takes what "Stop", Esc and the close box queued.
class SearchProgressDialog : public SearchProgress_Layout {
  public:
    using SearchProgress_Layout::SearchProgress_Layout;
    // The bar over `records` records. It counts the run's reports (one per ScanCounter::kEvery records
    // passed), so that it wakes its painter at every 1 % of them.
    void start(std::uint32_t records) {
        Bar->minimum(xpp::Value(0.0));
        Bar->maximum(xpp::Value(double(std::max<std::uint32_t>(1, records / xpp::ScanCounter::kEvery))));
        Bar->current(xpp::Value(0.0));
        Bar->show();
    }
    void advance() { Bar->increment(); }
    StopControls stopControls() { return {self<SearchProgressDialog>(), StopButton}; }

  protected:
    void createLayout() override {
        SearchProgress_Layout::createLayout();
        firstFocus = StopButton;
    }
};

}  // namespace

bool StoppableRun(const std::string& caption, std::uint32_t records, const std::function<void()>& work) {
    if (xpp::scanWatched()) {
        // Part of an outer run: its watch asks, its stop ends that run.
        work();
        return true;
    }
    std::shared_ptr<SearchProgressDialog> dialog;
    std::optional<ModalFrame> frame;
    StopControls stop;
    bool stopped = false;
    {
        MomentWatch watch(
            [&] {
                dialog = std::make_shared<SearchProgressDialog>(caption);
                frame.emplace(dialog, nullptr);
                dialog->start(records);
                frame->show();
                stop = dialog->stopControls();
            },
            [&] {
                dialog->advance();
                return stop.asked();
            });
        try {
            work();
        } catch (const xpp::ScanStopped&) {
            stopped = true;
        }
    }
    frame.reset();
    return !stopped;
}

bool SearchRun(const std::function<void()>& move) {
    const std::uint32_t recno = xpp::recNo();
    const bool ran = StoppableRun("Searching", xpp::lastRec(), move);
    if (!ran) xpp::dbGoto(recno);
    return ran;
}

}  // namespace zy
