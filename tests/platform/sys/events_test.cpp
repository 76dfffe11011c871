/*
 * Checks the per-thread event queues: posting, waiting, peeking, and removing or moving events
 * that are already queued. An event without a target goes to the posting thread's queue, one with
 * a target to the queue of the thread the target names as its owner. Taking an event also records
 * it as that thread's last event, which other threads can read and which can hold a reference to
 * the target. Small target classes stand for the different behaviours: recording, breaking,
 * posting while being destroyed, not being kept alive, and refusing events. Tests that use two
 * threads order their steps with promises and read shared results after a join or a signal.
 */
#include "platform/sys/events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sys/error.h"
#include "platform/sys/release_at_end.h"
#include "platform/sys/thread_id.h"
#include "support/told_breaks.h"

namespace xpp {
namespace {

// Long enough never to expire on a working queue; only bounds a broken one.
constexpr int kBound = 1000;

// Records what handleEvent received and on which thread it ran. The owner is passed in rather than
// taken from the creating thread, so a test can name another thread, even one that has ended.
class RecordingTarget : public EventTarget {
  public:
    explicit RecordingTarget(int owner) : owner_(owner) {}
    std::string className() const override { return "RecordingTarget"; }
    void handleEvent(int nEvent, const Value& mp1, const Value&) override {
        handled.push_back(nEvent);
        lastMp1 = mp1;
        handledBy = threadId();
    }
    int ownerThread() const override { return owner_; }

    std::vector<int> handled;
    Value lastMp1;
    // Stays 0 until an event has been handled, so a match with a real thread id shows that the
    // handler ran there.
    int handledBy = 0;

  private:
    int owner_;
};

TEST(EventQueue, TargetlessEventsComeBackInOrderWithTheirParameters) {
    clearAppEvents();
    ASSERT_TRUE(postAppEvent(EVENT_USER + 1, "a", 1));
    ASSERT_TRUE(postAppEvent(EVENT_USER + 2, "b", 2));
    ASSERT_TRUE(postAppEvent(EVENT_DIALOG_QUIT));

    struct Expect {
        int nEvent;
        Value mp1, mp2;
    };
    const Expect expected[] = {
        {EVENT_USER + 1, "a", 1}, {EVENT_USER + 2, "b", 2}, {EVENT_DIALOG_QUIT, {}, {}}};
    // Events come back first in, first out. A parameter left out of the post arrives as NIL, as
    // for the quit event.
    for (const Expect& e : expected) {
        Value mp1, mp2;
        EventTargetRef target;
        EXPECT_EQ(appEvent(mp1, mp2, target, kBound), e.nEvent);
        EXPECT_TRUE(mp1.identical(e.mp1));
        EXPECT_TRUE(mp2.identical(e.mp2));
        EXPECT_EQ(target, nullptr);
    }
}

TEST(EventQueue, NextAppEventPeeksWithoutTaking) {
    clearAppEvents();
    EXPECT_EQ(nextAppEvent(), EVENT_NONE);
    postAppEvent(EVENT_KEYBOARD, 27);
    Value mp1;
    // The peek hands out the first parameter but leaves the event queued, so the next peek and
    // appEvent() below find the same key.
    EXPECT_EQ(nextAppEvent(&mp1), EVENT_KEYBOARD);
    EXPECT_EQ(mp1.num(), 27);
    EXPECT_EQ(nextAppEvent(), EVENT_KEYBOARD);
    Value a, b;
    EventTargetRef t;
    EXPECT_EQ(appEvent(a, b, t, kBound), EVENT_KEYBOARD);
    EXPECT_EQ(nextAppEvent(), EVENT_NONE);
}

TEST(EventQueue, TimeoutReturnsNoEventAndClearsTheParameters) {
    clearAppEvents();
    Value mp1 = "stale", mp2 = 5;
    // All three outputs start with something in them, so the checks show that a time-out
    // overwrites them and does not just leave them alone.
    EventTargetRef target = std::make_shared<RecordingTarget>(threadId());
    EXPECT_EQ(appEvent(mp1, mp2, target, 1), EVENT_NONE);
    EXPECT_TRUE(mp1.isNil());
    EXPECT_TRUE(mp2.isNil());
    EXPECT_EQ(target, nullptr);
}

TEST(EventQueue, ClearDropsQueuedEvents) {
    postAppEvent(EVENT_USER);
    postAppEvent(EVENT_USER);
    clearAppEvents();
    EXPECT_EQ(nextAppEvent(), EVENT_NONE);
}

// A target whose handling of every event ends in a break: told of the user or not.
class BreakingTarget : public EventTarget {
  public:
    BreakingTarget(Value value, bool told) : value_(std::move(value)), told_(told) {}
    std::string className() const override { return "BreakingTarget"; }
    void handleEvent(int, const Value&, const Value&) override {
        if (told_) breakTold(value_);
        breakWith(value_);
    }
    // Answers with whichever thread asks, so the target counts as belonging to the current thread.
    int ownerThread() const override { return threadId(); }

