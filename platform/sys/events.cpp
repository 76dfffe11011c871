#include "platform/sys/events.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "platform/sys/thread_id.h"

namespace xpp {

namespace {

// One thread's queue. `closed` is set when the thread has ended: posts to it are refused from then on.
struct Queue {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<AppEventRec> events;
    AppEventRec last;
    bool hasLast = false;
    bool closed = false;
};
using QueueRef = std::shared_ptr<Queue>;

// The program-wide table of queues by thread number, by nature shared by every thread.
std::mutex gTableMu;
std::map<int, QueueRef> gQueues;

QueueRef queueOf(int id, bool create) {
    std::lock_guard lock(gTableMu);
    auto it = gQueues.find(id);
    if (it != gQueues.end()) return it->second;
    if (!create) return nullptr;
    auto q = std::make_shared<Queue>();
    gQueues.emplace(id, q);
    return q;
}

// Holds the calling thread's queue and closes it when the thread ends.
struct OwnQueue {
    QueueRef q;
    OwnQueue() : q(queueOf(threadId(), true)) {}
    ~OwnQueue() {
        std::deque<AppEventRec> dropped;
        AppEventRec last;
        {
            std::lock_guard lock(q->mu);
            q->closed = true;
            dropped.swap(q->events);
            last = std::move(q->last);
            q->hasLast = false;
        }
    }
};

const QueueRef& ownQueueRef() {
    thread_local OwnQueue own;
    return own.q;
}

Queue& ownQueue() {
    return *ownQueueRef();
}

}  // namespace

int appEvent(Value& mp1, Value& mp2, EventTargetRef& target, int timeoutHundredths) {
    Queue& q = ownQueue();
    std::unique_lock lock(q.mu);
    auto ready = [&] { return !q.events.empty(); };
    if (timeoutHundredths <= 0) {
        q.cv.wait(lock, ready);
    } else if (!q.cv.wait_for(lock, std::chrono::milliseconds(10LL * timeoutHundredths), ready)) {
        mp1 = Value();
        mp2 = Value();
        target.reset();
        return EVENT_NONE;
    }
    AppEventRec ev = std::move(q.events.front());
    q.events.pop_front();
    AppEventRec previous = std::exchange(q.last, ev);
    q.hasLast = true;
    lock.unlock();
    // Released only now: dropping the last reference to a target may wait for the GUI thread, which may be
    // waiting for this queue's lock.
    previous = AppEventRec{};
    mp1 = ev.mp1;
    mp2 = ev.mp2;
    target = ev.target;
    return ev.nEvent;
}

int nextAppEvent(Value* mp1, Value* mp2, EventTargetRef* target) {
    Queue& q = ownQueue();
    AppEventRec peek;  // copied under the lock, handed out after it (assignments may release targets)
    {
        std::lock_guard lock(q.mu);
        if (q.events.empty()) return EVENT_NONE;
        peek = q.events.front();
    }
    if (mp1) *mp1 = peek.mp1;
    if (mp2) *mp2 = peek.mp2;
    if (target) *target = peek.target;
    return peek.nEvent;
}

bool postToThread(int id, AppEventRec ev) {
    if (id <= 0) return false;
    QueueRef q = id == threadId() ? ownQueueRef() : queueOf(id, true);
    {
        std::lock_guard lock(q->mu);
        if (q->closed) return false;
        q->events.push_back(std::move(ev));
    }
    q->cv.notify_all();
    return true;
}

bool postAppEvent(int nEvent, const Value& mp1, const Value& mp2, const EventTargetRef& target) {
    const int id = target ? target->ownerThread() : threadId();
    return postToThread(id, AppEventRec{nEvent, mp1, mp2, target});
}

int lastAppEvent(Value& mp1, Value& mp2, EventTargetRef& target, int id) {
    QueueRef q = id == 0 || id == threadId() ? ownQueueRef() : queueOf(id, false);
    AppEventRec last;  // copied under the lock, handed out after it
    if (q) {
        std::lock_guard lock(q->mu);
        if (q->hasLast) last = q->last;
    }
    mp1 = last.mp1;
    mp2 = last.mp2;
    target = last.target;
    return last.nEvent;
}

void clearAppEvents() {
    Queue& q = ownQueue();
    std::deque<AppEventRec> dropped;  // released after the lock, as in appEvent
    std::lock_guard lock(q.mu);
    dropped.swap(q.events);
}

}  // namespace xpp
