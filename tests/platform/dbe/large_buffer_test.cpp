#include "platform/dbe/large_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace xpp {
namespace {

void fill(LargeBuffer& b, std::size_t bytes, std::uint8_t seed) {
    for (std::size_t i = 0; i < bytes; ++i) b.data()[i] = std::uint8_t(seed + i * 7);
}

bool holds(const LargeBuffer& b, std::size_t bytes, std::uint8_t seed) {
    for (std::size_t i = 0; i < bytes; ++i)
        if (b.data()[i] != std::uint8_t(seed + i * 7)) return false;
    return true;
}

// Growing keeps the content (the mapping may move), moving hands the block over, and blocks given back and
// taken again from the pool, smaller or larger than asked, work like new ones.
TEST(LargeBufferTest, KeepsContentWhileGrowingAndMoving) {
    LargeBuffer a;
    EXPECT_EQ(a.data(), nullptr);
    a.reserve(1000);
    ASSERT_GE(a.capacity(), 1000u);
    fill(a, 1000, 3);
    a.grow(1000, std::size_t(5) << 20);
    ASSERT_GE(a.capacity(), (std::size_t(5) << 20) + 1000);
    EXPECT_TRUE(holds(a, 1000, 3));
    fill(a, a.capacity(), 9);

    LargeBuffer b(std::move(a));
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_TRUE(holds(b, b.capacity(), 9));

    b.release();
    for (std::size_t want : {std::size_t(100), std::size_t(9) << 20, std::size_t(3) << 20}) {
        SCOPED_TRACE(want);
        LargeBuffer c;
        c.reserve(want);
        ASSERT_GE(c.capacity(), want);
        fill(c, want, 5);
        c.grow(want, want);
        EXPECT_TRUE(holds(c, want, 5));
    }
}

// A caller with a bound takes no kept block beyond it, while a plain reserve may take any.
TEST(LargeBufferTest, ReserveAtMostTakesNoKeptBlockBeyondTheBound) {
    const std::size_t mb = std::size_t(1) << 20;
    std::vector<LargeBuffer> drained;  // what earlier tests left in the pool, held until the end
    for (LargeBuffer b; b.reuseKept(SIZE_MAX); b = LargeBuffer()) drained.push_back(std::move(b));
    {
        LargeBuffer big;
        big.reserve(16 * mb);
        fill(big, 16 * mb, 1);
    }  // given back to the pool
    LargeBuffer bounded;
    bounded.reserveAtMost(2 * mb, 4 * mb);
    EXPECT_GE(bounded.capacity(), 2 * mb);
    EXPECT_LE(bounded.capacity(), 4 * mb);
    fill(bounded, 2 * mb, 2);
    EXPECT_TRUE(holds(bounded, 2 * mb, 2));

    LargeBuffer none;
    EXPECT_FALSE(none.reuseKept(8 * mb));  // the 16 MB block is too large
    EXPECT_EQ(none.data(), nullptr);
    LargeBuffer whole;
    ASSERT_TRUE(whole.reuseKept(16 * mb));
    EXPECT_EQ(whole.capacity(), 16 * mb);
    fill(whole, 16 * mb, 3);
    EXPECT_TRUE(holds(whole, 16 * mb, 3));
}

}  // namespace
}  // namespace xpp
