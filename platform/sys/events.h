// Per-thread event queues: APPEVENT, POSTAPPEVENT, NEXTAPPEVENT, LASTAPPEVENT.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/value/value.h"

namespace xpp {

// Event codes the system uses.
enum EventCode {
    EVENT_NONE = 0,
    xbeP_None = 0,
    EVENT_KEYBOARD = 1048580,      // xbeP_Keyboard: mp1 = key code
    EVENT_MOUSE_MOTION = 1048598,  // xbeM_Motion: mp1 = {x, y}
    EVENT_ACTIVATE = 1048609,      // xbeP_Activate
    EVENT_IGNORED_1048626 = 1048626,
    EVENT_CLOSE = 1048632,        // xbeP_Close
    EVENT_DB_NOTIFY = 1049600,    // xbeDBO_Notify
    EVENT_DIALOG_QUIT = 1049632,  // xbeP_Quit
    EVENT_USER = 1114112,         // xbeP_User: first code free for application events

    // Events of the GUI layer (posted by it to the owner thread of the window concerned).
    EVENT_PAINT = 1048626,               // a window was repainted; mp1 NIL
    EVENT_SET_INPUT_FOCUS = 1048636,     // a control got the keyboard focus
    EVENT_KILL_INPUT_FOCUS = 1048637,    // a control lost the keyboard focus
    EVENT_SET_DISPLAY_FOCUS = 1048638,   // a top-level window became the active window
    EVENT_KILL_DISPLAY_FOCUS = 1048639,  // a top-level window stopped being the active window
    EVENT_RESIZE = 1048640,              // mp1 = {old width, old height}, mp2 = {new width, new height}
    EVENT_MOVE = 1048641,                // mp1 = old position {x, y}, mp2 = new position
    EVENT_SELECTED = 1048642,            // a check box, radio button or spin button changed; mp1 = new state
    EVENT_ITEM_MARKED = 1048643,         // a list item was marked; mp1 = {item numbers}
    EVENT_ITEM_SELECTED = 1048644,  // an item was chosen (double click, Enter, menu item); mp1 = item number
    EVENT_LB_DOWN = 1048645,        // mouse events: mp1 = {x, y} in the window, lower-left origin
    EVENT_LB_UP = 1048646,
    EVENT_LB_DBLCLICK = 1048647,
    EVENT_RB_DOWN = 1048648,
    EVENT_RB_UP = 1048649,
    EVENT_MENU_OPENED = 1048650,  // a menu is about to show
};

// Something an event can be for: GUI objects, work-area clients. Its owner thread dispatches the events.
// A queued event keeps its target alive unless the target says otherwise (windows do); an event whose target
// has died, or no longer takes events, is dropped when its turn comes.
class EventTarget : public Object {
  public:
    // Runs the target's handling of one event (callbacks) in the calling (owner) thread.
    virtual void handleEvent(int nEvent, const Value& mp1, const Value& mp2) = 0;
    // THREADID() of the thread that created the target; its events are queued there.
    virtual int ownerThread() const = 0;
    // False once the target takes no more events (a destroyed window): appEvent and nextAppEvent pass over
    // its queued events.
    virtual bool takesEvents() const { return true; }
    // False for targets that their queued events must not keep alive (windows: only the application's
    // references do, so that they die in their owner thread).
    virtual bool keptAliveByEvents() const { return true; }
};
using EventTargetRef = std::shared_ptr<EventTarget>;

struct AppEventRec {
    int nEvent = 0;
    Value mp1, mp2;
    EventTargetRef target;
};

// APPEVENT(@mp1, @mp2, @oXbp, nTimeout): takes the calling thread's next event, waiting up to
// `timeoutHundredths` (0: without limit). Returns 0 (xbe_None) on time-out.
int appEvent(Value& mp1, Value& mp2, EventTargetRef& target, int timeoutHundredths = 0);
// Hands an event taken by appEvent to its target, as every event loop does: a break (the user cancelled the
// recovery of a run-time error) ends the handling of that event, and the loop goes on.
void dispatchEvent(const EventTargetRef& target, int nEvent, const Value& mp1, const Value& mp2);
// NEXTAPPEVENT(): the calling thread's next event without taking it; 0 when the queue is empty.
int nextAppEvent(Value* mp1 = nullptr, Value* mp2 = nullptr, EventTargetRef* target = nullptr);
// POSTAPPEVENT(): queues to the target's owner thread, or to the calling thread when there is no target.
bool postAppEvent(int nEvent, const Value& mp1 = {}, const Value& mp2 = {},
                  const EventTargetRef& target = {});
// The same, queued ahead of every event already waiting: the owner thread takes it next. For a key that
// the handling of a key turns into another (Enter into Tab), which comes before the keys typed after it.
bool postAppEventNext(int nEvent, const Value& mp1 = {}, const Value& mp2 = {},
                      const EventTargetRef& target = {});
// Queues an event to the queue of thread `threadId` (used by the GUI thread). False for an unknown thread.
bool postToThread(int threadId, AppEventRec ev);
// The same for a target known only by a weak reference: the caller never holds the target, so it can never
// be the one that drops the last reference (the GUI thread posts this way). `target` must be an
// EventTarget's Object.
bool postToThread(int threadId, int nEvent, const Value& mp1, const Value& mp2,
                  std::weak_ptr<const Object> life, EventTarget* target);
// LASTAPPEVENT(@mp1, @mp2, @oXbp, nThreadId): the event that thread took last, without removing anything;
// the same event until that thread takes another. 0 when it took none. threadId 0 = the calling thread.
int lastAppEvent(Value& mp1, Value& mp2, EventTargetRef& target, int threadId = 0);
// Drops every queued event of the calling thread (tests).
void clearAppEvents();
// Holds `o` until the calling thread next takes or peeks at an event (or ends): the last reference to an
// object still at work (a window whose destroy() has not returned) then goes in this thread, afterwards.
void keepUntilNextEvent(std::shared_ptr<const Object> o);
// Drops the events queued for `target` in its owner thread's queue (a window being destroyed). Any thread.
void dropAppEvents(const EventTarget* target);
// Drops only the queued events of kind `nEvent` for `target` (EVENT_NONE: all of them).
void dropAppEvents(const EventTarget* target, int nEvent);
// The queued events of kind `nEvent` for `from` are for `to` from now on, each in its place in the queue;
// they do not keep `to` alive (`life` is its Object, as for postToThread). REQUIRES: both have the same owner
// thread. Any thread.
void retargetAppEvents(const EventTarget* from, int nEvent, std::weak_ptr<const Object> life,
                       EventTarget* to);
// Removes the queued events of kind `nEvent` for `target` and answers their first parameters, in queue order.
// Any thread.
std::vector<Value> takeAppEvents(const EventTarget* target, int nEvent);
// A queued event taken out of its queue: its target (to compare with, never used) and parameters.
struct TakenEvent {
    const EventTarget* target = nullptr;
    Value mp1, mp2;
};
// Removes the events of kind `nEvent` queued in thread `threadId`'s queue for the targets that `which`
// accepts and answers them in queue order. `which` is asked under the queue's lock: it must not post. Any
// thread.
std::vector<TakenEvent> takeAppEvents(int threadId, int nEvent,
                                      const std::function<bool(const EventTarget*)>& which);
// Whether an event of kind `nEvent`, for any target, waits in the calling thread's queue.
bool holdsAppEvent(int nEvent);
// Whether an event of kind `nEvent` for `target` waits in its owner thread's queue, with a first parameter
// that `mp1Matches` accepts (any when it is empty). Any thread.
bool holdsAppEvent(const EventTarget* target, int nEvent,
                   const std::function<bool(const Value& mp1)>& mp1Matches = {});

}  // namespace xpp
