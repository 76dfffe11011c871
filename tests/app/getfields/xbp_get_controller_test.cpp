#include "app/getfields/xbp_get_controller.h"

#include <gtest/gtest.h>

#include "platform/gui/msg_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "platform/gui/xbp_tab_page.h"
#include "platform/sys/set_key.h"
#include "support/gui_driver.h"
#include "tests/app/getfields/get_field_fixture.h"

namespace zy::gettest {
namespace {

using namespace xpp;

// A window with field A in a group box, field B on a tab page, the hidden field C, the push button P and
// field D, in that order; each field bound to a variable of its own.
struct FormScope {
    test::DialogScope d{{420, 320}};
    std::shared_ptr<XbpStatic> group;
    std::shared_ptr<XbpTabPage> page;
    std::shared_ptr<XbpGet> A, B, C, D;
    std::shared_ptr<XbpPushButton> P;
    Value vars[4] = {Value("a1  "), Value("b1  "), Value("c1  "), Value("d1  ")};
    int pressed = 0;
    std::shared_ptr<XbpGetController> ctl;

    FormScope() {
        resetSettings();
        set(SET_INSERT, Value(true));
        clearAppEvents();
        clearToneRecord();
        GuiDriver::clearMessageBoxes();
        group = createControl<XbpStatic>(d.area(), {10, 240}, {200, 60}, [](XbpStatic& s) {
            s.type = STATIC_TYPE_GROUPBOX;
            s.caption = Value("Group");
            s.tabStop = false;
        });
        A = field(group, 0, {10, 10});
        page = createControl<XbpTabPage>(d.area(), {10, 150}, {200, 80},
                                         [](XbpTabPage& p) { p.caption = "~Page"; });
        B = field(page, 1, {10, 10});
        C = field(d.area(), 2, {220, 250});
        C->hide();
        P = createControl<XbpPushButton>(d.area(), {220, 150}, {80, 24},
                                         [](XbpPushButton& b) { b.caption = "OK"; });
        P->activate = [this](const Value&, const Value&, XbpPartHandler&) { ++pressed; };
        D = field(d.area(), 3, {10, 100});
        ctl = std::make_shared<XbpGetController>(d.dlg);
    }
    ~FormScope() { resetSettings(); }