  private:
    Value value_;
    bool told_;
};

TEST(DispatchEvent, ABreakTheUserWasToldOfEndsTheEventQuietlyAndOneNobodyToldOfIsTold) {
    for (const zytest::ActionBreak& c : zytest::actionBreaks()) {
        SCOPED_TRACE(c.what);
        // Collects the errors told to the user while it is in scope; it is made anew for each case
        // so that counts do not add up.
        zytest::ToldBreaks teller;
        EXPECT_NO_THROW(
            dispatchEvent(std::make_shared<BreakingTarget>(c.value, c.told), EVENT_ACTIVATE, {}, {}));
        const auto told = teller.errors();
        // A genCode of 0 marks a case in which nothing more may be told.
        if (c.genCode == 0) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0]->genCode, c.genCode);
        EXPECT_EQ(told[0]->description, c.description);
        // When the break carries an error object, that very object must be told, not a copy. For
        // other values the code and description above are all there is to compare.
        if (c.value.isObject()) {
            EXPECT_TRUE(Value(told[0]).identical(c.value)) << "the break's own error";
        }
    }
}

TEST(DispatchEvent, ABreakNoTellerCouldShowGoesToTheStandardErrorStream) {
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "a teller without a way to show it" : "no teller");
        std::optional<zytest::ToldBreaks> teller;
        xpp::BreakTeller previous;  // put back at the end of a case without one
        if (installed)
            teller.emplace(false);
        else
            previous = setBreakTeller({});
        // Only the dispatch runs under the capture; it is ended before the teller is put back and
        // the text is checked.
        testing::internal::CaptureStderr();
        dispatchEvent(
            std::make_shared<BreakingTarget>(Value(makeError(XPP_ERR_WRITE, 0, "Disk full", "write")), false),
            EVENT_ACTIVATE, {}, {});
        const std::string err = testing::internal::GetCapturedStderr();
        if (!installed) setBreakTeller(std::move(previous));
        // The text in brackets is the operation given to makeError(), here "write".
        EXPECT_NE(err.find("74 Disk full (write)"), std::string::npos) << err;
    }
}

TEST(EventQueue, EventForATargetGoesToItsOwnerThreadAndIsHandledThere) {
    clearAppEvents();
    // The worker creates the target on its own thread and hands it out through these, so the test
    // posts only once target and id exist.
    std::promise<std::shared_ptr<RecordingTarget>> made;
    std::promise<int> workerId;
    std::thread worker([&] {
        workerId.set_value(threadId());
        auto t = std::make_shared<RecordingTarget>(threadId());
        made.set_value(t);
        Value mp1, mp2;
        EventTargetRef target;
        // The loop also ends on event number 0, so a worker that gets nothing within the bound
        // does not block the join.
        while (int ev = appEvent(mp1, mp2, target, kBound)) {
            if (ev == EVENT_DIALOG_QUIT) break;
            if (target) target->handleEvent(ev, mp1, mp2);
        }
    });
    auto target = made.get_future().get();
    const int wid = workerId.get_future().get();
    ASSERT_NE(wid, threadId());

    // The target's ownerThread() picks the queue. The quit event has no target, so it needs the
    // thread id; being posted second, it is taken after the activation has been handled.
    EXPECT_TRUE(postAppEvent(EVENT_ACTIVATE, "pressed", {}, target));
    EXPECT_TRUE(postToThread(wid, AppEventRec{EVENT_DIALOG_QUIT, {}, {}, nullptr}));
    // The recorded fields have no lock, so they may be read only after the join.
    worker.join();

    EXPECT_EQ(nextAppEvent(), EVENT_NONE) << "nothing may land in the posting thread's queue";
    ASSERT_EQ(target->handled, std::vector<int>{EVENT_ACTIVATE});
    EXPECT_EQ(target->lastMp1.str(), "pressed");
    EXPECT_EQ(target->handledBy, wid);
}

