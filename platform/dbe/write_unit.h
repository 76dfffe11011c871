// One write unit of the table engines: everything one record write changes in the table, its memo file
// and its order files, done whole or not at all.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>

#include "platform/sys/error.h"
#include "platform/sys/error_block_ref.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/release_at_end.h"

namespace xpp {

// An error of a file rather than of an evaluation: one with an operating-system error, a read, an open or a
// damaged file.
bool isFileError(const Error& e);

// While it lives, a run-time error breaks off the evaluation it arose in (the error object is the break's
// value) instead of reaching the thread's handler; with `fileErrorsToHandler`, a file's error still goes to
// the handler in force before. The handler in force is put back. The block is the thread's own, made once:
// a scope costs no allocation, so that the order layer may take one for every record changed.
class BreakOnError {
  public:
    explicit BreakOnError(bool fileErrorsToHandler = false);
    ~BreakOnError();
    BreakOnError(const BreakOnError&) = delete;
    BreakOnError& operator=(const BreakOnError&) = delete;

    // What the thread's block reads: the handler a file's error goes to (none: every error breaks).
    struct Passing {
        const Value* handler = nullptr;
    };

  private:
    Passing saved_;
    Value previous_;
    ScopedErrorBlockRef scope_;
};

// A BreakOnError taken only once now() is called (before the first thing that may raise), kept until the end
// of the object's scope: a pass that may raise nothing costs no scope.
class BreakOnErrorWhenNeeded {
  public:
    explicit BreakOnErrorWhenNeeded(bool fileErrorsToHandler) : fileErrorsToHandler_(fileErrorsToHandler) {}
    void now() {
        if (!scope_) scope_.emplace(fileErrorsToHandler_);
    }

  private:
    bool fileErrorsToHandler_;
    std::optional<BreakOnError> scope_;
};

// Makes the thread's error handler and the unit's own block now. Thread-wide state made before them is
// destroyed after them at the thread's end; state whose destruction writes records (the thread's work areas)
// calls this first, so that the units its closing runs still find both.
void prepareWriteUnits();

// Tests: makes the process end (_exit) when the `unit`-th write unit from now on (1: the next one), or the
// first one after it that does, reaches `step`: 0 begun, nothing written; 1 the record written (an
// exclusive table's record without orders: gathered); 2 the orders' pages written, the table's header not
// yet; 3 gathered records written to the table, its header not yet. Unit 0 turns it off. Program-wide.
void setUnitCrashPointForTesting(std::uint64_t unit, int step);
// Where the unit in progress stands (the engines say so at each step above; step 0 counts a unit).
void unitStep(int step);

// What runWriteUnit does with the error an attempt broke off with, after its undo: raises a refused write
// (genCode 74 or 70) as one that may be retried and answers true when the handler answered Retry; raises
// any other error as it was. A break of the handler leaves here.
bool raiseUnitError(const ErrorRef& error);

// Runs `attempt`. A run-time error raised inside it does not reach the thread's error handler there: `undo`
// first puts back what the attempt wrote (every file as before the attempt), and only then is the error
// raised. A refused write (genCode 74 or 70) may be retried: Retry runs `attempt` again, whole. Any other
// error is raised as it was. When the handler breaks, the break leaves here with the files as `undo` left
// them; the caller's own state (what it meant to write) is its to settle.
template <class Attempt, class Undo>
void runWriteUnit(Attempt&& attempt, Undo&& undo) {
    for (;;) {
        ErrorRef error;
        {
            HoldErrors hold;
            // Whatever else leaves the attempt goes on with the files put back.
            const auto putBack = undoOnError([&undo] { undo(); });
            try {
                attempt();
                return;
            } catch (const BreakException& b) {
                error = b.value().as<Error>();
                if (!error) throw;
            }
        }
        undo();
        if (!raiseUnitError(error)) return;
    }
}

}  // namespace xpp
