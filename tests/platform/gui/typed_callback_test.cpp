/*
 * Checks callbacks wired with on() and rewire(), whose actions receive the control or its window
 * as its own class. CounterWindow wires its slots in create(), Window creates and destroys it
 * around a test, and the tests drive it with GuiDriver or handleEvent() and read what the actions
 * changed. Other tests cover a control that outlives its window, actions ended by a break, and the
 * class names that a window reports.
 */
#include "platform/gui/typed_callback.h"

#include <gtest/gtest.h>

#include "platform/gui/create_control.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "support/gui_breaking_button.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/told_breaks.h"

namespace xpp {
namespace {

using test::GuiDriver;

// A window of its own class whose button runs one of its methods.
class CounterWindow : public XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    XBP_CLASS(CounterWindow, XbpDialog);

    // Null until create() has run, like `field`.
    std::shared_ptr<XbpPushButton> button;
    std::shared_ptr<XbpSle> field;
    // The number of button presses, or -1 once the close action has run.
    int count = 0;
    std::vector<std::string> keys;
    void Count() { ++count; }

    void create() override {
        XbpDialog::create();
        button = createControl<XbpPushButton>(drawingArea(), {10, 10}, {80, 24},
                                              [](XbpPushButton& b) { b.caption = "Count"; });
        field = createControl<XbpSle>(drawingArea(), {10, 50}, {150, 22});
        // A method without parameters can be wired as it is. It runs on the window that the button
        // belongs to.
        on(button, &XbpPushButton::activate, &CounterWindow::Count);
        // The type of the first parameter decides what the action gets: XbpSle& is the control
        // itself, while CounterWindow& in the next wiring is its window.
        on(field, &XbpWindow::keyboard, [](XbpSle& f, const Value& key) {
            if (int(key.num()) == KEY_ENTER) f.cargo = f.editBuffer();
        });
        on(field, &XbpWindow::killInputFocus,
           [](CounterWindow& w) { w.keys.push_back(w.field->editBuffer()); });
        // Only marks the close and leaves the window in place; Window's destructor destroys it.
        on(*this, &XbpDialog::close, [](CounterWindow& w, const Value&, const Value&) { w.count = -1; });
    }
};

struct Window {
    std::shared_ptr<CounterWindow> w =
        std::make_shared<CounterWindow>(XbpPartRef{}, XbpPartRef{}, Point{100, 100}, Size{300, 200});
    // Events left over from creating the window are dropped, so a test sees only those it causes.
    Window() {
        w->create();
        clearAppEvents();
    }
    // Runs also when a failed ASSERT leaves the test early.
    ~Window() { w->destroy(); }
};

TEST(TypedCallback, ASlotRunsWithTheControlOrItsWindowAsItsOwnClass) {
    Window win;
    CounterWindow& w = *win.w;
    ASSERT_TRUE(GuiDriver::click(*w.button));
    ASSERT_TRUE(GuiDriver::click(*w.button));
    // The actions run as this thread handles its events, so the count is waited for and not read
    // straight after the clicks.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w.count == 2; }));

    ASSERT_TRUE(GuiDriver::typeText(*w.field, "ab"));
    ASSERT_TRUE(GuiDriver::pressKey(*w.field, KEY_ENTER));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w.field->cargo.isString(); }));
    EXPECT_EQ(w.field->cargo.str(), "ab");
    // Moving the focus to the button takes it from the field, whose action then stores the text
    // "ab" once.
    ASSERT_TRUE(GuiDriver::focus(*w.button));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !w.keys.empty(); }));
    EXPECT_EQ(w.keys, std::vector<std::string>{"ab"});

    ASSERT_TRUE(GuiDriver::closeWindow(w));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w.count == -1; }));
}

TEST(TypedCallback, AControlThatOutlivesItsWindowRunsNoWindowMethod) {
    std::shared_ptr<XbpPushButton> button;
    // Held weakly, so that the end of the block frees the window while `button` keeps the control
    // alive.
    std::weak_ptr<CounterWindow> window;
    int runs = 0;
    {
        Window win;
        button = win.w->button;
        window = win.w;
        // create() has already wired this slot, so it takes rewire() and not a second on().
        rewire(*button, &XbpPushButton::activate, [&runs](CounterWindow&) { ++runs; });
        button->handleEvent(EVENT_ACTIVATE, {}, {});
        EXPECT_EQ(runs, 1);
    }
    clearAppEvents();
    // Also shows that the wired action, still held by the button, does not keep the window alive.
    ASSERT_TRUE(window.expired());
    button->handleEvent(EVENT_ACTIVATE, {}, {});  // the window is gone: nothing to run for
    EXPECT_EQ(runs, 1);
}

TEST(TypedCallback, ABreakTheUserWasToldOfEndsTheActionQuietlyAndOneNobodyToldOfIsTold) {
    test::DialogScope dlg;
    zytest::ToldBreaks teller;
    const auto button = createControl<test::BreakingButton>(dlg.area(), {10, 10}, {80, 24});
    std::vector<std::string> expected;
    for (const zytest::ActionBreak& c : zytest::actionBreaks()) {
        SCOPED_TRACE(c.what);
        button->value = c.value;
        button->told = c.told;
        // Taken before the click, because the one button counts its presses across all cases.
        const int pressed = button->presses;
        // A genCode of 0 marks a case after which nothing may be told, so `expected` grows only
        // for the others.
        if (c.genCode != 0) expected.push_back(std::to_string(c.genCode) + " " + c.description);
        // The window stays and takes the next press: each case presses the same button.
        ASSERT_TRUE(GuiDriver::click(*button));
        // Waits for the press as well as the errors: in a quiet case the number of errors already
        // matches before the action has run.
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return button->presses == pressed + 1 && teller.errors().size() == expected.size(); }));
    }
    // Only the breaks nobody told of were told, once each, in the order they ended their actions.
    std::vector<std::string> told;
    for (const ErrorRef& e : teller.errors())
        told.push_back(std::to_string(e->genCode) + " " + e->description);
    EXPECT_EQ(told, expected);
}

TEST(XbpClass, NamesTheClassAndItsDerivation) {
    auto w = std::make_shared<CounterWindow>();
    EXPECT_EQ(w->className(), "CounterWindow");
    // Names match whatever their case, and indirect bases count as well as the direct one.
    for (const char* name : {"CounterWindow", "counterwindow", "XbpDialog", "XbpWindow"})
        EXPECT_TRUE(w->isDerivedFrom(name)) << name;
    EXPECT_FALSE(w->isDerivedFrom("XbpSle"));
}

}  // namespace
}  // namespace xpp
