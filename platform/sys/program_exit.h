// ERRORLEVEL, QUIT and the program's exit procedure.
#pragma once

#include <functional>

namespace xpp {

// ERRORLEVEL(): the exit code the program ends with (0 at start). Program-wide.
int errorLevel();
// ERRORLEVEL(n): sets the exit code and returns the previous one.
int errorLevel(int code);

// What an exit hook learns about the end of the program.
struct ProgramExit {
    int code = 0;             // the process's exit code (ERRORLEVEL)
    bool afterError = false;  // true when the code is not 0: open work should be rolled back, not committed
};
using ExitHook = std::function<void(const ProgramExit&)>;

// Registers a hook of the exit procedure. Hooks run once, in the thread that ends the program, in the
// reverse order of registration; one that throws is reported on standard error and the rest still run.
// Program-wide (the table engines commit or roll back and close every thread's work areas here).
void atProgramExit(ExitHook hook);

// QUIT: runs the exit procedure, flushes standard output and error and ends the process with
// ERRORLEVEL, from any thread; other threads are stopped where they are. When several threads quit at
// once, the first runs the exit procedure and the others wait for the end. A hook that quits ends the
// process at once.
[[noreturn]] void quit();

}  // namespace xpp