    std::shared_ptr<XbpGet> field(const XbpPartRef& parent, int i, Point pos) {
        return createControl<XbpGet>(parent, pos, {120, 24}, [&, i](XbpGet& g) {
            g.dataLink = makeBlock([this, i](std::span<const Value> a) -> Value {
                if (!a.empty()) vars[i] = a[0];
                return vars[i];
            });
        });
    }
    // Presses a key in the focused control and waits until `target` has the focus.
    bool keyTo(int key, const std::shared_ptr<XbpWindow>& target) {
        if (!GuiDriver::pressKey(key)) return false;
        const bool ok = GuiDriver::pumpUntil([&] { return target->hasInputFocus(); }, 3000);
        GuiDriver::settle();
        return ok && target->hasInputFocus();
    }
};

TEST(XbpGetController, CollectsTheFieldsAndTheFocusRingInWindowOrder) {
    FormScope f;
    f.D->tabStop = false;  // a field is made a focus control whatever its tabStop
    f.ctl->create();
    EXPECT_EQ(f.ctl->getList(), (std::vector<XbpWindowRef>{f.A, f.B, f.C, f.D}));
    EXPECT_EQ(f.ctl->focusRing(), (std::vector<XbpWindowRef>{f.A, f.B, f.C, f.P, f.D}));
    EXPECT_TRUE(f.D->tabStop);
    for (const auto& g : {f.A, f.B, f.C, f.D}) {
        EXPECT_EQ(g->controller.lock(), f.ctl);
        EXPECT_FALSE(g->keyboard);  // a field hands its keys over itself
    }
    EXPECT_TRUE(f.P->keyboard);
    EXPECT_TRUE(f.page->tabActivate);
    EXPECT_TRUE(f.d->close);
    f.ctl->setData();
    EXPECT_TRUE(
        GuiDriver::screenshot(*f.d.dlg, test::GuiDriver::screenshotPath("xbp_get_controller_form.png")));
    f.ctl->destroy();
    EXPECT_TRUE(f.D->tabStop);
    EXPECT_EQ(f.A->controller.lock(), nullptr);
}

TEST(XbpGetController, DestroyPutsBackEveryChainedCallback) {
    FormScope f;
    std::vector<std::string> ran;
    const auto record = [&](std::string name) {
        return [&ran, name](const Value&, const Value&, XbpPartHandler&) { ran.push_back(name); };
    };
    f.d->close = record("close");
    f.d->setInputFocus = record("setInputFocus");
    f.d->setDisplayFocus = record("setDisplayFocus");
    f.d->killDisplayFocus = record("killDisplayFocus");
    f.A->keyboard = record("A.keyboard");
    f.P->keyboard = record("P.keyboard");
    f.page->tabActivate = record("tabActivate");
    f.ctl->create();
    f.ctl->destroy();
    for (auto* slot : {&f.d->close, &f.d->setInputFocus, &f.d->setDisplayFocus, &f.d->killDisplayFocus})
        (*slot)(Value(), Value(), *f.d.dlg);
    f.A->keyboard(Value(65), Value(), *f.A);
    f.P->keyboard(Value(65), Value(), *f.P);
    f.page->tabActivate(Value(), Value(), *f.page);
    EXPECT_EQ(ran, (std::vector<std::string>{"close", "setInputFocus", "setDisplayFocus", "killDisplayFocus",
                                             "A.keyboard", "P.keyboard", "tabActivate"}));
}

TEST(XbpGetController, KeysMoveThroughTheRingWrapAndPassOverHiddenControls) {
    FormScope f;
    f.ctl->create();
    f.ctl->read(1, false);  // returns at once, the first field focused
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.A->hasInputFocus(); }));
    GuiDriver::settle();
    struct Step {
        int key;
        std::shared_ptr<XbpWindow> to;
    };
    const Step steps[] = {
        {KEY_TAB, f.B},   {KEY_TAB, f.P},      {KEY_TAB, f.D},       {KEY_TAB, f.A},    {KEY_SH_TAB, f.D},
        {KEY_UP, f.P},    {KEY_UP, f.B},       {KEY_DOWN, f.P},      {KEY_DOWN, f.D},   {KEY_DOWN, f.A},
        {KEY_ENTER, f.B}, {KEY_CTRL_END, f.D}, {KEY_CTRL_HOME, f.A}, {KEY_SH_TAB, f.D},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE(f.keyTo(s.key, s.to));
        EXPECT_EQ(f.ctl->current(), s.to);
    }
    EXPECT_TRUE(toneRecord().empty());
    EXPECT_EQ(f.pressed, 0);
    // Enter on the push button presses it and stays.
    ASSERT_TRUE(f.keyTo(KEY_SH_TAB, f.P));
    ASSERT_TRUE(GuiDriver::pressKey(KEY_ENTER));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.pressed == 1; }));
    EXPECT_TRUE(f.P->hasInputFocus());
    EXPECT_FALSE(f.ctl->setHome);
}

