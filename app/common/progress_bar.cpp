/*
 * Draws a progress bar that its own painter thread repaints while another thread does the
 * counting. create starts the painter and waits until the bar has been shown; from then on a
 * signal or the end of maxWait leads to display and displayProgress. The limits and the current
 * value are guarded by mutex_, while painting reads the counter and the colour as atomics. destroy
 * and the destructor both stop the painter.
 */
#include "app/common/progress_bar.h"

#include <algorithm>

#include "app/common/app_clock.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/release_at_end.h"
#include "platform/sys/thread_id.h"

namespace zy {

using xpp::Value;

// The painter: shows the bar when it starts, then waits for a wake-up (at most maxWait) and paints, over
// and over until its interval is cleared. It holds the bar only while painting.
class ProgressBar::Painter : public xpp::Thread {
  public:
    // The bar is held weakly because a strong reference would keep it alive as long as the thread
    // runs. The signal is shared, so it outlasts a bar that goes away during the wait.
    Painter(std::weak_ptr<ProgressBar> bar, std::shared_ptr<xpp::Signal> wakeUp)
        : bar_(std::move(bar)), wakeUp_(std::move(wakeUp)) {}

    std::string className() const override { return "ProgressPainter"; }

    // Signalled once the start block has run.
    xpp::Signal started;

    void atStart() override {
        // Signals even when show() is left by an exception; otherwise create() would go on
        // waiting.
        const xpp::ReleaseAtEnd done([this] { started.signal(); });
        if (auto bar = bar_.lock()) bar->show();
    }

    void execute() override {
        int wait = 100;
        // The reference taken here ends with this statement, so the bar can be released during the
        // wait that follows.
        if (auto bar = bar_.lock()) wait = std::max(1, bar->maxWait.load());
        appClock()->wait(*wakeUp_, wait);
        if (auto bar = bar_.lock())
            bar->display();
        else
            setInterval({});
    }

