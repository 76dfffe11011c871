// The GUI thread: Qt runs in one thread of its own, started on first use. Application threads never touch Qt
// objects directly; they hand the work to the GUI thread with runInGui and wait for it. The GUI thread never
// waits for an application thread (it only posts events to their queues), so no deadlock is possible.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace xpp {

// True in the GUI thread.
bool isGuiThread();

// Runs `fn` in the GUI thread (starting it when needed) and waits until it has run. Called in the GUI thread
// it runs at once. An exception thrown by `fn` is rethrown in the caller. After the GUI thread has shut down
// (program exit) it does nothing; a call still waiting when it shuts down returns without running.
//
// Shut-down: when the main thread ends the program with exit() (or returns from main), the GUI thread is
// stopped before any static object is destroyed (Qt's included, which it may still be using); at exit from
// another thread, by the exit handler.
void runInGui(const std::function<void()>& fn);

// runInGui with a result. REQUIRES: R is default-constructible (the result after shut-down).
template <class F>
auto guiCall(F&& fn) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
        runInGui(fn);
    } else {
        R result{};
        runInGui([&] { result = fn(); });
        return result;
    }
}

// Queues `fn` to the GUI thread without waiting (used by the GUI thread itself to act after the current Qt
// event).
void postToGui(std::function<void()> fn);

}  // namespace xpp
