/*
 * Checks how work passes between application threads and the GUI thread: results and exceptions
 * come back to the caller, two threads can each run a modal dialog on their own events, and a
 * message box holds up only the thread that opened it. The test thread plays the user through
 * GuiDriver while worker threads own dialogs and wait in them. What a Worker shares is either
 * atomic, handed over through its promise, or read only after the join.
 */
#include "platform/gui/gui_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/gui/msg_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/thread_id.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

TEST(GuiThread, RunsWorkInItsOwnThreadAndCarriesExceptionsBack) {
    EXPECT_FALSE(isGuiThread());
    EXPECT_TRUE(guiCall([] { return isGuiThread(); }));
    EXPECT_EQ(guiCall([] { return 41 + 1; }), 42);
    EXPECT_THROW(runInGui([] { throw std::runtime_error("inside"); }), std::runtime_error);
    int nested = 0;
    // The inner call is made on the GUI thread itself. If it were queued for that thread, the
    // outer call would wait for work that cannot start until it returns.
    runInGui([&] { runInGui([&] { nested = 1; }); });
    EXPECT_EQ(nested, 1) << "a call from the GUI thread runs at once";
}

// One application thread with a dialog of its own: a field, a button that ends the modal loop.
struct Worker {
    // Both controls are made by run() in the worker's thread, so another thread may use these
    // pointers only after `ready` is set.
    std::shared_ptr<XbpSle> sle;
    std::shared_ptr<XbpPushButton> button;
    std::promise<void> ready;
    // Set by the button's callback and later compared with `id`, to show that the callback ran in
    // the thread that made the window.
    std::atomic<int> callbackThread{0};
    std::string finalText;
    int id = 0;
    bool quitSeen = false;

    // `x` is the dialog's left edge. At 10 and 400 the two dialogs, each 250 wide, lie side by
    // side.
    void run(const std::string& title, int x) {
        id = threadId();
        DialogScope d({250, 120}, {x, 300}, title);
        sle = make<XbpSle>(d.area(), {10, 60}, {200, 22});
        button = make<XbpPushButton>(d.area(), {10, 10}, {80, 24}, [&](XbpPushButton& b) {
            b.caption = "Done";
            b.activate = [this](const Value&, const Value&, XbpPartHandler&) {
                callbackThread = threadId();
                finalText = sle->editBuffer();
                // The callback runs inside handleEvent() in the loop below and cannot leave that
                // loop itself, so it posts an event that a later appEvent() returns.
                postAppEvent(EVENT_DIALOG_QUIT);
            };
        });
        d->setModalState(DISP_APPMODAL);
        // Comes after the controls exist and the dialog is modal, since the test starts typing as
        // soon as this is set. A promise can be set once, so a Worker runs once.
        ready.set_value();
        for (;;) {
            Value mp1, mp2;
            EventTargetRef target;
            const int ev = appEvent(mp1, mp2, target, 2000);
            if (ev == EVENT_NONE) break;  // starved: the test fails on quitSeen
            if (ev == EVENT_DIALOG_QUIT) {
                quitSeen = true;
                break;
            }
            if (target) target->handleEvent(ev, mp1, mp2);
        }
        d->setModalState(DISP_MODELESS);
    }
};

TEST(GuiThread, TwoApplicationThreadsWorkTheirOwnWindowsAtOnce) {
    Worker a, b;
    std::thread ta([&] { a.run("Thread A", 10); });
    std::thread tb([&] { b.run("Thread B", 400); });
    a.ready.get_future().wait();
    b.ready.get_future().wait();

    // Interleave the user's work on both windows.
    ASSERT_TRUE(GuiDriver::typeText(*a.sle, "alpha"));
    ASSERT_TRUE(GuiDriver::typeText(*b.sle, "beta"));
    ASSERT_TRUE(GuiDriver::typeText(*a.sle, "!"));
    // Wait until each thread has applied its keys before pressing its button.
    const auto typed = [](Worker& w, const std::string& text) {
        // Each empty runInGui() is one round trip to the GUI thread. The limit of 20000 turns lost
        // keys into a failed check instead of an endless loop.
        for (int i = 0; i < 20000 && w.sle->editBuffer() != text; ++i) runInGui([] {});
        return w.sle->editBuffer() == text;
    };
    ASSERT_TRUE(typed(a, "alpha!"));
    ASSERT_TRUE(typed(b, "beta"));
    ASSERT_TRUE(GuiDriver::click(*b.button));
    ASSERT_TRUE(GuiDriver::click(*a.button));
    // `quitSeen`, `finalText` and `id` are plain fields written by the workers, so both joins must
    // come before the checks below.
    ta.join();
    tb.join();

    EXPECT_TRUE(a.quitSeen);
    EXPECT_TRUE(b.quitSeen);
    EXPECT_EQ(a.finalText, "alpha!");
    EXPECT_EQ(b.finalText, "beta");
    EXPECT_EQ(a.callbackThread, a.id);
    EXPECT_EQ(b.callbackThread, b.id);
    EXPECT_NE(a.id, b.id);
}

TEST(GuiThread, AMessageBoxBlocksOnlyTheThreadThatOpenedIt) {
    GuiDriver::clearMessageBoxes();
    // Zero stands for "not answered yet" in the check below.
    std::atomic<int> answer{0};
    std::thread asking([&] {
        DialogScope d({250, 120}, {10, 300}, "Asking");
        answer = confirmBox(d.dlg, "Overwrite?", "Question", MBOX_YESNO, MBOX_ICON_QUESTION);
    });
    // The box is open (and the asking thread waits in it) ...
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));

    // ... while this thread's own window works normally.
    clearAppEvents();
    DialogScope mine({250, 120}, {400, 300}, "Working");
    int pressed = 0;
    auto button = make<XbpPushButton>(mine.area(), {10, 10}, {80, 24}, [&](XbpPushButton& b) {
        b.caption = "Press";
        b.activate = [&](const Value&, const Value&, XbpPartHandler&) { ++pressed; };
    });
    ASSERT_TRUE(GuiDriver::click(*button));
    // The callback runs in this thread, while pumpUntil() handles its events, so `pressed` can be
    // a plain int.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return pressed == 1; }));
    EXPECT_EQ(answer, 0) << "still waiting for its answer";

    // Must come before the join: the asking thread stays inside confirmBox() until the box is
    // answered.
    ASSERT_TRUE(GuiDriver::answerOpenMessageBox("No"));
    asking.join();
    EXPECT_EQ(answer, MBOX_RET_NO);
}

}  // namespace
}  // namespace xpp