  private:
    std::weak_ptr<ProgressBar> bar_;
    std::shared_ptr<xpp::Signal> wakeUp_;
};

ProgressBar::ProgressBar(xpp::XbpPartRef parent, xpp::XbpPartRef owner, xpp::Point pos, xpp::Size size,
                         xpp::PresParams pp, bool visible)
    : XbpStatic(std::move(parent), std::move(owner), pos, size, std::move(pp), visible) {
    type = xpp::STATIC_TYPE_RECESSEDBOX;
    xpp::on(*this, &xpp::XbpWindow::paint, &ProgressBar::display);
    color = xpp::CLR_DARKBLUE;
    // minimum(0) meets a maximum that is still unset and swaps nothing; maximum(100) then makes
    // `every` 1 and puts the counter at 0.
    current(0);
    every = 1;
    maxWait = 100;
    minimum(0);
    maximum(100);
}

ProgressBar::~ProgressBar() {
    if (!painter_) return;
    // The interval is cleared before the signal, or the painter could wake, paint and begin
    // another wait.
    painter_->setInterval({});
    signal_->signal();
    // The painter's temporary reference can be the last one. This destructor then runs on the
    // painter thread, which must not wait for its own end.
    if (xpp::threadId() != painter_->threadID()) painter_->synchronize(0);
}

bool ProgressBar::isDerivedFrom(std::string_view name) const {
    return xpp::equalsIgnoreCase(name, "ProgressBar") || xpp::equalsIgnoreCase(name, "Signal") ||
           xpp::equalsIgnoreCase(name, "Thread") || XbpStatic::isDerivedFrom(name);
}

Value ProgressBar::minimum() const {
    std::lock_guard lock(mutex_);
    return minimum_;
}

Value ProgressBar::maximum() const {
    std::lock_guard lock(mutex_);
    return maximum_;
}

Value ProgressBar::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

// The caller must hold mutex_. A range of 0 to 2500 makes `every` 25, and one below 100 makes it
// 0. A value that is no number changes nothing.
void ProgressBar::setCurrent(const Value& nCurrent) {
    if (!nCurrent.isNumber()) return;
    current_ = nCurrent;
    if (maximum_.isNumber() && minimum_.isNumber()) {
        every = std::trunc((maximum_.num() - minimum_.num()) / 100);
        _current = current_.num();
    }
}

Value ProgressBar::current(const Value& nCurrent) {
    std::lock_guard lock(mutex_);
    setCurrent(nCurrent);
    return current_;
}

// A minimum above the maximum swaps roles with it: on 0 to 100, minimum(150) gives 100 to 150. The
// counter goes back to the lower limit, here 100.
ProgressBar& ProgressBar::minimum(const Value& nMinimum) {
    std::lock_guard lock(mutex_);
    if (!maximum_.isNil() && nMinimum.isNumber() && maximum_.isNumber() && nMinimum.num() > maximum_.num()) {
        minimum_ = maximum_;
        maximum_ = nMinimum;
    } else {
        minimum_ = nMinimum;
    }
    setCurrent(minimum_);
    return *this;
}

// Mirrors minimum(): on 0 to 100, maximum(-50) gives -50 to 0 and puts the counter at -50.
ProgressBar& ProgressBar::maximum(const Value& nMaximum) {
    std::lock_guard lock(mutex_);
    if (!minimum_.isNil() && nMaximum.isNumber() && minimum_.isNumber() && nMaximum.num() < minimum_.num()) {
        maximum_ = minimum_;
        minimum_ = nMaximum;
    } else {
        maximum_ = nMaximum;
    }
    setCurrent(minimum_);
    return *this;
}

xpp::Thread* ProgressBar::threadPart() {
    return painter_.get();
}

void ProgressBar::create() {
    if (status() == xpp::XBP_STAT_CREATE) return;  // one painter per bar
    XbpStatic::create();
    painter_ = std::make_shared<Painter>(self<ProgressBar>(), signal_);
    // With interval 0 the pace comes from the wait inside execute().
    painter_->setInterval(0);
    painter_->start();
    painter_->started.wait(0);
}

void ProgressBar::destroy() {
    if (painter_) {
        // The painter is stopped and waited for before the window goes, so it does not paint on a
        // destroyed one.
        painter_->setInterval({});
        if (painter_->active()) signal_->signal();
        if (xpp::threadId() != painter_->threadID()) painter_->synchronize(0);
    }
    XbpStatic::destroy();
}

bool ProgressBar::setSize(xpp::Size s, bool repaint) {
    const auto me = self<XbpWindow>();
    if (auto ps = xpp::lockPS(me)) {
        const xpp::Size now = currentSize();
        // Clears the inside at the old size first; the signal after the resize has the painter
        // draw the bar at the new one.
        xpp::graSetAttrArea(ps, Value::array({xpp::CLR_WHITE, {}, {}, {}, {}}));
        xpp::graBox(ps, {1, 1}, {now.width - 2, now.height - 2}, xpp::GRA_FILL);
        xpp::unlockPS(me, ps);
    }
    const bool done = XbpStatic::setSize(s, repaint);
    signal_->signal();
    return done;
}

void ProgressBar::display() {
    const auto me = self<XbpWindow>();
    auto ps = xpp::lockPS(me);
    if (!ps) return;
    const xpp::Size now = currentSize();
    displayProgress(ps, {now.width - 2, now.height - 2}, Value::array({{}, {}, {}, {}, {}}));
    xpp::unlockPS(me, ps);
}

void ProgressBar::displayProgress(const xpp::PresSpaceRef& oPS, xpp::Size aSize, Value aAttr) {
    const int w = aSize.width, h = aSize.height;
    double range = 0;
    {
        // The lock covers only the reading of the limits, so painting does not hold up a thread
        // that sets the counter.
        std::lock_guard lock(mutex_);
        if (maximum_.isNumber() && minimum_.isNumber()) range = maximum_.num() - minimum_.num();
    }
    // The counter itself, not its distance from the minimum; a range of 0 paints no progress.
    double nX = range == 0 ? 0 : w * _current.load(std::memory_order_relaxed) / range;
    // On an inner size of 100 by 20 and a range of 0 to 200, a counter of 50 gives 25: white from
    // 26 to 100, colour from 2 to 25. A counter of 250 would give 125 and is cut to 99, which
    // keeps both boxes inside the frame.
    nX = std::min(nX, double(w - 1));
    auto& attr = *aAttr.arr();
    attr[0] = xpp::CLR_WHITE;
    xpp::graSetAttrArea(oPS, aAttr);
    xpp::graBox(oPS, {int(1 + nX), 1}, {w, h}, xpp::GRA_FILL);
    attr[0] = color.load();
    xpp::graSetAttrArea(oPS, aAttr);
    xpp::graBox(oPS, {2, 2}, {int(nX), h - 1}, xpp::GRA_FILL);
}

}  // namespace zy