// The window system moved the keys to the push button (a click, a Tab it took on) without the ring hearing
// of it: Enter there presses that button and stays, as it does on a button the ring moved to.
TEST(XbpGetController, EnterOnAButtonTheWindowSystemFocusedPressesThatButton) {
    FormScope f;
    f.ctl->create();
    f.ctl->read(1, false);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.A->hasInputFocus(); }));
    GuiDriver::settle();
    ASSERT_EQ(f.ctl->current(), f.A);
    ASSERT_TRUE(GuiDriver::focus(*f.P));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.P->hasInputFocus(); }));
    GuiDriver::settle();
    ASSERT_TRUE(GuiDriver::pressKey(KEY_ENTER));
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return f.pressed == 1; }));
    GuiDriver::settle();
    EXPECT_EQ(f.pressed, 1);
    EXPECT_TRUE(f.P->hasInputFocus()) << "Enter on the button moves nothing";
    EXPECT_EQ(f.ctl->current(), f.P);
    EXPECT_EQ(f.ctl->lastControl(), f.A);
    EXPECT_FALSE(f.ctl->setHome);
}

// A button's Tab reaches its owner before the window system has moved the focus on: the controller leaves
// the move to the window system, so that a key typed after it is never undone by a second move.
TEST(XbpGetController, ATabFromAButtonIsLeftToTheWindowSystemAlsoBeforeItHasMovedTheFocus) {
    FormScope f;
    f.ctl->create();
    f.ctl->read(1, false);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.A->hasInputFocus(); }));
    GuiDriver::settle();
    ASSERT_TRUE(f.keyTo(KEY_TAB, f.B));
    ASSERT_TRUE(f.keyTo(KEY_TAB, f.P));
    for (const int key : {KEY_TAB, KEY_SH_TAB}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(f.ctl->keyboard(key, f.P));
        GuiDriver::settle();
        EXPECT_TRUE(f.P->hasInputFocus());
        EXPECT_EQ(f.ctl->exitState(), std::optional<int>(key == KEY_TAB ? XbpGetController::kForwards
                                                                        : XbpGetController::kBackwards));
    }
    // The window system's move is followed: the next field's Tab goes on from there.
    ASSERT_TRUE(f.keyTo(KEY_TAB, f.D));
    EXPECT_EQ(f.ctl->current(), f.D);
    ASSERT_TRUE(f.keyTo(KEY_TAB, f.A));
}

TEST(XbpGetController, AFieldWhoseWhenFailsIsPassedOverWithATone) {
    FormScope f;
    int whenCalls = 0;
    f.B->preBlock = makeBlock([&](std::span<const Value>) {
        ++whenCalls;
        return Value(false);
    });
    f.ctl->create();
    f.ctl->read(1, false);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.A->hasInputFocus(); }));
    GuiDriver::settle();
    ASSERT_TRUE(f.keyTo(KEY_TAB, f.P));
    EXPECT_EQ(whenCalls, 1);
    auto tones = toneRecord();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].frequency, 500);
    ASSERT_TRUE(f.keyTo(KEY_SH_TAB, f.A));  // backwards as well
    EXPECT_EQ(whenCalls, 2);
    EXPECT_FALSE(f.B->get()->hasFocus());
    EXPECT_EQ(f.ctl->exitState(), std::optional<int>(XbpGetController::kPassedOver));
}

TEST(XbpGetController, AnApplicationKeyHandlerIsAskedFirst) {
    FormScope f;
    f.ctl->create();
    f.ctl->read(1, false);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.A->hasInputFocus(); }));
    int handled = 0;
    setKey(KEY_TAB, makeBlock([&](std::span<const Value>) {
               ++handled;
               return Value();
           }));
    ASSERT_TRUE(GuiDriver::pressKey(KEY_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return handled == 1; }));
    GuiDriver::settle();
    EXPECT_TRUE(f.A->hasInputFocus());
    setKey(KEY_TAB, Value());
    EXPECT_TRUE(setKey(KEY_TAB).isNil());
}

