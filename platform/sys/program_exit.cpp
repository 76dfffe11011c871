/*
 * Keeps the exit code and the exit hooks, and ends the process through quit(). The first thread to
 * quit takes gQuitMutex for good, runs the hooks from a copied list, then flushes and exits.
 */
#include "platform/sys/program_exit.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/lasting.h"
#include "platform/sys/settings.h"

namespace xpp {

namespace {
// Program-wide by nature: the exit code and the exit procedure.
std::atomic<int> gErrorLevel{0};
std::mutex gHookMutex;
Lasting<std::vector<ExitHook>> gHooks;
std::atomic<std::thread::id> gQuitter{};
std::mutex gQuitMutex;

[[noreturn]] void endProcess(int code) {
    // _exit runs no exit handlers or static destructors and flushes no stdio buffers, so buffered
    // output would be lost without this.
    std::fflush(nullptr);
    ::_exit(code);
}
}  // namespace

int errorLevel() {
    return gErrorLevel.load();
}

int errorLevel(int code) {
    return gErrorLevel.exchange(code);
}

void atProgramExit(ExitHook hook) {
    std::lock_guard lock(gHookMutex);
    gHooks->push_back(std::move(hook));
}

void quit() {
    // Must come before the lock: a hook that quits already holds gQuitMutex in this thread and
    // would wait for itself.
    if (gQuitter.load() == std::this_thread::get_id()) endProcess(errorLevel());
    std::unique_lock quitting(gQuitMutex);  // held until the process ends: later quitters wait here
    gQuitter = std::this_thread::get_id();
    std::vector<ExitHook> hooks;
    {
        std::lock_guard lock(gHookMutex);
        // Hooks run from a copy with gHookMutex free, so one may call atProgramExit; what it adds
        // then is not run.
        hooks = *gHooks;
    }
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        // The code is read anew for each hook, so one that changes it affects the hooks after it.
        ProgramExit info{errorLevel(), errorLevel() != 0};
        try {
            (*it)(info);
        } catch (const std::exception& e) {
            outErr(std::string("Exit procedure: ") + e.what() + "\n");
        } catch (...) {
            outErr("Exit procedure: unknown exception\n");
        }
    }
    endProcess(errorLevel());
}

}  // namespace xpp
