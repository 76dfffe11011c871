#include "platform/sys/events.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/sys/action_break.h"
#include "platform/sys/error.h"
#include "platform/sys/lasting.h"
#include "platform/sys/thread_id.h"

namespace xpp {

namespace {

// A queued event. `life` is the target's Object and `target` the same object as an EventTarget, compared but
// only used once `life` is locked; `hold` keeps the target alive unless it declines (keptAliveByEvents).
// Queued records are only destroyed outside the queue's lock: releasing a target may post to the queue.
struct Queued {
    int nEvent = 0;
    Value mp1, mp2;
    std::shared_ptr<const Object> hold;
    std::weak_ptr<const Object> life;
    EventTarget* target = nullptr;
    std::uint64_t seq = 0;
};

// One thread's queue. `closed` is set when the thread has ended: posts to it are refused from then on.
struct Queue {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<Queued> events;
    Queued last;
    bool hasLast = false;
    bool closed = false;
    std::uint64_t nextSeq = 0;
};
using QueueRef = std::shared_ptr<Queue>;

// The numbers of the threads that have ended, as ranges of consecutive numbers (first -> last). Thread
// numbers are never given twice, and threads mostly end in the order they started: the ranges stay as few
// as the threads that outlive others.
class EndedThreads {
  public:
    bool contains(int id) const {
        auto it = ranges_.upper_bound(id);
        return it != ranges_.begin() && std::prev(it)->second >= id;
    }
    void add(int id) {
        if (contains(id)) return;
        auto next = ranges_.upper_bound(id);
        int first = id, last = id;
        if (next != ranges_.end() && next->first == id + 1) {
            last = next->second;
            next = ranges_.erase(next);
        }
        if (next != ranges_.begin())
            if (auto before = std::prev(next); before->second == id - 1) {
                before->second = last;
                return;
            }
        ranges_.emplace(first, last);
    }

