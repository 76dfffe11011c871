/*
 * Tests a progress bar that is painted by a thread of its own. Increments move a counter and
 * signal the painter at each step; the painter also wakes by itself when `maxWait` runs out. Tests
 * of the arithmetic leave the bar uncreated, so that no painter takes the signal before they look
 * at it. The others create it in a dialog and follow the painter through pixels, its thread state
 * or a manual clock that counts its waits.
 */
#include "app/common/progress_bar.h"

#include <gtest/gtest.h>

#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/manual_clock.h"

namespace {

using xpp::Value;
using xpp::test::DialogScope;
using xpp::test::GuiDriver;

constexpr int kBlue = 0x000080, kWhite = 0xFFFFFF;

// Opens the bar's step, counter, signal and painter to the tests.
class OpenBar : public zy::ProgressBar {
  public:
    using ProgressBar::ProgressBar;
    double step() const { return every; }
    double counter() const { return _current; }
    // True when the painter was woken since the last look (the signal keeps a wake-up for the next wait).
    bool woken() { return signalPart().wait(1); }
    xpp::Thread* painter() { return threadPart(); }
    bool destroyFromPainter = false;
    // Atomic because the painter thread writes it while the test thread polls it.
    std::atomic<bool> destroyedFromPainter{false};
    void display() override {
        if (destroyFromPainter && !destroyedFromPainter) {
            destroy();
            // Set after destroy() has returned, so a true value proves that the call did not block
            // the painter. The return below keeps the destroyed bar from being painted.
            destroyedFromPainter = true;
            return;
        }
        ProgressBar::display();
    }
};

std::shared_ptr<OpenBar> makeBar(const xpp::XbpPartRef& parent, bool create = true, int maxWait = 100) {
    auto bar = std::make_shared<OpenBar>(parent, xpp::XbpPartRef{}, xpp::Point{10, 10}, xpp::Size{202, 22},
                                         xpp::PresParams{}, false);
    // Set before create(), which starts the painter, so that its first wait already has this
    // length.
    bar->maxWait = maxWait;
    if (create) bar->create();
    return bar;
}

TEST(ProgressBar, RangeAssignmentsSwapCrossedEndsAndRestartTheCounter) {
    auto bar = makeBar({}, false);
    EXPECT_EQ(bar->minimum().num(), 0);
    EXPECT_EQ(bar->maximum().num(), 100);
    EXPECT_EQ(bar->current().num(), 0);
    EXPECT_EQ(bar->step(), 1);
    EXPECT_EQ(bar->maxWait, 100);
    EXPECT_EQ(bar->color, xpp::CLR_DARKBLUE);

    // The new minimum lies above the maximum of 100, so the two ends are swapped: the range
    // becomes 100 to 150 and the counter restarts at 100.
    bar->minimum(150);
    EXPECT_EQ(bar->minimum().num(), 100);
    EXPECT_EQ(bar->maximum().num(), 150);
    EXPECT_EQ(bar->current().num(), 100);
    EXPECT_EQ(bar->counter(), 100);
    // Crossed the other way: -5 is below the minimum of 100, so the range becomes -5 to 100 and
    // the old maximum of 150 is dropped.
    bar->maximum(-5);
    EXPECT_EQ(bar->minimum().num(), -5);
    EXPECT_EQ(bar->maximum().num(), 100);
    EXPECT_EQ(bar->current().num(), -5);

    EXPECT_EQ(bar->current("x").num(), -5);  // no number: nothing changes
    EXPECT_EQ(bar->current(7).num(), 7);
    // An argument that is no number counts as an increment of one, taking the counter from 7 to 8.
    EXPECT_TRUE(bar->increment(Value("x")));
    EXPECT_EQ(bar->counter(), 8);
    bar->increment(5);
    EXPECT_EQ(bar->counter(), 13);
    EXPECT_EQ(bar->current().num(), 7);  // increments leave `current` alone
}

TEST(ProgressBar, WakesThePainterAtEachStep) {
    struct Case {
        double min, max, current;
        int wakeAt;  // counter values that wake the painter are the multiples of this
    };
    const Case cases[] = {{1, 500, 1, 4}, {0, 100, 0, 1}, {0, 50, 0, 1}, {0, 99, 0, 1}};
    for (const Case& c : cases) {
        auto bar = makeBar({}, false);
        bar->minimum(c.min);
        bar->maximum(c.max);
        bar->current(c.current);
        bar->woken();  // drop the wake-ups of the set-up
        // With the range 1 to 500 the counter runs from 2 to 14 here, and the painter is woken at
        // 4, 8 and 12. In the other ranges each increment wakes it.
        for (int i = 0; i < 13; ++i) {
            bar->increment();
            const long counter = long(bar->counter());
            EXPECT_EQ(bar->woken(), counter % c.wakeAt == 0) << c.max << " at " << counter;
        }
    }
}

TEST(ProgressBar, CreateReturnsWithTheBarShownSoThatHideHolds) {
    zytest::ManualClockScope clock;
    DialogScope d({300, 100}, {50, 50}, "Bar", {}, xpp::DLG_BORDER_NONE);
    auto bar = makeBar(d.area());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->painter()->active());
    ASSERT_TRUE(clock->waitForWaits(1));  // the painter waits for a wake-up
    // Hidden only once the painter has reached its first wait, so nothing from its start can still
    // show the bar. The paint after the increment must not show it again either.
    bar->hide();
    bar->increment();
    ASSERT_TRUE(clock->waitForWaits(2));  // woken, it has painted and waits again
    GuiDriver::settle();
    EXPECT_FALSE(bar->isVisible());
    bar->destroy();
}