TEST(EventQueue, WaitWithoutLimitWakesOnAPostFromAnotherThread) {
    clearAppEvents();
    // Taken before the thread starts, since threadId() inside the lambda would give the poster's
    // own id.
    const int me = threadId();
    std::thread poster([me] { postToThread(me, AppEventRec{EVENT_USER + 7, "hi", {}, nullptr}); });
    Value mp1, mp2;
    EventTargetRef target;
    // A time-out of 0 means to wait without limit. The post may come before or during the wait,
    // and either way the event must be returned.
    EXPECT_EQ(appEvent(mp1, mp2, target, 0), EVENT_USER + 7);
    EXPECT_EQ(mp1.str(), "hi");
    poster.join();
}

TEST(EventQueue, LastAppEventOfAnotherThreadStaysUntilItTakesAnother) {
    std::promise<int> idReady;
    // These make the two threads take turns: the worker takes one event and waits, the test looks
    // at it and then lets it go on.
    std::promise<void> tookFirst, mayTakeSecond, tookSecond, mayEnd;
    std::thread worker([&] {
        idReady.set_value(threadId());
        Value mp1, mp2;
        EventTargetRef t;
        appEvent(mp1, mp2, t, kBound);
        tookFirst.set_value();
        mayTakeSecond.get_future().wait();
        appEvent(mp1, mp2, t, kBound);
        appEvent(mp1, mp2, t, 1);  // a time-out takes nothing
        tookSecond.set_value();
        // Keeps the worker alive while the test reads its last event.
        mayEnd.get_future().wait();
    });
    const int wid = idReady.get_future().get();

    Value mp1, mp2;
    EventTargetRef target;
    // The worker has not taken anything yet, so there is no last event to report.
    EXPECT_EQ(lastAppEvent(mp1, mp2, target, wid), EVENT_NONE);

    auto t = std::make_shared<RecordingTarget>(wid);
    postAppEvent(EVENT_MOUSE_MOTION, Value::array({10, 20}), {}, t);
    tookFirst.get_future().wait();
    // Read twice to show that looking at another thread's last event does not use it up.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lastAppEvent(mp1, mp2, target, wid), EVENT_MOUSE_MOTION);
        ASSERT_TRUE(mp1.isArray());
        EXPECT_EQ((*mp1.arr())[1].num(), 20);
        EXPECT_EQ(target, t);
    }
    EXPECT_EQ(nextAppEvent(), EVENT_NONE) << "reading another thread's last event takes nothing here";

    // Posted before the worker is let go, so its second take finds an event, and the one after
    // that times out without replacing the record.
    postToThread(wid, AppEventRec{EVENT_USER + 3, {}, {}, nullptr});
    mayTakeSecond.set_value();
    tookSecond.get_future().wait();
    EXPECT_EQ(lastAppEvent(mp1, mp2, target, wid), EVENT_USER + 3);
    // The record is replaced as a whole: the new event has no target, so the earlier one must not
    // show through.
    EXPECT_EQ(target, nullptr);

    mayEnd.set_value();
    worker.join();
}

TEST(EventQueue, OwnLastEventIsReadWithThreadZero) {
    clearAppEvents();
    postAppEvent(EVENT_USER + 9, "x");
    Value mp1, mp2;
    EventTargetRef t;
    appEvent(mp1, mp2, t, kBound);
    Value a, b;
    EXPECT_EQ(lastAppEvent(a, b, t, 0), EVENT_USER + 9);
    EXPECT_EQ(a.str(), "x");
    // A thread's own id gives the same result as 0.
    EXPECT_EQ(lastAppEvent(a, b, t, threadId()), EVENT_USER + 9);
}

TEST(EventQueue, PostsToAnEndedThreadOrAnImpossibleIdAreRefused) {
    int ended = 0;
    std::thread worker([&] {
        ended = threadId();
        clearAppEvents();  // the thread has a queue of its own
    });
    worker.join();
    const AppEventRec ev{EVENT_USER, {}, {}, nullptr};
    EXPECT_FALSE(postToThread(ended, ev));
    EXPECT_FALSE(postToThread(0, ev));
    EXPECT_FALSE(postToThread(-3, ev));
    // The target is alive but its owner thread has ended, so the post fails just as one by thread
    // id does.
    auto orphan = std::make_shared<RecordingTarget>(ended);
    EXPECT_FALSE(postAppEvent(EVENT_ACTIVATE, {}, {}, orphan));
}

}  // namespace
}  // namespace xpp

