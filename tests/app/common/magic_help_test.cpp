#include "app/common/magic_help.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "app/common/magic_help_label.h"
#include "platform/gui/gra_pres_space.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/events.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/gui_motion_driver.h"
#include "support/manual_clock.h"

namespace {

using xpp::Point;
using xpp::Value;
using xpp::test::GuiDriver;
using xpp::test::GuiMotionDriver;
using zytest::ManualClockScope;

// An editor's toolbar: two buttons with tips and one without, in a dialog without frame.
struct Toolbar {
    xpp::test::DialogScope d{{400, 200}, {100, 100}, "Editor", {}, xpp::DLG_BORDER_NONE};
    std::shared_ptr<xpp::XbpPushButton> open = button(10, "Open", "Open a table");
    std::shared_ptr<xpp::XbpPushButton> close = button(80, "Close", "Close the table");
    std::shared_ptr<xpp::XbpPushButton> plain = button(150, "Plain", "");

    Toolbar() { GuiDriver::settle(); }
    std::shared_ptr<xpp::XbpPushButton> button(int x, const char* caption, const std::string& tip) {
        auto b = xpp::test::make<xpp::XbpPushButton>(d.area(), {x, 150}, {60, 24},
                                                     [&](xpp::XbpPushButton& p) { p.caption = caption; });
        if (!tip.empty()) b->helpLink = Value(std::make_shared<zy::MagicHelpLabel>(tip));
        return b;
    }
    // Where a tip for the pointer at `p` within the button at `x` belongs on the desktop.
    Point tipPos(int x, Point p) const {
        const Point dlg = d->currentPos(), area = d->drawingArea()->currentPos();
        return {dlg.x + area.x + x + p.x + 6, dlg.y + area.y + 150 + p.y - 30};
    }
};

// An editor's flags and its tooltip thread watching this thread; the thread ends with the scope. The tooltip
// thread measures rest on the clock the test moves.
struct Editor {
    zy::EditorFlagsRef flags = std::make_shared<zy::EditorFlags>();
    std::shared_ptr<zy::MagicHelp> help;
    explicit Editor(double sensitivity = 1) {
        auto old = zy::setEditorFlags(flags);
        help = std::make_shared<zy::MagicHelp>();
        zy::setEditorFlags(old);
        help->nTipSensitivity = sensitivity;
        help->start();
    }
    ~Editor() {
        flags->Ok2loop = false;
        help->synchronize(0);
    }
    std::shared_ptr<xpp::XbpStatic> tip() const { return help->shownTip(); }
    bool tipAt(Point p) const {
        auto t = tip();
        return t && t->currentPos() == p;
    }
};

// Lets the tooltip threads look at this thread's last event twice more, so that they have taken in what
// happened before the call.
template <class... Editors>
void letTheTipThreadLook(zytest::ManualClock& clock, const Editors&... editors) {
    for (const Editor* ed : {&editors...}) ASSERT_TRUE(clock.waitForPasses(ed->help->threadID(), 2));
}

// Moves the pointer over the button and lets this thread take the motion.
void moveTo(xpp::XbpWindow& w, Point p) {
    ASSERT_TRUE(GuiMotionDriver::moveMouse(w, p));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        Value mp1, mp2;
        xpp::EventTargetRef t;
        return xpp::lastAppEvent(mp1, mp2, t) == xpp::EVENT_MOUSE_MOTION && t.get() == &w && mp1.isArray() &&
               (*mp1.arr())[0].num() == p.x && (*mp1.arr())[1].num() == p.y;
    }));
}