  private:
    std::map<int, int> ranges_;
};

// The program-wide table of the queues of the threads that have not ended, by thread number, by nature
// shared by every thread; and the numbers of those that have, whose queues are gone and take no posts.
struct QueueTable {
    std::mutex mu;
    std::map<int, QueueRef> queues;
    EndedThreads ended;
};

// A thread still running while the program's exit handlers run may still look up a queue.
QueueTable& queueTable() {
    static Lasting<QueueTable> table;
    return *table;
}

QueueRef queueOf(int id, bool create) {
    QueueTable& table = queueTable();
    std::lock_guard lock(table.mu);
    auto it = table.queues.find(id);
    if (it != table.queues.end()) return it->second;
    if (!create || table.ended.contains(id)) return nullptr;
    auto q = std::make_shared<Queue>();
    table.queues.emplace(id, q);
    return q;
}

// Holds the calling thread's queue; when the thread ends, closes it and takes it out of the table.
struct OwnQueue {
    QueueRef q;
    std::vector<std::shared_ptr<const Object>> kept;  // keepUntilNextEvent; this thread only
    OwnQueue() : q(queueOf(threadId(), true)) {}
    ~OwnQueue() {
        {
            auto held =
                std::move(kept);  // released while this queue still works (their destructors may post)
        }
        std::deque<Queued> dropped;
        Queued last;
        {
            std::lock_guard lock(q->mu);
            q->closed = true;
            dropped.swap(q->events);
            last = std::move(q->last);
            q->hasLast = false;
        }
        QueueTable& table = queueTable();
        std::lock_guard lock(table.mu);
        table.queues.erase(threadId());
        table.ended.add(threadId());
    }
};

OwnQueue& own() {
    thread_local OwnQueue own;
    return own;
}

const QueueRef& ownQueueRef() {
    return own().q;
}

// Lets go of what keepUntilNextEvent held (no lock is held here).
void releaseKept() {
    std::vector<std::shared_ptr<const Object>> kept;
    kept.swap(own().kept);
}

Queue& ownQueue() {
    return *ownQueueRef();
}

// The event's target while it lives. Called without the queue's lock: dropping the reference it returns may
// run the target's destructor, which may wait for the GUI thread, which may be posting to this queue.
EventTargetRef targetOf(const Queued& e) {
    if (!e.target) return nullptr;
    std::shared_ptr<const Object> life = e.life.lock();
    return life ? EventTargetRef(std::move(life), e.target) : nullptr;
}

// True for an event that must not be dispatched: its target died or takes no more events.
bool stale(const Queued& e, const EventTargetRef& target) {
    return e.target && (!target || !target->takesEvents());
}

bool push(int id, Queued ev, bool first = false) {
    if (id <= 0) return false;
    QueueRef q = id == threadId() ? ownQueueRef() : queueOf(id, true);
    if (!q) return false;  // the thread has ended
    {
        std::lock_guard lock(q->mu);
        if (q->closed) return false;
        ev.seq = q->nextSeq++;
        if (first)
            q->events.push_front(std::move(ev));
        else
            q->events.push_back(std::move(ev));
    }
    q->cv.notify_all();
    return true;
}

}  // namespace

void dispatchEvent(const EventTargetRef& target, int nEvent, const Value& mp1, const Value& mp2) {
    if (!target) return;
    try {
        target->handleEvent(nEvent, mp1, mp2);
    } catch (const BreakException& b) {
        // The break ended this event's action; one nobody told of is told now.
        endActionOnBreak(b);
    }
}

int appEvent(Value& mp1, Value& mp2, EventTargetRef& target, int timeoutHundredths) {
    releaseKept();
    Queue& q = ownQueue();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(10LL * std::max(timeoutHundredths, 0));
    auto ready = [&] { return !q.events.empty(); };
    for (;;) {
        Queued ev;
        {
            std::unique_lock lock(q.mu);
            if (timeoutHundredths <= 0) {
                q.cv.wait(lock, ready);
            } else if (!q.cv.wait_until(lock, deadline, ready)) {
                lock.unlock();
                mp1 = Value();
                mp2 = Value();
                target.reset();
                return EVENT_NONE;
            }
            ev = std::move(q.events.front());
            q.events.pop_front();
        }
        EventTargetRef t = targetOf(ev);
        if (stale(ev, t)) continue;
        Queued previous;  // released after the lock, as `t` above
        {
            std::lock_guard lock(q.mu);
            previous = std::exchange(q.last, ev);
            q.hasLast = true;
        }
        mp1 = ev.mp1;
        mp2 = ev.mp2;
        target = std::move(t);
        return ev.nEvent;
    }
}

int nextAppEvent(Value* mp1, Value* mp2, EventTargetRef* target) {
    releaseKept();
    Queue& q = ownQueue();
    for (;;) {
        Queued peek;  // copied under the lock, handed out after it (assignments may release targets)
        {
            std::lock_guard lock(q.mu);
            if (q.events.empty()) return EVENT_NONE;
            peek = q.events.front();
        }
        EventTargetRef t = targetOf(peek);
        if (stale(peek, t)) {
            Queued dropped;
            std::lock_guard lock(q.mu);
            if (!q.events.empty() && q.events.front().seq == peek.seq) {
                dropped = std::move(q.events.front());
                q.events.pop_front();
            }
            continue;
        }
        if (mp1) *mp1 = peek.mp1;
        if (mp2) *mp2 = peek.mp2;
        if (target) *target = std::move(t);
        return peek.nEvent;
    }
}

bool postToThread(int id, AppEventRec ev) {
    EventTarget* raw = ev.target.get();
    std::shared_ptr<const Object> hold;
    if (raw && raw->keptAliveByEvents()) hold = ev.target;
    return push(id,
                Queued{ev.nEvent, std::move(ev.mp1), std::move(ev.mp2), std::move(hold), ev.target, raw, 0});
}

bool postToThread(int id, int nEvent, const Value& mp1, const Value& mp2, std::weak_ptr<const Object> life,
                  EventTarget* target) {
    return push(id, Queued{nEvent, mp1, mp2, nullptr, std::move(life), target, 0});
}

bool postAppEvent(int nEvent, const Value& mp1, const Value& mp2, const EventTargetRef& target) {
    const int id = target ? target->ownerThread() : threadId();
    return postToThread(id, AppEventRec{nEvent, mp1, mp2, target});
}

bool postAppEventNext(int nEvent, const Value& mp1, const Value& mp2, const EventTargetRef& target) {
    const int id = target ? target->ownerThread() : threadId();
    EventTarget* raw = target.get();
    std::shared_ptr<const Object> hold;
    if (raw && raw->keptAliveByEvents()) hold = target;
    return push(id, Queued{nEvent, mp1, mp2, std::move(hold), target, raw, 0}, true);
}

int lastAppEvent(Value& mp1, Value& mp2, EventTargetRef& target, int id) {
    QueueRef q = id == 0 || id == threadId() ? ownQueueRef() : queueOf(id, false);
    Queued last;  // copied under the lock, handed out after it
    if (q) {
        std::lock_guard lock(q->mu);
        if (q->hasLast) last = q->last;
    }
    mp1 = last.mp1;
    mp2 = last.mp2;
    target = targetOf(last);
    return last.nEvent;
}

void clearAppEvents() {
    Queue& q = ownQueue();
    std::deque<Queued> dropped;  // released after the lock, as in appEvent
    std::lock_guard lock(q.mu);
    dropped.swap(q.events);
}

void keepUntilNextEvent(std::shared_ptr<const Object> o) {
    if (o) own().kept.push_back(std::move(o));
}

void dropAppEvents(const EventTarget* target) {
    dropAppEvents(target, EVENT_NONE);
}

void dropAppEvents(const EventTarget* target, int nEvent) {
    if (!target) return;
    const int id = target->ownerThread();
    QueueRef q = id == threadId() ? ownQueueRef() : queueOf(id, false);
    if (!q) return;
    std::deque<Queued> dropped;  // released after the lock
    std::lock_guard lock(q->mu);
    for (auto it = q->events.begin(); it != q->events.end();) {
        if (it->target == target && (nEvent == EVENT_NONE || it->nEvent == nEvent)) {
            dropped.push_back(std::move(*it));
            it = q->events.erase(it);
        } else {
            ++it;
        }
    }
}

void retargetAppEvents(const EventTarget* from, int nEvent, std::weak_ptr<const Object> life,
                       EventTarget* to) {
    if (!from || !to || from == to) return;
    const int id = from->ownerThread();
    QueueRef q = id == threadId() ? ownQueueRef() : queueOf(id, false);
    if (!q) return;
    std::vector<std::shared_ptr<const Object>> released;  // what held the old target, released after the lock
    std::lock_guard lock(q->mu);
    for (Queued& e : q->events) {
        if (e.target != from || e.nEvent != nEvent) continue;
        released.push_back(std::exchange(e.hold, nullptr));
        e.life = life;
        e.target = to;
    }
}

std::vector<Value> takeAppEvents(const EventTarget* target, int nEvent) {
    std::vector<Value> taken;
    if (!target) return taken;
    const int id = target->ownerThread();
    QueueRef q = id == threadId() ? ownQueueRef() : queueOf(id, false);
    if (!q) return taken;
    std::deque<Queued> dropped;  // released after the lock
    std::lock_guard lock(q->mu);
    for (auto it = q->events.begin(); it != q->events.end();) {
        if (it->target == target && it->nEvent == nEvent) {
            taken.push_back(it->mp1);
            dropped.push_back(std::move(*it));
            it = q->events.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

std::vector<TakenEvent> takeAppEvents(int threadId, int nEvent,
                                      const std::function<bool(const EventTarget*)>& which) {
    std::vector<TakenEvent> taken;
    QueueRef q = threadId == xpp::threadId() ? ownQueueRef() : queueOf(threadId, false);
    if (!q) return taken;
    std::deque<Queued> dropped;  // released after the lock
    std::lock_guard lock(q->mu);
    for (auto it = q->events.begin(); it != q->events.end();) {
        if (it->nEvent == nEvent && which(it->target)) {
            taken.push_back({it->target, it->mp1, it->mp2});
            dropped.push_back(std::move(*it));
            it = q->events.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

bool holdsAppEvent(int nEvent) {
    QueueRef q = ownQueueRef();
    std::lock_guard lock(q->mu);
    for (const Queued& e : q->events)
        if (e.nEvent == nEvent) return true;
    return false;
}

bool holdsAppEvent(const EventTarget* target, int nEvent,
                   const std::function<bool(const Value& mp1)>& mp1Matches) {
    if (!target) return false;
    const int id = target->ownerThread();
    QueueRef q = id == threadId() ? ownQueueRef() : queueOf(id, false);
    if (!q) return false;
    std::lock_guard lock(q->mu);
    for (const Queued& e : q->events)
        if (e.target == target && e.nEvent == nEvent && (!mp1Matches || mp1Matches(e.mp1))) return true;
    return false;
}

}  // namespace xpp