namespace xpp {
namespace {

// A target that posts to its owner's queue when the last reference to it goes, as GUI objects do when they
// ask the GUI thread (which may be posting) to drop their window.
class PostingOnRelease : public EventTarget {
  public:
    // The counter belongs to the test and must outlive the target, because the destructor writes
    // to it.
    explicit PostingOnRelease(int* released) : released_(released) {}
    ~PostingOnRelease() override {
        // Runs wherever the last reference goes, possibly inside a queue call. A queue that let go
        // of targets while holding a lock this post needs would hang here.
        postAppEvent(EVENT_USER + 50);
        ++*released_;
    }
    std::string className() const override { return "PostingOnRelease"; }
    void handleEvent(int, const Value&, const Value&) override {}
    int ownerThread() const override { return threadId(); }

  private:
    int* released_;
};

TEST(EventQueue, TargetsReleasedByTheQueueMayPostFromTheirDestructor) {
    clearAppEvents();
    int released = 0;
    // Dropped by clearAppEvents.
    postAppEvent(EVENT_USER, {}, {}, std::make_shared<PostingOnRelease>(&released));
    clearAppEvents();
    // The queue held the sole reference, so the clear ran the destructor. The event posted from
    // there can still be queued, hence the second clear before the next part.
    EXPECT_EQ(released, 1);
    // Dropped as the last taken event when the next one is taken.
    clearAppEvents();
    postAppEvent(EVENT_USER + 1, {}, {}, std::make_shared<PostingOnRelease>(&released));
    postAppEvent(EVENT_USER + 2);
    Value mp1, mp2;
    EventTargetRef target;
    EXPECT_EQ(appEvent(mp1, mp2, target, kBound), EVENT_USER + 1);
    // The queue's record of the last event still refers to the target, so it lives until the next
    // take replaces that record.
    target.reset();
    EXPECT_EQ(appEvent(mp1, mp2, target, kBound), EVENT_USER + 2);
    EXPECT_EQ(released, 2);
    // The destructor posted this while EVENT_USER + 2 was being taken, so it comes after it.
    EXPECT_EQ(appEvent(mp1, mp2, target, kBound), EVENT_USER + 50);
    clearAppEvents();
}

// A target that its queued events do not keep alive, as a window.
class NotKeptAlive : public PostingOnRelease {
  public:
    using PostingOnRelease::PostingOnRelease;
    bool keptAliveByEvents() const override { return false; }
};

TEST(EventQueue, EventsOfATargetThatDeclinesDoNotKeepItAlive) {
    clearAppEvents();
    int released = 0;
    // The sole owning reference: the event posted next must not add one that lasts.
    auto held = std::make_shared<NotKeptAlive>(&released);
    postAppEvent(EVENT_USER + 1, {}, {}, held);
    postAppEvent(EVENT_USER + 2);
    // The last reference goes while its event waits; the destructor may post to the same queue.
    held.reset();
    EXPECT_EQ(released, 1);
    Value mp1, mp2;
    EventTargetRef target;
    EXPECT_EQ(nextAppEvent(), EVENT_USER + 2) << "the dead target's event is passed over";
    EXPECT_EQ(appEvent(mp1, mp2, target, kBound), EVENT_USER + 2);
    // The destructor ran at the reset, after EVENT_USER + 2 was queued, so its post comes second.
    // The dead target's event does not turn up at all.
    EXPECT_EQ(appEvent(mp1, mp2, target, kBound), EVENT_USER + 50);
    EXPECT_EQ(appEvent(mp1, mp2, target, 1), EVENT_NONE);
}

// A target that stops taking events, as a destroyed window does.
class Closable : public EventTarget {
  public:
    // Cleared by a test to make takesEvents() refuse from then on, including for events already in
    // the queue.
    bool open = true;
    int handled = 0;
    std::string className() const override { return "Closable"; }
    void handleEvent(int, const Value&, const Value&) override { ++handled; }
    int ownerThread() const override { return threadId(); }
    bool takesEvents() const override { return open; }
};

TEST(EventQueue, EventsOfATargetThatTakesNoMoreAreDroppedAndDropAppEventsRemovesThem) {
    clearAppEvents();
    auto a = std::make_shared<Closable>();
    auto b = std::make_shared<Closable>();
    postAppEvent(EVENT_USER + 1, {}, {}, a);
    postAppEvent(EVENT_USER + 2, {}, {}, b);
    postAppEvent(EVENT_USER + 3, {}, {}, a);
    postAppEvent(EVENT_USER + 4, {}, {}, b);
    dropAppEvents(b.get());
    // Closed after its events were queued, so the refusal must be seen when they are taken. The
    // drop removed events 2 and 4 of b, and 1 and 3 of a are passed over, which leaves 5 as the
    // first to arrive.
    a->open = false;
    postAppEvent(EVENT_USER + 5);
    Value mp1, mp2;
    EventTargetRef target;
    EXPECT_EQ(appEvent(mp1, mp2, target, kBound), EVENT_USER + 5);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(appEvent(mp1, mp2, target, 1), EVENT_NONE);
}

TEST(EventQueue, DropAppEventsOfOneKindKeepsTheTargetsOtherEventsInTheirOrder) {
    clearAppEvents();
    auto a = std::make_shared<Closable>();
    auto b = std::make_shared<Closable>();
    postAppEvent(EVENT_KILL_INPUT_FOCUS, {}, {}, a);
    postAppEvent(EVENT_KEYBOARD, 1, {}, a);
    postAppEvent(EVENT_KILL_INPUT_FOCUS, {}, {}, b);
    postAppEvent(EVENT_KEYBOARD, 2, {}, a);
    postAppEvent(EVENT_KILL_INPUT_FOCUS, {}, {}, a);
    // Removes the first and last of the five events. The focus event of b stays, as do both keys
    // of a, since target and kind must both match.
    dropAppEvents(a.get(), EVENT_KILL_INPUT_FOCUS);
    std::vector<std::pair<int, EventTarget*>> left;
    Value mp1, mp2;
    EventTargetRef target;
    // Empties the queue; the short time-out ends the loop once nothing is left. Plain pointers are
    // enough for comparing because a and b stay alive.
    for (int ev; (ev = appEvent(mp1, mp2, target, 1)) != EVENT_NONE;) left.emplace_back(ev, target.get());
    const std::vector<std::pair<int, EventTarget*>> want = {
        {EVENT_KEYBOARD, a.get()}, {EVENT_KILL_INPUT_FOCUS, b.get()}, {EVENT_KEYBOARD, a.get()}};
    EXPECT_EQ(left, want);
}

TEST(EventQueue, KeysOfOneTargetGoToAnotherInTheirPlacesAndAnEventPostedNextComesFirst) {
    clearAppEvents();
    auto a = std::make_shared<Closable>();
    auto b = std::make_shared<Closable>();
    postAppEvent(EVENT_KEYBOARD, 1, {}, a);
    postAppEvent(EVENT_KILL_INPUT_FOCUS, {}, {}, a);
    postAppEvent(EVENT_KEYBOARD, 2, {}, b);
    postAppEvent(EVENT_KEYBOARD, 3, {}, a);
    // Keys 1 and 3 pass from a to b without changing places, while the focus event stays with a.
    // Key 9 is then put ahead of them all, giving 9, 1, focus, 2, 3.
    retargetAppEvents(a.get(), EVENT_KEYBOARD, b, b.get());
    postAppEventNext(EVENT_KEYBOARD, 9, {}, a);
    std::vector<std::pair<int, EventTarget*>> got;
    Value mp1, mp2;
    EventTargetRef target;
    // Keys are recorded by their number in mp1, since their event number alone would not tell them
    // apart.
    for (int ev; (ev = appEvent(mp1, mp2, target, 1)) != EVENT_NONE;)
        got.emplace_back(ev == EVENT_KEYBOARD ? int(mp1.num()) : ev, target.get());
    const std::vector<std::pair<int, EventTarget*>> want = {
        {9, a.get()}, {1, b.get()}, {EVENT_KILL_INPUT_FOCUS, a.get()}, {2, b.get()}, {3, b.get()}};
    EXPECT_EQ(got, want);

    postAppEvent(EVENT_KEYBOARD, 4, {}, a);
    postAppEvent(EVENT_KEYBOARD, 5, {}, b);
    postAppEvent(EVENT_KEYBOARD, 6, {}, a);
    // Takes the keys of a out of the queue and returns their first parameters in order, 4 and 6.
    // Key 5 belongs to b and is still there to be taken below.
    const std::vector<Value> taken = takeAppEvents(a.get(), EVENT_KEYBOARD);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].num(), 4);
    EXPECT_EQ(taken[1].num(), 6);
    EXPECT_EQ(appEvent(mp1, mp2, target, 1), EVENT_KEYBOARD);
    EXPECT_EQ(mp1.num(), 5);
    EXPECT_EQ(appEvent(mp1, mp2, target, 1), EVENT_NONE);
}

}  // namespace
}  // namespace xpp
