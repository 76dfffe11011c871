/*
 * Checks how raise() turns a handler's answer into retry, default, substitute or a break, and how
 * settings behave per thread. Handlers are installed through a scope object, so a test that ends
 * early still puts the previous one back. Errors count their tries, which lets a handler give up
 * after a number of retries.
 */
#include "platform/sys/error.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/sys/settings.h"
#include "platform/sys/thread_id.h"

using namespace xpp;

namespace {

// Installs a handler for one test and restores the previous one.
struct HandlerScope {
    Value old;
    // errorBlock(h) installs h and returns the handler it replaces, which is what the destructor
    // needs.
    explicit HandlerScope(Value h) : old(errorBlock(std::move(h))) {}
    ~HandlerScope() { errorBlock(old); }
};

// Allows both retry and default, so that true and false are both valid answers; a test sets
// canSubstitute itself.
ErrorRef retryable() {
    auto e = makeError(XPP_ERR_OPEN, 0, "File cannot be opened", "DBUSEAREA");
    e->canRetry = true;
    e->canDefault = true;
    return e;
}

}  // namespace

TEST(Raise, HandlerAnswersSelectRetryDefaultSubstituteOrBreak) {
    struct Case {
        Value answer;
        bool canSubstitute;
        int kind;  // -1: break
    } cases[] = {
        {true, false, RaiseAnswer::Retry},
        {false, false, RaiseAnswer::Default},
        {Value(0), true, RaiseAnswer::Substitute},
        {Value(0), false, -1},  // substitution not allowed
        {Value(), false, -1},   // NIL answer
    };
    for (const auto& c : cases) {
        HandlerScope h(makeBlock([&](std::span<const Value>) { return c.answer; }));
        auto e = retryable();
        e->canSubstitute = c.canSubstitute;
        if (c.kind < 0) {
            EXPECT_THROW(raise(e), BreakException);
        } else {
            EXPECT_EQ(raise(e).kind, c.kind);
        }
        // The try is counted even when raise() ends in a break.
        EXPECT_EQ(e->tries, 1);
    }
}

TEST(Raise, RetryLoopCountsTriesAndBreakReachesTheNearestRecovery) {
    int calls = 0;
    HandlerScope h(makeBlock([&](std::span<const Value> a) -> Value {
        auto e = a[0].as<Error>();
        ++calls;
        // raise() counts the try before it calls the handler: the calls see 1, 2 and 3, the first
        // two answer retry and the third breaks.
        if (e->tries < 3) return true;
        breakWith(Value("given up"));
    }));
    auto e = retryable();
    int caughtInner = 0, caughtOuter = 0;
    try {
        try {
            while (raise(e).kind == RaiseAnswer::Retry) {
            }
        } catch (const BreakException& b) {
            ++caughtInner;
            EXPECT_EQ(b.value().str(), "given up");
            // Rethrown so that the outer recovery sees the same break; each level must catch it
            // once.
            throw;
        }
    } catch (const BreakException&) {
        ++caughtOuter;
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(e->tries, 3);
    EXPECT_EQ(caughtInner, 1);
    EXPECT_EQ(caughtOuter, 1);
}

TEST(Raise, NoHandlerBreaksWithTheErrorObject) {
    // A NIL value leaves no handler in force.
    HandlerScope h{Value()};
    auto e = retryable();
    try {
        raise(e);
        FAIL();
    } catch (const BreakException& b) {
        EXPECT_EQ(b.value().as<Error>(), e);
    }
}

TEST(Raise, NewThreadsStartWithTheDefaultHandler) {
    Value h = makeBlock([](std::span<const Value>) { return Value(false); });
    setDefaultErrorBlock(h);
    bool same = false;
    int otherId = 0;
    std::thread t([&] {
        same = errorBlock().identical(h);
        otherId = threadId();
    });
    // The join comes before same and otherId are read, as the thread writes them without a lock.
    t.join();
    setDefaultErrorBlock({});
    EXPECT_TRUE(same);
    EXPECT_NE(otherId, threadId());
}

TEST(Settings, ArePerThreadAndReturnThePreviousValue) {
    resetSettings();
    EXPECT_EQ(set(SET_DATEFORMAT).str(), "mm/dd/yyyy");
    EXPECT_EQ(set(SET_DATEFORMAT, "dd.mm.yyyy").str(), "mm/dd/yyyy");
    // The value is given as "OFF" but read back as a logical; this call returns the old one, which
    // is true after the reset.
    EXPECT_TRUE(set(SET_EXCLUSIVE, "OFF").log());
    EXPECT_FALSE(set(SET_EXCLUSIVE).log());
    Value inOther;
    // A new thread starts from the defaults and does not see the date format changed above.
    std::thread t([&] { inOther = set(SET_DATEFORMAT); });
    t.join();
    EXPECT_EQ(inOther.str(), "mm/dd/yyyy");
    EXPECT_EQ(set(SET_DATEFORMAT).str(), "dd.mm.yyyy");
    resetSettings();
}
