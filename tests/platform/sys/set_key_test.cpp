/*
 * Binds blocks to a key with setKey and checks that each call answers the block bound before it,
 * that a call without a block only reads, and that a binding belongs to the thread that made it.
 */
#include "platform/sys/set_key.h"

#include <gtest/gtest.h>

#include "platform/sys/thread.h"

namespace xpp {
namespace {

TEST(SetKey, BindsPerThreadAndAnswersThePreviousBlock) {
    const Value first = makeBlock([](std::span<const Value>) { return Value(1); });
    const Value second = makeBlock([](std::span<const Value>) { return Value(2); });
    EXPECT_TRUE(setKey(9).isNil());
    EXPECT_TRUE(setKey(9, first).isNil());
    EXPECT_TRUE(setKey(9, second).identical(first));
    EXPECT_TRUE(setKey(9).identical(second));
    bool otherSawNone = false;
    auto t = std::make_shared<Thread>();
    // Read while this thread still has the second block bound; the flag starts false, so it also
    // proves the thread ran.
    t->start(std::function<void()>([&] { otherSawNone = setKey(9).isNil(); }));
    ASSERT_TRUE(t->synchronize(1000));
    EXPECT_TRUE(otherSawNone);
    EXPECT_TRUE(setKey(9, Value()).identical(second));  // NIL unbinds
    EXPECT_TRUE(setKey(9).isNil());
}

}  // namespace
}  // namespace xpp
