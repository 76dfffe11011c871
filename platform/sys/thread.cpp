/*
 * Runs a body on a system thread, repeats it while an interval is set, and lets other threads wait
 * for its end. start() marks the object active and launches run(), which goes through atStart(),
 * the body, the end hooks and finish(). mutex_ guards the state they share, and changed_ wakes
 * waiters when the interval, a quit request or the end of the run alters it. joinMutex_ guards the
 * system thread handle; where both mutexes are held, joinMutex_ is taken first.
 */
#include "platform/sys/thread.h"

#include <chrono>
#include <thread>

#include "platform/sys/error.h"
#include "platform/sys/lasting.h"
#include "platform/sys/settings.h"
#include "platform/sys/thread_id.h"

namespace xpp {

namespace {

// Thrown by Thread::quit() in the thread itself; caught where the thread's body was started.
struct ThreadQuit {};

thread_local ThreadRef tCurrent;

// Program-wide by nature: hooks that every ending thread runs, also one that ends while the program exits.
struct EndHooks {
    std::mutex mutex;
    std::vector<std::function<void()>> hooks;
};
Lasting<EndHooks> gEndHooks;

std::chrono::milliseconds hundredthsToMs(double h) {
    // The cast drops fractions of a millisecond: 2.58 hundredths become 25 ms.
    return std::chrono::milliseconds(std::int64_t(h * 10));
}

void report(int id, const std::string& what) {
    outErr("Thread " + std::to_string(id) + " ended by an error: " + what + "\n");
}

void runEndHooks() {
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(gEndHooks->mutex);
        // The hooks run from a copy without the lock, so a hook may call addThreadEndHook()
        // without deadlock; what it adds is first run by a thread that ends later.
        hooks = gEndHooks->hooks;
    }
    for (auto& h : hooks) {
        try {
            h();
        } catch (const std::exception& e) {
            report(threadId(), e.what());
        } catch (...) {
            report(threadId(), "unknown exception in a thread end hook");
        }
    }
}

}  // namespace

Thread::Thread() = default;
Thread::~Thread() {
    // The last owner may be the thread itself, on its way out: then it finishes on its own.
    std::lock_guard lock(joinMutex_);
    if (!system_.joinable()) return;
    if (system_.get_id() == std::this_thread::get_id())
        system_.detach();
    else
        system_.join();
}

void Thread::joinSystemThread() {
    std::lock_guard lock(joinMutex_);
    if (system_.joinable() && system_.get_id() != std::this_thread::get_id()) system_.join();
}

void Thread::atStart() {
    Value block;
    {
        std::lock_guard lock(mutex_);
        block = atStartBlock_;
    }
    // Evaluated after mutex_ is released, because the block may call methods such as setInterval()
    // that lock it.
    if (block.isBlock()) block();
}

void Thread::setAtStart(Value block) {
    std::lock_guard lock(mutex_);
    atStartBlock_ = std::move(block);
}

void Thread::setInterval(Value hundredths) {
    {
        std::lock_guard lock(mutex_);
        interval_ = hundredths.isNumber() ? hundredths : Value();
        // Counting changes, rather than comparing values, makes a waiting run() restart its wait
        // even when the same interval is set again.
        ++intervalVersion_;
    }
    changed_.notify_all();
}

Value Thread::interval() const {
    std::lock_guard lock(mutex_);
    return interval_;
}

bool Thread::active() const {
    std::lock_guard lock(mutex_);
    return active_;
}

int Thread::threadID() const {
    std::lock_guard lock(mutex_);
    return threadId_;
}

bool Thread::start() {
    return start(std::function<void()>([this] { execute(); }));
}

bool Thread::start(Value procedure, std::vector<Value> args) {
    if (!procedure.isBlock()) return false;
    return start(std::function<void()>([procedure = std::move(procedure), args = std::move(args)] {
        procedure.eval(std::span<const Value>(args.data(), args.size()));
    }));
}

