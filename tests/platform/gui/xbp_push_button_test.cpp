/*
 * Tests the push button: what triggers its activate slot, what it shows as a caption and who
 * receives pointer moves over it. Slots count or record their calls, and the tests pump events
 * until the count is reached, or settle first where nothing more may come. A subclass shows that
 * an overridden callback method and an assigned slot work side by side, as long as the override
 * calls the base method.
 */
#include "platform/gui/xbp_push_button.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "platform/gui/keys.h"
#include "platform/sys/thread_id.h"
#include "platform/value/convert.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/gui_motion_driver.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

TEST(XbpPushButton, ClickSpaceAndPostedActivateRunTheSlotInTheOwnerThread) {
    DialogScope d;
    clearAppEvents();
    std::vector<int> runBy;
    auto b = make<XbpPushButton>(d.area(), {10, 10}, {80, 24}, [&](XbpPushButton& btn) {
        btn.caption = "~Ok";
        // Records the thread that ran the slot, so the check at the end covers the thread as well
        // as the number of runs.
        btn.activate = [&](const Value&, const Value&, XbpPartHandler&) { runBy.push_back(threadId()); };
    });
    ASSERT_TRUE(GuiDriver::click(*b));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return runBy.size() == 1; }));
    ASSERT_TRUE(GuiDriver::pressKey(*b, KEY_SPACE));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return runBy.size() == 2; }));
    // Posting the event needs no mouse or key, yet it ends in the same slot.
    ASSERT_TRUE(postAppEvent(EVENT_ACTIVATE, {}, {}, b));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return runBy.size() == 3; }));
    // The round brackets build three copies of the test's own thread id, one for each way of
    // activating.
    EXPECT_EQ(runBy, (std::vector<int>(3, threadId())));
}

TEST(XbpPushButton, DisabledButtonIgnoresClicks) {
    DialogScope d;
    clearAppEvents();
    int runs = 0;
    auto b = make<XbpPushButton>(d.area(), {10, 10}, {80, 24}, [&](XbpPushButton& btn) {
        btn.caption = "Go";
        btn.activate = [&](const Value&, const Value&, XbpPartHandler&) { ++runs; };
    });
    ASSERT_TRUE(b->disable());
    EXPECT_FALSE(b->isEnabled());
    // The click's result is ignored, since a disabled button need not take it. Settling afterwards
    // gives an unwanted run time to show.
    GuiDriver::click(*b);
    GuiDriver::settle();
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(b->enable());
    GuiDriver::click(*b);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return runs == 1; }));
}

TEST(XbpPushButton, CaptionTextOrPicture) {
    DialogScope d;
    auto b =
        make<XbpPushButton>(d.area(), {10, 10}, {80, 24}, [](XbpPushButton& btn) { btn.caption = "E~xit"; });
    auto shown = [&] {
        return guiCall([&] {
            auto* q = static_cast<QPushButton*>(b->widget());
            return std::make_pair(q->text().toStdString(), !q->icon().isNull());
        });
    };
    // The "~" before a hot-key letter turns into Qt's "&".
    EXPECT_EQ(shown(), std::make_pair(std::string("E&xit"), false));
    // A number as caption selects a picture, which replaces the text; a string caption later
    // removes the picture again.
    ASSERT_TRUE(b->setCaption(203));
    EXPECT_EQ(shown(), std::make_pair(std::string(), true));
    ASSERT_TRUE(b->setCaption("A & B"));
    // Qt reads a single "&" as a hot-key mark, so a literal one has to be doubled.
    EXPECT_EQ(shown(), std::make_pair(std::string("A && B"), false));
}

// A subclass overrides the callback method and still honours the slot that code assigns.
class CountingButton : public XbpPushButton {
  public:
    using XbpPushButton::XbpPushButton;
    int overridden = 0;
    void onActivate() override {
        ++overridden;
        // The base method is what runs the assigned slot; without this call the slot would stay
        // silent.
        XbpPushButton::onActivate();
    }
};

TEST(XbpPushButton, OverriddenMethodAndAssignedSlotBothRun) {
    DialogScope d;
    clearAppEvents();
    int slot = 0;
    auto b = make<CountingButton>(d.area(), {10, 10}, {80, 24});
    b->activate = [&](const Value&, const Value&, XbpPartHandler&) { ++slot; };
    GuiDriver::click(*b);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->overridden == 1; }));
    EXPECT_EQ(slot, 1);
    // An empty slot is allowed: the override still counts, and the slot's own count stays at 1.
    b->activate = nullptr;
    GuiDriver::click(*b);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->overridden == 2; }));
    EXPECT_EQ(slot, 1);
}

TEST(XbpPushButton, APointerMoveOverTheButtonIsTheButtonsAlone) {
    DialogScope d({300, 200}, {100, 100}, "Move", {}, DLG_BORDER_NONE);
    auto b = make<XbpPushButton>(d.area(), {10, 10}, {80, 24});
    GuiDriver::settle();
    // Drops events left from opening the window, so that they cannot reach the slots assigned
    // next.
    clearAppEvents();
    std::vector<std::pair<XbpPartHandler*, Value>> moves;
    // The button, the drawing area around it and the dialog get the same slot, so a move passed on
    // to a parent would add another entry.
    for (const XbpWindowRef& w : {XbpWindowRef(b), XbpWindowRef(d->drawingArea()), XbpWindowRef(d.dlg)})
        w->motion = [&](const Value& mp1, const Value&, XbpPartHandler& self) {
            moves.emplace_back(&self, mp1);
        };
    ASSERT_TRUE(test::GuiMotionDriver::moveMouse(*b, {20, 5}));
    // A second move beside the button shows that the drawing area's slot does work, so its silence
    // during the first move means something.
    ASSERT_TRUE(test::GuiMotionDriver::moveMouse(*d->drawingArea(), {200, 100}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return moves.size() >= 2; }));
    // Two entries end the wait above; settling lets a surplus one arrive before the exact count is
    // checked.
    GuiDriver::settle();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].first, b.get());
    // The position is relative to the button, not to the dialog.
    EXPECT_EQ(var2char(moves[0].second), "{20, 5}");
    EXPECT_EQ(moves[1].first, d->drawingArea().get());
}

}  // namespace
}  // namespace xpp
