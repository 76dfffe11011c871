// Threads of the program: THREAD objects, THREADOBJECT(), SLEEP().
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/value/value.h"

namespace xpp {

// A thread of the program. A new thread starts with the default error block (setDefaultErrorBlock), the
// platform's default settings and an id of its own (threadId()). Its body is the procedure given to start()
// or, without one, execute(). After atStart() the body runs once, or again and again while an interval is
// set: setInterval(0) repeats at once, setInterval(n) waits n hundredths of a second between runs,
// setInterval(NIL) stops repeating after the current run. An error that escapes the body (a break without a
// recovery sequence, or any other exception) ends the thread and is reported on standard error.
// REQUIRES: owned by a std::shared_ptr (std::make_shared<Thread>() or a subclass made the same way).
class Thread : public Object {
  public:
    Thread();
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    std::string className() const override { return "Thread"; }
    // A subclass that names itself (className) still counts as a Thread.
    bool isDerivedFrom(std::string_view name) const override {
        return equalsIgnoreCase(name, "Thread") || Object::isDerivedFrom(name);
    }

    // START(): runs execute() in a new thread. False when the thread is still active.
    bool start();
    // START(procedure, args...): runs the block `procedure` with `args` in a new thread. False when the
    // thread is still active or `procedure` is no code block.
    bool start(Value procedure, std::vector<Value> args = {});
    // Runs a C++ callable as the body. False when the thread is still active.
    bool start(std::function<void()> body);

    // The body when start() got no procedure. The default does nothing.
    virtual void execute() {}
    // Runs first in the new thread, before the body. The default evaluates the block of setAtStart().
    virtual void atStart();
    void setAtStart(Value block);

    // Hundredths of a second between runs of the body (see the class comment); NIL stops repeating.
    // Takes effect after the current run; a waiting thread is woken to see the new value.
    void setInterval(Value hundredths);
    Value interval() const;

    // True from start() until the thread has ended.
    bool active() const;
    // THREADID() of the thread (0 before the first start).
    int threadID() const;

    // Waits until the thread has ended: `hundredths` 0 waits without limit. True when it has ended (also
    // when it never started); the system thread behind it has then finished too, its thread-local data
    // released. From the thread itself it does not wait and answers false.
    bool synchronize(int hundredths = 0);

    // Ends the thread. Called in the thread itself it unwinds the body at once (no further run); called
    // from another thread it lets the current run finish and stops repetition and interval waits.
    // A thread not started through Thread (see threadObject()) cannot be ended this way: then nothing
    // happens.
    void quit();

  private:
    friend std::shared_ptr<Thread> threadObject();

    void run(std::shared_ptr<Thread> self, std::function<void()> body);
    void finish();
    // Waits for the system thread of the last start() to finish; never the calling thread itself.
    void joinSystemThread();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool active_ = false;
    bool quitRequested_ = false;
    bool adopted_ = false;  // stands for a thread not started through Thread
    int threadId_ = 0;
    Value interval_;
    Value atStartBlock_;
    std::uint64_t intervalVersion_ = 0;
    std::mutex joinMutex_;  // guards system_
    std::thread system_;    // the system thread of the last start(), until joined
};
using ThreadRef = std::shared_ptr<Thread>;

// THREADOBJECT(): the calling thread's Thread. A thread not started through Thread (the main thread, the
// GUI thread) gets an active object of its own the first time it asks.
ThreadRef threadObject();

// Registers `hook` to run in every thread started by Thread when its body has ended, before the thread
// counts as ended (synchronize() returns after it). Hooks run in the order registered; one that throws is
// reported on standard error and the others still run. Program-wide (e.g. the table engines close the
// thread's work areas here).
void addThreadEndHook(std::function<void()> hook);

// SLEEP(n): suspends the calling thread for n hundredths of a second (0 only yields).
void sleep(int hundredths);

}  // namespace xpp