TEST(XbpGetController, AltF4ClosesAValidWindowThroughItsPreviousCloseCallback) {
    FormScope f;
    int closes = 0;
    f.d->close = [&](const Value&, const Value&, XbpPartHandler&) { ++closes; };
    f.ctl->create();
    f.ctl->read(1, false);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.A->hasInputFocus(); }));
    GuiDriver::settle();
    ASSERT_TRUE(GuiDriver::pressKey(KEY_ALT_F4));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return closes == 1; }));
    EXPECT_TRUE(f.ctl->getList().empty());  // destroyed
    EXPECT_FALSE(f.A->keyboard);            // the field's slot back as it was (empty)
    EXPECT_EQ(f.A->controller.lock(), nullptr);
    f.d->close(Value(), Value(), *f.d.dlg);
    EXPECT_EQ(closes, 2);
}

TEST(XbpGetController, ClosingWithAnInvalidFieldKeepsTheWindowOpenAndRestoresIt) {
    FormScope f;
    int closes = 0;
    f.d->close = [&](const Value&, const Value&, XbpPartHandler&) { ++closes; };
    f.D->postBlock = makeBlock([](std::span<const Value>) { return Value(false); });
    f.ctl->create();
    f.ctl->read(4, false);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.D->hasInputFocus(); }));
    GuiDriver::settle();
    for (int minimized : {0, 1}) {
        SCOPED_TRACE(minimized);
        clearToneRecord();
        GuiDriver::clearMessageBoxes();
        if (minimized) {
            ASSERT_TRUE(f.d->setFrameState(1));
            GuiDriver::settle();
        }
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::closeWindow(*f.d.dlg));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        GuiDriver::settle();
        EXPECT_EQ(GuiDriver::messageBoxes()[0].text,
                  "Illegal data. Please correct before closing the window.");
        const auto tones = toneRecord();
        ASSERT_FALSE(tones.empty());
        EXPECT_EQ(tones[0].frequency, 1000);
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(f.d->status(), XBP_STAT_CREATE);
        EXPECT_EQ(f.d->getFrameState(), 3);
        EXPECT_EQ(f.ctl->lastControl(), f.D);
        EXPECT_TRUE(f.d->close);  // still chained
    }
    // The field held takes keys again, so that the data can be corrected.
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    GuiDriver::settle();
    ASSERT_TRUE(GuiDriver::pressKey(*f.D, KEY_HOME) && GuiDriver::typeText(*f.D, "q"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.D->editBuffer().front() == 'q'; }));
    // Once the field is valid the window closes.
    f.D->postBlock = Value();
    ASSERT_TRUE(GuiDriver::closeWindow(*f.d.dlg));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return closes == 1; }));
}

TEST(XbpGetController, AFieldTakesKeysAgainAfterAButtonsMessageBoxIsAnswered) {
    FormScope f;
    f.P->activate = [](const Value&, const Value&, XbpPartHandler&) { msgBox("Refused"); };
    f.ctl->create();
    f.ctl->read(1, false);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.A->hasInputFocus(); }));
    GuiDriver::settle();
    for (const char* text : {"x", "y", "z"}) {
        SCOPED_TRACE(text);
        GuiDriver::clearMessageBoxes();
        ASSERT_TRUE(GuiDriver::pressKey(*f.A, KEY_HOME) && GuiDriver::typeText(*f.A, text));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.A->editBuffer().front() == *text; }));
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::click(*f.P));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
        GuiDriver::settle();
    }
    // Each letter inserted at the start after the box before it was answered.
    EXPECT_EQ(f.A->editBuffer(), "zyxa");
    f.ctl->getData();
    EXPECT_EQ(f.vars[0].str(), "zyxa");
}

TEST(XbpGetController, ReadIsModalUntilTheWindowClosesAndLoadsTheFields) {
    FormScope f;
    f.ctl->create();
    f.vars[0] = Value("zz  ");
    int modalSeen = 0;
    f.P->activate = [&](const Value&, const Value&, XbpPartHandler&) { modalSeen = f.d->getModalState(); };
    postAppEvent(EVENT_ACTIVATE, Value(), Value(), f.P);
    postAppEvent(EVENT_CLOSE, Value(), Value(), f.d.dlg);
    f.ctl->read();
    EXPECT_EQ(modalSeen, DISP_APPMODAL);
    EXPECT_EQ(f.d->getModalState(), DISP_MODELESS);
    EXPECT_EQ(f.A->editBuffer(), "zz  ");
    EXPECT_TRUE(f.ctl->getList().empty());
    f.ctl->killRead();  // after the close only ends the loop
}