TEST(ProgressBar, PaintsTheReachedAndTheRemainingPart) {
    DialogScope d({300, 100}, {50, 50}, "Bar", {}, xpp::DLG_BORDER_NONE);
    // The short wait makes the painter repaint often, which this test relies on because assigning
    // `current` does not wake it.
    auto bar = makeBar(d.area(), true, 2);
    struct Case {
        int counter;
        std::vector<xpp::Point> blue, white;
    };
    // In the range 0 to 100 the colour changes between x 100 and 101 at a counter of 50, and
    // between 199 and 200 at 100. A counter of 150 is past the maximum and is drawn like 100.
    const Case cases[] = {
        {0, {}, {{3, 2}, {3, 19}, {100, 10}, {200, 1}, {200, 20}}},
        {50, {{2, 2}, {100, 19}, {50, 10}}, {{101, 1}, {200, 20}, {150, 10}}},
        {100, {{2, 2}, {199, 19}, {100, 10}}, {{200, 1}, {200, 20}}},
        {150, {{2, 2}, {199, 19}}, {{200, 10}}},
    };
    for (const Case& c : cases) {
        bar->current(c.counter);
        // The painter works in another thread, so the points are polled until all of them match or
        // the time is up.
        const bool painted = GuiDriver::pumpUntil(
            [&] {
                for (const auto& p : c.blue)
                    if (GuiDriver::pixelAt(*bar, p) != kBlue) return false;
                for (const auto& p : c.white)
                    if (GuiDriver::pixelAt(*bar, p) != kWhite) return false;
                return true;
            },
            2000);
        EXPECT_TRUE(painted) << c.counter;
        if (c.counter == 50) bar->saveScreenshot(GuiDriver::screenshotPath("progress_bar_50.png"));
    }
    bar->destroy();
}

TEST(ProgressBar, RepaintsWithinASecondWithoutIncrements) {
    zytest::ManualClockScope clock;
    DialogScope d({300, 100}, {50, 50}, "Bar", {}, xpp::DLG_BORDER_NONE);
    auto bar = makeBar(d.area(), true, 5);
    ASSERT_TRUE(clock->waitForWaits(1));
    clock->advance(0.05);  // the first wait of 5 hundredths ends: the painter paints
    // The point at x 150 is still unreached at a counter of 0 and is reached at 80, so its colour
    // tells which value was painted last.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::pixelAt(*bar, {150, 10}) == kWhite; }));
    ASSERT_TRUE(clock->waitForWaits(2));
    // Changed while the second wait is running: that wait keeps its 5 hundredths, and the third is
    // the first to take 100.
    bar->maxWait = 100;
    clock->advance(0.05);  // the second ends; the next one is of the default length
    ASSERT_TRUE(clock->waitForWaits(3));
    EXPECT_EQ(clock->waits(), (std::vector<int>{5, 5, 100}));
    bar->current(80);  // sets the counter without waking the painter
    clock->advance(0.99);
    GuiDriver::settle();
    EXPECT_EQ(clock->waits().size(), 3u) << "still waiting before the second is over";
    clock->advance(0.01);  // a second without a wake-up: the painter paints
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::pixelAt(*bar, {150, 10}) == kBlue; }));
    bar->destroy();
}

TEST(ProgressBar, DestroyReturnsOnlyAfterThePainterEnded) {
    DialogScope d({300, 100}, {50, 50}, "Bar", {}, xpp::DLG_BORDER_NONE);
    auto bar = makeBar(d.area());
    xpp::Thread* painter = bar->painter();
    bar->destroy();  // the painter waits up to a second
    // The painter may have been in the middle of a wait, so destroy() has to end that wait and see
    // the thread finish before it returns.
    EXPECT_FALSE(painter->active());
    EXPECT_NE(bar->status(), xpp::XBP_STAT_CREATE);
    EXPECT_FALSE(bar->isVisible());
}

TEST(ProgressBar, DestroyFromThePainterDoesNotWaitForItself) {
    DialogScope d({300, 100}, {50, 50}, "Bar", {}, xpp::DLG_BORDER_NONE);
    auto bar = makeBar(d.area());
    bar->destroyFromPainter = true;
    bar->increment();
    // Both conditions are needed: the flag shows that destroy() came back inside the painter, the
    // thread state that the painter then ended. Waiting for its own end would block it for good.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return bar->destroyedFromPainter && !bar->painter()->active(); }));
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
