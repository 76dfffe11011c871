#include "platform/dbe/record_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace xpp {
namespace {

struct RecordCase {
    const char* what;
    int width;
    int count;
    int sharedPrefix;  // leading bytes equal in every record
    int alphabet;      // distinct byte values after the prefix (few: many duplicates)
    int fixedEvery;    // every so many bytes after the prefix are equal in every record (0: none)
};

// The radix sort against a plain comparison sort of the same records: groups small enough for insertion,
// groups big enough for passes over one byte or several at once (with equal bytes between the varying ones),
// long equal prefixes, duplicates and bytes above 0x7F.
TEST(RecordSortTest, OrdersRecordsLikeAComparisonSort) {
    const RecordCase cases[] = {
        {"short, random", 8, 3000, 0, 256, 0},
        {"short, few values", 8, 5000, 0, 2, 0},
        {"long equal prefix", 40, 4000, 30, 3, 0},
        {"equal but the last byte", 24, 2000, 23, 256, 0},
        {"duplicates everywhere", 24, 6000, 4, 1, 0},
        {"wide, random", 264, 700, 0, 256, 0},
        {"one big group, many values", 16, 70000, 0, 200, 0},
        {"few values, equal bytes between", 32, 50000, 0, 3, 3},
        {"many values, equal bytes between", 24, 30000, 2, 40, 2},
        {"group of the size that changes method", 16, 1024, 0, 5, 4},
        {"tiny group", 16, 20, 0, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 rng(c.width * 7919 + c.count);
        std::vector<std::uint8_t> records(std::size_t(c.width) * c.count);
        for (int i = 0; i < c.count; ++i)
            for (int b = 0; b < c.width; ++b)
                records[std::size_t(i) * c.width + b] =
                    b < c.sharedPrefix || (c.fixedEvery && (b - c.sharedPrefix) % c.fixedEvery == 0)
                        ? std::uint8_t(0xA5)
                        : std::uint8_t(0xFF - rng() % c.alphabet);
        std::vector<std::string> expected;
        for (int i = 0; i < c.count; ++i)
            expected.emplace_back(reinterpret_cast<const char*>(&records[std::size_t(i) * c.width]), c.width);
        std::sort(expected.begin(), expected.end());  // std::string compares bytes as unsigned

        sortRecords(records.data(), c.width, std::size_t(c.count));
        std::vector<std::string> got;
        for (int i = 0; i < c.count; ++i)
            got.emplace_back(reinterpret_cast<const char*>(&records[std::size_t(i) * c.width]), c.width);
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace xpp
