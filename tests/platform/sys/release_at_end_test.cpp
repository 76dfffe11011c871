/*
 * Checks two scope guards: ReleaseAtEnd runs its function however the scope is left, while the
 * guard from undoOnError runs its own only when an exception leaves the scope. A helper leaves a
 * scope holding both in a chosen way and returns a log whose order shows the order of the
 * destructors. The other tests cover an undo that raises an error itself and a guard made while
 * another exception is already unwinding.
 */
#include "platform/sys/release_at_end.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/sys/error.h"

namespace xpp {
namespace {

enum class WayOut { End, Return, Raise, Break };

// Leaves a span holding a release and an undo by `way`; the log says which of them ran, in order.
std::string leave(WayOut way, bool keep = false) {
    std::string log;
    try {
        // The lambda gives the guards a scope of their own, so a plain return leaves only that
        // scope and the log is read after both destructors have run.
        [&] {
            ReleaseAtEnd release([&log] { log += "release;"; });
            // Declared second, so destroyed first: the undo runs while what the release frees is
            // still held.
            const auto undo = undoOnError([&log] { log += "undo;"; });
            // keep() calls off the release only; a break after it still logs "undo;broke;".
            if (keep) release.keep();
            if (way == WayOut::Return) return;
            if (way == WayOut::Raise) throw std::runtime_error("failed");
            if (way == WayOut::Break) breakWith(Value(makeError(XPP_ERR_WRITE, 0, "Write error")));
            log += "end;";
        }();
    } catch (const std::runtime_error&) {
        log += "raised;";
    } catch (const BreakException&) {
        log += "broke;";
    }
    return log;
}

TEST(ReleaseAtEnd, ReleasesOnEveryWayOutAndUndoesOnlyWhenAnErrorOrABreakLeaves) {
    struct Case {
        WayOut way;
        bool keep;
        std::string log;
    } cases[] = {
        {WayOut::End, false, "end;release;"},
        {WayOut::Return, false, "release;"},
        {WayOut::Raise, false, "undo;release;raised;"},
        {WayOut::Break, false, "undo;release;broke;"},
        {WayOut::End, true, "end;"},
        {WayOut::Break, true, "undo;broke;"},
    };
    for (const Case& c : cases) {
        // Gives each case its own number, for example Break (3) with keep: 3 * 2 + 1 = 7.
        SCOPED_TRACE(int(c.way) * 2 + int(c.keep));
        EXPECT_EQ(leave(c.way, c.keep), c.log);
    }
}

TEST(ReleaseAtEnd, AnUndoThatRaisesLeavesTheFirstErrorToGoOn) {
    try {
        // This runs in a destructor while the write error unwinds. An exception leaving the
        // destructor then would end the process through std::terminate, so the guard has to hold
        // the close error back.
        const auto undo = undoOnError([] { breakWith(Value(makeError(XPP_ERR_CLOSE, 0, "Close failed"))); });
        breakWith(Value(makeError(XPP_ERR_WRITE, 0, "Write error")));
    } catch (const BreakException& b) {
        const ErrorRef e = b.value().as<Error>();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, XPP_ERR_WRITE);
        return;
    }
    FAIL() << "the write error was not raised";
}

// A span that runs while another error unwinds (a destructor's work) undoes only on an error of its own.
TEST(ReleaseAtEnd, ASpanRunWhileAnotherErrorUnwindsUndoesOnlyOnItsOwnError) {
    struct SpanInDestructor {
        std::string& log;
        bool fails;
        ~SpanInDestructor() {
            try {
                // An exception is already in flight when this guard is made, so asking merely
                // whether one exists would undo even on the "done;" path. The guard must tell a
                // new error from the outer one.
                const auto undo = undoOnError([this] { log += "undo;"; });
                if (fails) throw std::runtime_error("own");
                log += "done;";
            } catch (const std::runtime_error&) {
                // The error has to be caught inside the destructor, as it may not escape during
                // unwinding.
                log += "own error;";
            }
        }
    };
    for (const bool fails : {false, true}) {
        std::string log;
        try {
            SpanInDestructor span{log, fails};
            throw std::logic_error("outer");
        } catch (const std::logic_error&) {
            log += "outer;";
        }
        EXPECT_EQ(log, fails ? "undo;own error;outer;" : "done;outer;");
    }
}

}  // namespace
}  // namespace xpp
