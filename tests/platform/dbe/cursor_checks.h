// Checks shared by the NTX and CDX cursor tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/dbe/order_file.h"

namespace dbetest {

// Walks `c` from the first entry and checks that every record number it reports a few entries ahead or
// behind is the one `recnos` (the order's record numbers in key order) holds there; most must be answered.
// With `all`, every one whose entry exists must be, also across the ends of leaves.
inline void expectRecnosAhead(xpp::OrderCursor& c, const std::vector<std::uint32_t>& recnos,
                              bool all = false) {
    const std::vector<int> ks =
        all ? std::vector<int>{1, 2, 8, 23, -1, -8, -23} : std::vector<int>{1, 2, 8, -1, -8};
    std::size_t i = 0, answered = 0;
    for (bool ok = c.first(); ok; ok = c.next(), ++i) {
        ASSERT_EQ(c.recno(), recnos[i]);
        for (int k : ks) {
            const std::uint32_t r = c.recnoAhead(k);
            const long j = long(i) + k;
            if (r == 0) {
                ASSERT_FALSE(all && j >= 0 && j < long(recnos.size())) << i << " " << k;
                continue;
            }
            ++answered;
            ASSERT_TRUE(j >= 0 && j < long(recnos.size())) << i << " " << k;
            ASSERT_EQ(r, recnos[std::size_t(j)]) << i << " " << k;
        }
    }
    EXPECT_EQ(i, recnos.size());
    EXPECT_GT(answered, recnos.size() * 5 / 2);
}

}  // namespace dbetest
