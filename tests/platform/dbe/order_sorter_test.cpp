#include "platform/dbe/order_sorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace xpp {
namespace {

struct SortCase {
    int keyLength;
    EntryOrder order;
    std::size_t memoryBound;
    int entries;
    bool expectRuns;
    int fewValuesUpTo = 9;  // leading key bytes drawn from three values only
    int threads = 1;        // sorting what is held in memory (parts of at least 32,768 entries each)
    bool kept = false;      // memory for a second area is at hand: sorted in groups there
};

TEST(OrderSorterTest, SortsInMemoryAndThroughMergedRunsInTheEntryOrder) {
    const SortCase cases[] = {
        {12, {false, false}, OrderSorter::kDefaultMemoryBound, 5000, false},
        {12, {true, false}, OrderSorter::kDefaultMemoryBound, 5000, false},
        {3, {false, true}, OrderSorter::kDefaultMemoryBound, 3000, false},
        {12, {false, false}, 20000, 9000, true},
        {20, {true, false}, 15000, 9000, true},
        {5, {true, true}, 4000, 7000, true},
        {30, {true, false}, OrderSorter::kDefaultMemoryBound, 9000, false, 24},
        {30, {false, false}, 60000, 9000, true, 24},
        {30, {true, true}, 60000, 9000, true, 30},
        // Parts sorted side by side and merged: an odd number of parts, descending keys and record numbers,
        // keys whose first eight bytes are the whole entry, and parts beside runs.
        {12, {false, false}, OrderSorter::kDefaultMemoryBound, 200000, false, 9, 5},
        {20, {true, true}, OrderSorter::kDefaultMemoryBound, 140000, false, 9, 3},
        {4, {false, false}, OrderSorter::kDefaultMemoryBound, 100000, false, 2, 7},
        {12, {false, false}, 2400000, 300000, true, 9, 4},
        // The same distributed into a second area and sorted in groups.
        {12, {false, false}, OrderSorter::kDefaultMemoryBound, 200000, false, 9, 5, true},
        {20, {true, true}, OrderSorter::kDefaultMemoryBound, 140000, false, 9, 3, true},
        {4, {false, false}, OrderSorter::kDefaultMemoryBound, 100000, false, 2, 7, true},
        {12, {false, false}, 4800000, 400000, true, 9, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyLength << " desc " << c.order.keysDescending << " bound "
                                        << c.memoryBound << " threads " << c.threads);
        std::mt19937 rng(c.keyLength + c.entries);
        struct E {
            std::string key;
            std::uint32_t recno;
        };
        std::vector<E> all;
        if (c.kept) {
            // Two blocks given back: the one the entries are gathered in, and the second area.
            const std::size_t bytes =
                std::size_t(c.entries) * std::size_t(OrderSorter::entryWidth(c.keyLength));
            LargeBuffer spare, second;
            spare.reserve(bytes);
            second.reserve(bytes);
        }
        OrderSorter sorter(c.keyLength, c.order, c.memoryBound);
        sorter.setWorkers(c.threads);
        for (int i = 0; i < c.entries; ++i) {
            std::string k(c.keyLength, ' ');
            // Few distinct values in the first bytes, so that equal keys and equal prefixes are common.
            for (int b = 0; b < c.keyLength; ++b)
                k[b] = char(b < c.fewValuesUpTo ? 'A' + rng() % 3 : 0x80 + rng() % 100);
            std::uint32_t r = std::uint32_t(i + 1);
            all.push_back({k, r});
            sorter.add(k, r);
        }
        EXPECT_EQ(sorter.size(), std::uint64_t(c.entries));
        auto stream = sorter.finish();
        EXPECT_EQ(sorter.runsWritten() > 0, c.expectRuns);
        EXPECT_EQ(sorter.sortedInGroups(), c.kept);
        EXPECT_EQ(stream->size(), std::uint64_t(c.entries));
        std::sort(all.begin(), all.end(),
                  [&](const E& a, const E& b) { return c.order.less(a.key, a.recno, b.key, b.recno); });
        std::string_view k;
        std::uint32_t r;
        for (const auto& e : all) {
            ASSERT_TRUE(stream->next(k, r));
            ASSERT_EQ(k, e.key);
            ASSERT_EQ(r, e.recno);
        }
        EXPECT_FALSE(stream->next(k, r));
    }
}

TEST(OrderSorterTest, AnEmptySortGivesAnEmptyStream) {
    OrderSorter sorter(8, {false, false});
    auto stream = sorter.finish();
    EXPECT_EQ(stream->size(), 0u);
    std::string_view k;
    std::uint32_t r;
    EXPECT_FALSE(stream->next(k, r));
}

}  // namespace
}  // namespace xpp