TEST(XbpGetController, WhileTheFocusIsHeldATabClickDoesNotSwitchPages) {
    FormScope f;
    int switched = 0;
    f.page->tabActivate = [&](const Value&, const Value&, XbpPartHandler&) { ++switched; };
    f.ctl->create();
    f.ctl->tabActivate(Value(), Value(), f.page);
    EXPECT_EQ(switched, 1);
    f.ctl->read(2, false);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.B->hasInputFocus(); }));
    GuiDriver::settle();
    f.ctl->killDisplayFocus();  // the window left for another one: the focus belongs to B
    EXPECT_EQ(f.ctl->exitState(), std::optional<int>(XbpGetController::kFocusHeld));
    EXPECT_EQ(f.ctl->lastControl(), f.B);
    f.ctl->tabActivate(Value(), Value(), f.page);
    EXPECT_EQ(switched, 1);  // B's page is brought forward instead of running the page's callback
}

// The window entered again keeps the keys where the window system (a click) put them: the control that had
// them last, a push button, keeps them and the next field clicked takes them; a field clicked while the
// window was being entered keeps them too. Neither is moved back to the control the ring held.
TEST(XbpGetController, AWindowEnteredAgainLeavesTheKeysWhereTheClickPutThem) {
    FormScope f;
    f.ctl->create();
    f.ctl->read(1, false);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f.A->hasInputFocus(); }));
    const auto settledOn = [&](const std::shared_ptr<XbpWindow>& c) {
        return GuiDriver::pumpUntil([&] { return c->hasInputFocus(); }) && (GuiDriver::settle(), true) &&
               c->hasInputFocus();
    };
    // The keys in the push button when the window is left and entered again.
    ASSERT_TRUE(GuiDriver::focus(*f.P));
    ASSERT_TRUE(settledOn(f.P));
    f.ctl->killDisplayFocus();
    EXPECT_EQ(f.ctl->lastControl(), f.P);
    f.ctl->setDisplayFocus();
    EXPECT_EQ(f.ctl->exitState(), std::optional<int>(XbpGetController::kNoMove));
    ASSERT_TRUE(GuiDriver::focus(*f.D));
    EXPECT_TRUE(settledOn(f.D)) << "the field clicked after the window was entered keeps the keys";
    EXPECT_EQ(f.ctl->current(), f.D);
    // A click into field B enters the window: the ring held A.
    ASSERT_TRUE(GuiDriver::focus(*f.A));
    ASSERT_TRUE(settledOn(f.A));
    f.ctl->killDisplayFocus();
    EXPECT_EQ(f.ctl->lastControl(), f.A);
    ASSERT_TRUE(GuiDriver::focus(*f.B));
    f.ctl->setDisplayFocus();
    EXPECT_TRUE(settledOn(f.B)) << "the field clicked while the window was entered keeps the keys";
    EXPECT_EQ(f.ctl->current(), f.B);
    f.ctl->destroy();
}

TEST(XbpGetController, MovesOnAnEmptyRingDoNothing) {
    test::DialogScope d;
    auto ctl = std::make_shared<XbpGetController>(d.dlg);
    ctl->create();
    EXPECT_EQ(ctl->down(), nullptr);
    EXPECT_EQ(ctl->up(), nullptr);
    EXPECT_EQ(ctl->first(), nullptr);
    EXPECT_EQ(ctl->last(), nullptr);
    EXPECT_FALSE(ctl->keyboard(KEY_ENTER));
    ctl->tabActivate(Value(), Value(), nullptr);
}

}  // namespace
}  // namespace zy::gettest
