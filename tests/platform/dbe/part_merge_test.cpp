#include "platform/dbe/part_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/dbe/record_sort.h"

namespace xpp {
namespace {

// Parts of uneven sizes (empty ones among them), records sharing their first eight bytes or not, merged on
// any number of threads: the order is the sorted order of all records.
TEST(PartMergeTest, MergesUnevenPartsIntoTheSortedOrderOnAnyNumberOfThreads) {
    const struct {
        std::vector<std::size_t> sizes;
        std::size_t width;
        int sharedPrefix;  // leading bytes drawn from two values only
    } cases[] = {
        {{0, 5, 1000}, 8, 0}, {{3000, 1, 1, 0}, 16, 8}, {{700, 700, 700, 700, 700}, 24, 12},
        {{1, 0, 0, 1}, 8, 8}, {{10000}, 16, 3},         {{2500, 9000, 40}, 32, 20},
    };
    for (const auto& c : cases) {
        for (int threads : {1, 2, 3, 6}) {
            SCOPED_TRACE(testing::Message()
                         << c.sizes.size() << " parts, width " << c.width << ", threads " << threads);
            std::mt19937 rng(unsigned(c.width * 31 + c.sizes.size()));
            std::vector<std::size_t> parts{0};
            for (std::size_t n : c.sizes) parts.push_back(parts.back() + n);
            const std::size_t count = parts.back();
            std::vector<std::uint8_t> records(count * c.width);
            for (std::size_t i = 0; i < count; ++i) {
                std::uint8_t* r = records.data() + i * c.width;
                for (std::size_t b = 0; b < c.width; ++b)
                    r[b] = std::uint8_t(int(b) < c.sharedPrefix ? 'A' + rng() % 2 : rng() % 256);
                // The last four bytes number the record, so that no two are equal.
                for (int b = 0; b < 4; ++b) r[c.width - 1 - b] = std::uint8_t(i >> (8 * b));
            }
            for (std::size_t p = 0; p + 1 < parts.size(); ++p)
                sortRecords(records.data() + parts[p] * c.width, int(c.width), parts[p + 1] - parts[p]);
            const std::vector<std::uint32_t> order = mergedOrder(records.data(), c.width, parts, threads);
            ASSERT_EQ(order.size(), count);
            std::vector<std::uint8_t> merged;
            for (std::uint32_t i : order)
                merged.insert(merged.end(), records.begin() + i * c.width,
                              records.begin() + (i + 1) * c.width);
            std::vector<std::uint8_t> expected = records;
            sortRecords(expected.data(), int(c.width), count);
            EXPECT_TRUE(merged == expected);
        }
    }
}

}  // namespace
}  // namespace xpp