bool Thread::start(std::function<void()> body) {
    std::shared_ptr<Thread> self = std::static_pointer_cast<Thread>(shared_from_this());
    {
        std::lock_guard lock(mutex_);
        if (active_ || adopted_) return false;
    }
    // The system thread of an earlier run has ended its body; let it finish before starting anew.
    std::lock_guard join(joinMutex_);
    {
        std::lock_guard lock(mutex_);
        // Checked again because another start() may have activated the object while this one
        // waited for joinMutex_.
        if (active_) return false;
        active_ = true;
        quitRequested_ = false;
        // Reserved here and not in the new thread, so threadID() is already right when start()
        // returns.
        threadId_ = reserveThreadId();
    }
    if (system_.joinable()) {
        if (system_.get_id() == std::this_thread::get_id())
            system_.detach();
        else
            system_.join();
    }
    system_ = std::thread(
        [this, self, body = std::move(body)]() mutable { run(std::move(self), std::move(body)); });
    return true;
}

void Thread::run(std::shared_ptr<Thread> self, std::function<void()> body) {
    int id;
    {
        std::lock_guard lock(mutex_);
        id = threadId_;
    }
    // Must come before atStart() and the body, since a threadId() call there would otherwise draw
    // a second number.
    adoptThreadId(id);
    tCurrent = self;
    try {
        atStart();
        for (bool again = true; again;) {
            body();
            std::unique_lock lock(mutex_);
            again = false;
            // With an interval of 50 the thread waits 500 ms and runs the body again. If
            // setInterval(20) arrives meanwhile, the loop reads the new value and waits a full 200
            // ms from then; a value that is no number, or quit(), leaves the loop with `again`
            // false.
            while (!quitRequested_ && interval_.isNumber()) {
                const double n = interval_.num();
                if (n <= 0) {
                    again = true;
                    break;
                }
                const std::uint64_t seen = intervalVersion_;
                if (!changed_.wait_for(lock, hundredthsToMs(n),
                                       [&] { return quitRequested_ || intervalVersion_ != seen; })) {
                    again = true;
                    break;
                }
            }
        }
    } catch (const ThreadQuit&) {
        // The thread was asked to quit (ThreadQuit leaves its loop): nothing failed, nothing to tell.
    } catch (const std::exception& e) {
        report(id, e.what());
    } catch (...) {
        report(id, "unknown exception");
    }
    // The hooks run while the object is still active and tCurrent still set, so threadObject()
    // works in them and synchronize() cannot return before they are done.
    runEndHooks();
    finish();
}

void Thread::finish() {
    {
        std::lock_guard lock(mutex_);
        active_ = false;
    }
    changed_.notify_all();
    // The `self` parameter of run() still owns the object here, so dropping this reference does
    // not destroy it during finish().
    tCurrent.reset();
}

bool Thread::synchronize(int hundredths) {
    std::unique_lock lock(mutex_);
    if (tCurrent.get() == this && active_) return false;
    auto ended = [&] { return !active_; };
    if (hundredths <= 0)
        changed_.wait(lock, ended);
    else if (!changed_.wait_for(lock, hundredthsToMs(hundredths), ended))
        return false;
    // start() takes mutex_ while holding joinMutex_; keeping mutex_ through the join would reverse
    // that order and could deadlock.
    lock.unlock();
    joinSystemThread();
    return true;
}

void Thread::quit() {
    {
        std::lock_guard lock(mutex_);
        quitRequested_ = true;
    }
    changed_.notify_all();
    // Unwinds the body up to the handler in run(). An adopted thread has no such handler below it,
    // so nothing is thrown there.
    if (tCurrent.get() == this && !adopted_) throw ThreadQuit{};
}

ThreadRef threadObject() {
    if (!tCurrent) {
        auto t = std::make_shared<Thread>();
        std::lock_guard lock(t->mutex_);
        t->active_ = true;
        t->adopted_ = true;
        t->threadId_ = threadId();
        tCurrent = t;
    }
    return tCurrent;
}

void addThreadEndHook(std::function<void()> hook) {
    std::lock_guard lock(gEndHooks->mutex);
    gEndHooks->hooks.push_back(std::move(hook));
}

void sleep(int hundredths) {
    if (hundredths <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(hundredthsToMs(hundredths));
}

}  // namespace xpp
