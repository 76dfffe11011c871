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

// A caller with a bound takes a larger kept block cut down to the bound (its pages touched already), and a
// growing buffer moves into a kept block big enough with its content.
TEST(LargeBufferTest, KeptBlocksServeBoundedAndGrowingBuffers) {
    const std::size_t mb = std::size_t(1) << 20;
    std::vector<LargeBuffer> drained;  // what earlier tests left in the pool, held until the end
    for (LargeBuffer b; b.reuseKept(SIZE_MAX); b = LargeBuffer()) drained.push_back(std::move(b));
    const std::uint8_t* bigData = nullptr;
    {
        LargeBuffer big;
        big.reserve(16 * mb);
        fill(big, 16 * mb, 1);
        bigData = big.data();
    }  // given back to the pool
    LargeBuffer bounded;
    bounded.reserveAtMost(2 * mb, 4 * mb);
    EXPECT_EQ(bounded.data(), bigData);
    EXPECT_GE(bounded.capacity(), 2 * mb);
    EXPECT_LE(bounded.capacity(), 4 * mb);
    fill(bounded, bounded.capacity(), 2);
    EXPECT_TRUE(holds(bounded, bounded.capacity(), 2));
    LargeBuffer none;
    EXPECT_FALSE(none.reuseKept(SIZE_MAX));  // the rest of the 16 MB block went back to the system
    EXPECT_EQ(none.data(), nullptr);

    LargeBuffer growing;
    growing.reserve(2 * mb);
    fill(growing, 2 * mb, 3);
    const std::uint8_t* keptData = nullptr;
    {
        LargeBuffer kept;
        kept.reserve(32 * mb);
        fill(kept, 32 * mb, 7);
        keptData = kept.data();
    }  // given back to the pool
    growing.reserveAtMost(8 * mb, 8 * mb);
    EXPECT_EQ(growing.data(), keptData);
    EXPECT_GE(growing.capacity(), 8 * mb);
    EXPECT_LE(growing.capacity(), 8 * mb);
    EXPECT_TRUE(holds(growing, 2 * mb, 3));
    fill(growing, 8 * mb, 4);
    EXPECT_TRUE(holds(growing, 8 * mb, 4));
}

// A pool full of small blocks gives the smallest up for a larger block given back; a kept block of at
// least half the size asked serves takeKept, grown to it with its content, and a smaller one does not.
TEST(LargeBufferTest, LargerBlocksDisplaceSmallerOnesAndServeHalfSizedTakes) {
    const std::size_t mb = std::size_t(1) << 20;
    std::vector<LargeBuffer> drained;  // what earlier tests left in the pool, held until the end
    for (LargeBuffer b; b.reuseKept(SIZE_MAX); b = LargeBuffer()) drained.push_back(std::move(b));
    LargeBuffer big;
    big.reserve(24 * mb);
    fill(big, 24 * mb, 6);
    {
        std::vector<LargeBuffer> small(4);
        for (LargeBuffer& b : small) b.reserve(2 * mb);
    }  // the pool is full of them
    big.release();  // displaces a small one
    LargeBuffer taken;
    ASSERT_TRUE(taken.takeKept(40 * mb));
    EXPECT_GE(taken.capacity(), 40 * mb);
    EXPECT_TRUE(holds(taken, 24 * mb, 6));
    fill(taken, 40 * mb, 8);
    EXPECT_TRUE(holds(taken, 40 * mb, 8));
    LargeBuffer refused;
    EXPECT_FALSE(refused.takeKept(8 * mb));  // the small blocks left hold less than half
    EXPECT_EQ(refused.data(), nullptr);
}

}  // namespace
}  // namespace xpp
