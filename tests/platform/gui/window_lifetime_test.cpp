// What happens to a window's events and callbacks when it is destroyed: nothing runs for it afterwards, its
// queued events neither run nor keep it alive, and what it held is released in its owner thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/gui_thread.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/events.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp::test {
namespace {

using D = GuiDriver;

// Records the thread it dies in.
struct Sentinel {
    std::thread::id* diedIn;
    ~Sentinel() { *diedIn = std::this_thread::get_id(); }
};

// A button that records the thread its destructor runs in.
class WatchedButton : public XbpPushButton {
  public:
    using XbpPushButton::XbpPushButton;
    std::thread::id* diedIn = nullptr;
    ~WatchedButton() override {
        if (diedIn) *diedIn = std::this_thread::get_id();
    }
};

// A dialog with a button and an entry field in its drawing area; every callback writes into `log`.
struct Form {
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<XbpDialog> dlg;
    std::shared_ptr<XbpPushButton> button;
    std::shared_ptr<XbpSle> sle;

    Form() {
        dlg = std::make_shared<XbpDialog>(XbpPartRef{}, XbpPartRef{}, Point{100, 100}, Size{300, 200});
        dlg->title = "Lifetime";
        dlg->create();
        button = make<XbpPushButton>(dlg->drawingArea(), {10, 10}, {80, 24},
                                     [](XbpPushButton& b) { b.caption = "OK"; });
        sle = make<XbpSle>(dlg->drawingArea(), {10, 50}, {120, 24});
        auto note = [log = log](std::string what) {
            return [log, what](const Value&, const Value&, XbpPartHandler&) { log->push_back(what); };
        };
        button->activate = note("activate");
        button->setInputFocus = note("button focus");
        sle->keyboard = note("key");
        sle->killInputFocus = note("sle focus lost");
        dlg->close = note("close");
        dlg->keyboard = note("dialog key");
        dlg->move = note("move");
        D::settle();
        log->clear();
    }
};

TEST(WindowLifetime, NoCallbackRunsForADestroyedWindowOrItsChildren) {
    Form f;
    // Events from the user (through the GUI thread) and from the program, for the dialog and both children.
    ASSERT_TRUE(D::focus(*f.sle));
    ASSERT_TRUE(D::typeText("ab"));
    ASSERT_TRUE(D::click(*f.button));
    ASSERT_TRUE(f.dlg->setPos({120, 110}));
    ASSERT_TRUE(postAppEvent(EVENT_ACTIVATE, {}, {}, f.button));
    ASSERT_TRUE(postAppEvent(EVENT_KEYBOARD, KEY_TAB, {}, f.sle));
    ASSERT_TRUE(postAppEvent(EVENT_CLOSE, {}, {}, f.dlg));
    ASSERT_NE(nextAppEvent(), EVENT_NONE) << "the events wait in the queue";
    EXPECT_TRUE(f.log->empty());

    f.dlg->destroy();
    // Events that reach the queue after the destroy (the widgets' last signals, the program's posts).
    EXPECT_TRUE(postAppEvent(EVENT_ACTIVATE, {}, {}, f.button));
    EXPECT_TRUE(postAppEvent(EVENT_CLOSE, {}, {}, f.dlg));
    D::settle();
    EXPECT_EQ(nextAppEvent(), EVENT_NONE);
    EXPECT_TRUE(f.log->empty()) << "first: " << (f.log->empty() ? "" : f.log->front());

    // Calling the handling directly runs no callback either.
    f.button->handleEvent(EVENT_ACTIVATE, {}, {});
    EXPECT_TRUE(f.log->empty());
}

TEST(WindowLifetime, QueuedEventsDoNotKeepAWindowAliveAndItDiesInItsOwnerThread) {
    std::thread::id diedIn;
    std::weak_ptr<XbpPushButton> weak;
    {
        DialogScope scope;
        auto b = std::make_shared<WatchedButton>(scope.area(), XbpPartRef{}, Point{10, 10}, Size{80, 24});
        b->diedIn = &diedIn;
        b->create();
        weak = b;
        ASSERT_TRUE(D::click(*b));
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(postAppEvent(EVENT_ACTIVATE, {}, {}, b));
        b->destroy();
    }
    EXPECT_TRUE(weak.expired()) << "only the queue still names the button";
    EXPECT_EQ(diedIn, std::this_thread::get_id());
    D::settle();
    EXPECT_EQ(nextAppEvent(), EVENT_NONE);
}

TEST(WindowLifetime, DestroyReleasesTheCallbacksInTheOwnerThread) {
    std::thread::id diedIn;
    auto held = std::make_shared<Sentinel>(Sentinel{&diedIn});
    std::weak_ptr<Sentinel> weakHeld = held;
    DialogScope scope;
    auto b = make<XbpPushButton>(scope.area(), {10, 10}, {80, 24});
    // A slot that holds its own window too: a cycle only the release breaks.
    b->activate = [held = std::move(held), b](const Value&, const Value&, XbpPartHandler&) {};
    std::weak_ptr<XbpPushButton> weakButton = b;
    scope->destroy();
    EXPECT_TRUE(weakHeld.expired());
    EXPECT_EQ(diedIn, std::this_thread::get_id());
    EXPECT_FALSE(b->activate);
    b.reset();
    EXPECT_TRUE(weakButton.expired());
}

TEST(WindowLifetime, AWindowCreatedAgainTakesEventsAgain) {
    DialogScope scope;
    auto b = make<XbpPushButton>(scope.area(), {10, 10}, {80, 24});
    b->destroy();
    b->create();
    int runs = 0;
    b->activate = [&runs](const Value&, const Value&, XbpPartHandler&) { ++runs; };
    ASSERT_TRUE(postAppEvent(EVENT_ACTIVATE, {}, {}, b));
    D::settle();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace xpp::test
