// ProgressBar: a horizontal bar that a thread of its own paints, so that the worker only counts. The worker
// calls increment() once per record; about once per 1 % of the range it wakes the painter, which also
// repaints at least every `maxWait` hundredths of a second.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/gui/gra_pres_space.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/signal.h"
#include "platform/sys/thread.h"

namespace zy {

// One object is the static that shows the bar, the signal its painter waits on and the painter thread.
// Range and counter may be set from any thread; the painter reads them without waiting for the worker.
class ProgressBar : public xpp::XbpStatic {
  public:
    ProgressBar(xpp::XbpPartRef parent = {}, xpp::XbpPartRef owner = {}, xpp::Point pos = {},
                xpp::Size size = {}, xpp::PresParams pp = {}, bool visible = true);
    ~ProgressBar() override;
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    std::string className() const override { return "ProgressBar"; }
    bool isDerivedFrom(std::string_view name) const override;

    std::atomic<int> maxWait{100};              // longest wait of the painter, in hundredths of a second
    std::atomic<int> color{xpp::CLR_DARKBLUE};  // palette colour of the part reached

    xpp::Value minimum() const;
    xpp::Value maximum() const;
    xpp::Value current() const;
    // Sets the lower (upper) end; a value beyond the other end swaps the two. Then current := minimum.
    ProgressBar& minimum(const xpp::Value& nMinimum);
    ProgressBar& maximum(const xpp::Value& nMaximum);
    // Sets the position (a number; anything else changes nothing) and restarts the counter from it, with
    // the step Int((maximum - minimum) / 100). Answers `current`.
    xpp::Value current(const xpp::Value& nCurrent);

    // Adds `n` to the counter and wakes the painter when the counter is a multiple of the step (always
    // when the step is 0). A value that is no number counts as 1. Answers true.
    bool increment(double n = 1) {
        const double counter = _current.load(std::memory_order_relaxed) + n;
        _current.store(counter, std::memory_order_relaxed);
        const double step = every.load(std::memory_order_relaxed);
        if (step == 0 || std::trunc(std::fmod(counter, step)) == 0) signal_->signal();
        return true;
    }
    bool increment(const xpp::Value& n) { return increment(n.isNumber() ? n.num() : 1.0); }
    // The counter that increment() advances (what the bar shows).
    double counter() const { return _current.load(std::memory_order_relaxed); }

    // Creates the static and starts the painter; returns once the painter's start block has shown it.
    void create() override;
    // Stops the painter and, unless called from the painter itself, waits until it has ended; then
    // destroys the static.
    void destroy() override;
    // Erases the bar, then resizes; the painter draws it anew at once.
    bool setSize(xpp::Size s, bool repaint = true) override;
    // Paints the bar now (any thread).
    virtual void display();

  protected:
    void displayProgress(const xpp::PresSpaceRef& oPS, xpp::Size aSize, xpp::Value aAttr);
    xpp::Signal& signalPart() { return *signal_; }
    xpp::Thread* threadPart();

    std::atomic<double> every{1};     // step between wake-ups of the painter
    std::atomic<double> _current{0};  // the counter that increment advances and the painter draws

  private:
    class Painter;
    void setCurrent(const xpp::Value& nCurrent);  // REQUIRES: mutex_ held

    mutable std::mutex mutex_;  // guards the range and `current`
    xpp::Value minimum_, maximum_, current_;
    std::shared_ptr<xpp::Signal> signal_ = std::make_shared<xpp::Signal>();
    std::shared_ptr<Painter> painter_;
};

}  // namespace zy
