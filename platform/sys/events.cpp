#include "platform/sys/events.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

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
        std::lock_guard lock(q->mu);
        q->closed = true;
        q->events.clear();
        q->last = AppEventRec{};
        q->hasLast = false;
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
    q.last = ev;
    q.hasLast = true;
    mp1 = ev.mp1;
    mp2 = ev.mp2;
    target = ev.target;
    return ev.nEvent;
}

int nextAppEvent(Value* mp1, Value* mp2, EventTargetRef* target) {
    Queue& q = ownQueue();
    std::lock_guard lock(q.mu);
    if (q.events.empty()) return EVENT_NONE;
    const AppEventRec& ev = q.events.front();
    if (mp1) *mp1 = ev.mp1;
    if (mp2) *mp2 = ev.mp2;
    if (target) *target = ev.target;
    return ev.nEvent;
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
    if (!q) {
        mp1 = Value();
        mp2 = Value();
        target.reset();
        return EVENT_NONE;
    }
    std::lock_guard lock(q->mu);
    if (!q->hasLast) {
        mp1 = Value();
        mp2 = Value();
        target.reset();
        return EVENT_NONE;
    }
    mp1 = q->last.mp1;
    mp2 = q->last.mp2;
    target = q->last.target;
    return q->last.nEvent;
}

void clearAppEvents() {
    Queue& q = ownQueue();
    std::lock_guard lock(q.mu);
    q.events.clear();
}

}  // namespace xpp
