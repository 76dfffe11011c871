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

// Groups small enough for insertion, groups big enough for passes over one byte or several at once (with
// equal bytes between the varying ones), long equal prefixes, duplicates and bytes above 0x7F.
const std::vector<RecordCase>& recordCases() {
    static const std::vector<RecordCase> cases = {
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
    return cases;
}

std::vector<std::uint8_t> makeRecords(const RecordCase& c) {
    std::mt19937 rng(c.width * 7919 + c.count);
    std::vector<std::uint8_t> records(std::size_t(c.width) * c.count);
    for (int i = 0; i < c.count; ++i)
        for (int b = 0; b < c.width; ++b)
            records[std::size_t(i) * c.width + b] =
                b < c.sharedPrefix || (c.fixedEvery && (b - c.sharedPrefix) % c.fixedEvery == 0)
                    ? std::uint8_t(0xA5)
                    : std::uint8_t(0xFF - rng() % c.alphabet);
    return records;
}

std::vector<std::string> asStrings(const std::uint8_t* records, const RecordCase& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.count; ++i)
        out.emplace_back(reinterpret_cast<const char*>(records + std::size_t(i) * c.width), c.width);
    return out;
}

// The radix sort against a plain comparison sort of the same records.
TEST(RecordSortTest, OrdersRecordsLikeAComparisonSort) {
    for (const auto& c : recordCases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> records = makeRecords(c);
        std::vector<std::string> expected = asStrings(records.data(), c);
        std::sort(expected.begin(), expected.end());  // std::string compares bytes as unsigned

        sortRecords(records.data(), c.width, std::size_t(c.count));
        EXPECT_EQ(asStrings(records.data(), c), expected);
    }
}

// Sorting into a second area on several threads gives the same order, or declines and writes nothing: with
// one thread, records alike in their first eight bytes, or one group bigger than a thread's share.
TEST(RecordSortTest, SortsIntoASecondAreaOnThreadsOrDeclines) {
    struct Expect {
        const char* what;
        int threads;
        bool sorts;
    };
    const Expect expects[] = {
        {"short, random", 3, true},
        {"short, few values", 2, true},
        {"long equal prefix", 4, false},
        {"duplicates everywhere", 2, false},
        {"wide, random", 8, true},
        {"one big group, many values", 4, true},
        {"few values, equal bytes between", 2, true},
        {"many values, equal bytes between", 8, true},
        {"one big group, many values", 1, false},
        {"tiny group", 2, true},
    };
    for (const Expect& x : expects) {
        const RecordCase& c =
            *std::find_if(recordCases().begin(), recordCases().end(),
                          [&](const RecordCase& rc) { return std::string(rc.what) == x.what; });
        SCOPED_TRACE(std::string(x.what) + ", threads " + std::to_string(x.threads));
        const std::vector<std::uint8_t> records = makeRecords(c);
        std::vector<std::string> expected = asStrings(records.data(), c);
        std::sort(expected.begin(), expected.end());

        std::vector<std::uint8_t> into(records.size(), 0x5A);
        const bool sorted =
            sortRecordsInto(records.data(), into.data(), c.width, std::size_t(c.count), x.threads);
        ASSERT_EQ(sorted, x.sorts);
        if (sorted)
            EXPECT_EQ(asStrings(into.data(), c), expected);
        else
            EXPECT_TRUE(std::all_of(into.begin(), into.end(), [](std::uint8_t b) { return b == 0x5A; }));
        EXPECT_EQ(records, makeRecords(c));  // the source is only read
    }

    // Bytes that only a few records hold, below, between and above the common ones, and beside a byte all
    // other records share: those records land in order too (a digit that gave them a common value's rank
    // would put them among that value's records).
    for (const bool rareSecondByte : {false, true}) {
        SCOPED_TRACE(rareSecondByte ? "rare second bytes" : "rare first bytes");
        const std::size_t n = 300000, width = 16;
        std::vector<std::uint8_t> rare(n * width);
        std::mt19937 rng(11);
        const std::uint8_t common[] = {0x20, 0x40, 0x60, 0x80}, scarce[] = {0x01, 0x50, 0xF0};
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t b = 0; b < width; ++b) rare[i * width + b] = std::uint8_t(rng());
            const bool few = i % 4 == 1 && i % 1001 == 1;
            rare[i * width] = few && !rareSecondByte ? scarce[i % 3] : common[rng() % 4];
            // With rare second bytes, the second byte is the same in all records but a few.
            if (rareSecondByte) rare[i * width + 1] = few ? std::uint8_t(0x32 + 2 * (i % 2)) : 0x33;
        }
        const RecordCase c{"rare bytes", int(width), int(n), 0, 256, 0};
        std::vector<std::string> expected = asStrings(rare.data(), c);
        std::sort(expected.begin(), expected.end());
        std::vector<std::uint8_t> into(rare.size());
        ASSERT_TRUE(sortRecordsInto(rare.data(), into.data(), int(width), n, 3));
        EXPECT_EQ(asStrings(into.data(), c), expected);
    }

    // Three records in four begin alike: their group is bigger than either thread's share.
    std::vector<std::uint8_t> skewed(8 * 4000);
    std::mt19937 rng(5);
    for (std::size_t i = 0; i < 4000; ++i)
        for (std::size_t b = 0; b < 8; ++b) skewed[i * 8 + b] = i % 4 && b < 4 ? 0x41 : std::uint8_t(rng());
    std::vector<std::uint8_t> into(skewed.size());
    EXPECT_FALSE(sortRecordsInto(skewed.data(), into.data(), 8, 4000, 2));
}

}  // namespace
}  // namespace xpp