TEST(MagicHelp, ShowsTheTipAfterASecondOfRestAndTheNextButtonsAtOnce) {
    ManualClockScope clock;
    Toolbar tb;
    Editor ed;
    moveTo(*tb.open, {20, 10});
    letTheTipThreadLook(*clock, ed);
    clock->advance(0.9);
    letTheTipThreadLook(*clock, ed);
    EXPECT_EQ(ed.tip(), nullptr) << "no tip after 0.9 s";
    clock->advance(0.15);  // 1.05 s of rest
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ed.tip() != nullptr; }));

    auto tip = ed.tip();
    EXPECT_EQ(tip->currentPos(), tb.tipPos(10, {20, 10}));
    auto ps = xpp::lockPS(tip);
    const Value box = xpp::graQueryTextBox(ps, "Open a table");
    xpp::unlockPS(tip, ps);
    const auto& c = *box.arr();  // upper left, lower left, upper right, lower right
    const int textWidth = int((*c[2].arr())[0].num() - (*c[0].arr())[0].num());
    const int textHeight = int((*c[0].arr())[1].num() - (*c[1].arr())[1].num());
    EXPECT_GT(textWidth, 20);
    EXPECT_EQ(tip->currentSize(), (xpp::Size{textWidth + 8, textHeight + 4}));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FALSE(xpp::guiCall([&] { return tip->widget()->isActiveWindow(); }));
    tip->saveScreenshot(xpp::test::GuiDriver::screenshotPath("magic_help_tip.png"));

    moveTo(*tb.open, {30, 12});  // moving within the button keeps the tip
    letTheTipThreadLook(*clock, ed);
    EXPECT_EQ(ed.tip(), tip);

    // The next button right after: its tip at once, with the clock standing still.
    moveTo(*tb.close, {20, 10});
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return ed.tipAt(tb.tipPos(80, {20, 10})); }));
    EXPECT_FALSE(tip->isVisible());

    moveTo(*tb.plain, {20, 10});  // no MagicHelpLabel: the tip goes and none comes
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return ed.tip() == nullptr; }));
    clock->advance(2);
    letTheTipThreadLook(*clock, ed);
    EXPECT_EQ(ed.tip(), nullptr);
}

TEST(MagicHelp, AClickBlocksTheTipUntilThePointerVisitsAnotherControl) {
    ManualClockScope clock;
    Toolbar tb;
    Editor ed(0.3);
    moveTo(*tb.open, {20, 10});
    letTheTipThreadLook(*clock, ed);
    clock->advance(0.35);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ed.tip() != nullptr; }));
    const auto tip = ed.tip();

    // The code 1048626 leaves the tip alone.
    xpp::postAppEvent(xpp::EVENT_IGNORED_1048626, {}, {}, tb.open);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        Value mp1, mp2;
        xpp::EventTargetRef t;
        return xpp::lastAppEvent(mp1, mp2, t) == xpp::EVENT_IGNORED_1048626;
    }));
    letTheTipThreadLook(*clock, ed);
    EXPECT_EQ(ed.tip(), tip);

    ASSERT_TRUE(GuiDriver::click(*tb.open));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ed.tip() == nullptr; }));
    moveTo(*tb.open, {25, 10});  // rests on the clicked button: blocked
    letTheTipThreadLook(*clock, ed);
    clock->advance(0.8);
    letTheTipThreadLook(*clock, ed);
    EXPECT_EQ(ed.tip(), nullptr);

    moveTo(*tb.close, {20, 10});  // another control lifts the block
    letTheTipThreadLook(*clock, ed);
    clock->advance(0.35);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ed.tipAt(tb.tipPos(80, {20, 10})); }));
    moveTo(*tb.open, {20, 10});
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return ed.tipAt(tb.tipPos(10, {20, 10})); }));
}

TEST(MagicHelp, ClearingOk2loopEndsOnlyThatEditorsThreadAndHidesItsTip) {
    ManualClockScope clock;
    Toolbar tb;
    Editor first(0.3), second(0.3);
    moveTo(*tb.open, {20, 10});
    letTheTipThreadLook(*clock, first, second);
    clock->advance(0.35);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return first.tip() && second.tip(); }));
    const auto tip = first.tip();

    first.flags->Ok2loop = false;
    EXPECT_TRUE(first.help->synchronize(25));
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(first.help->shownTip(), nullptr);

    EXPECT_TRUE(second.help->active());
    EXPECT_NE(second.tip(), nullptr);
    moveTo(*tb.plain, {20, 10});  // the second one still watches
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return second.tip() == nullptr; }));
}

}  // namespace
