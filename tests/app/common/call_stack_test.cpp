/*
 * Checks which functions CallStack reports, in which order and with which lines, both from an
 * error block during a raise and from plain nested calls. The helpers in namespace stack form
 * known call chains and leave their line numbers and the captured levels in globals, which the
 * first test reads after the raise.
 */
#include "app/common/call_stack.h"

#include <gtest/gtest.h>

#include "platform/sys/error.h"

using namespace xpp;
using zy::CallLevel;
using zy::CallStack;

namespace stack {

std::vector<CallLevel> seen;
int raiseLine = 0;
int failingCallLine = 0;

// noinline gives the function a frame of its own; the empty asm after the call keeps the call from
// becoming a tail call, which would drop that frame.
[[gnu::noinline]] void failingStep() {
    // The raise must stay on the very next line, or the expected number is off.
    raiseLine = __LINE__ + 1;
    raise(makeError(XPP_ERR_ARG_VALUE, 1, "test"));
    asm volatile("");
}

[[gnu::noinline]] void outerStep() {
    failingCallLine = __LINE__ + 1;
    failingStep();
    asm volatile("");
}

[[gnu::noinline]] std::vector<CallLevel> direct(int skip) {
    auto r = CallStack("stack::direct", skip);
    asm volatile("");
    return r;
}

[[gnu::noinline]] std::vector<CallLevel> viaOuter(int skip) {
    auto r = direct(skip);
    asm volatile("");
    return r;
}

[[gnu::noinline]] std::vector<CallLevel> viaOuterOuter(int skip) {
    auto r = viaOuter(skip);
    asm volatile("");
    return r;
}

}  // namespace stack

TEST(CallStack, InsideARaiseStartsAtTheFunctionThatRaised) {
    // The stack is captured inside the error block, while the raising functions are still active;
    // breakWith then leaves through them as the exception expected below.
    Value old = errorBlock(makeBlock([](std::span<const Value> a) -> Value {
        stack::seen = CallStack("unused", 5);
        breakWith(a[0]);
    }));
    EXPECT_THROW(stack::outerStep(), BreakException);
    // Puts the earlier error block back before the first ASSERT, which could end the test early.
    errorBlock(old);
    ASSERT_GE(stack::seen.size(), 3u);
    EXPECT_EQ(stack::seen[0].name, "stack::failingStep");
    EXPECT_EQ(stack::seen[0].line, stack::raiseLine);
    EXPECT_EQ(stack::seen[1].name, "stack::outerStep");
    EXPECT_EQ(stack::seen[1].line, stack::failingCallLine);
    for (const auto& level : stack::seen) {
        EXPECT_NE(level.name.rfind("std::", 0), 0u) << level.name;
        EXPECT_NE(level.name.rfind("xpp::raise", 0), 0u) << level.name;
    }
}

TEST(CallStack, OutsideARaiseStartsAboveTheNamedFunction) {
    auto levels = stack::viaOuterOuter(0);
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels[0].name, "stack::viaOuter");
    EXPECT_EQ(levels[1].name, "stack::viaOuterOuter");
    // Skipping one level drops viaOuter, so the list starts at its caller.
    levels = stack::viaOuterOuter(1);
    ASSERT_GE(levels.size(), 1u);
    EXPECT_EQ(levels[0].name, "stack::viaOuterOuter");
}
