#include "platform/dbe/ntx_page.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/dbe/ntx_bytes.h"

namespace xpp {
namespace {

TEST(NtxPageTest, AFreshPageHasTheInitialOffsetTable) {
    std::uint8_t bytes[1024];
    NtxPage p(bytes, 50, 10);
    p.init();
    EXPECT_EQ(p.count(), 0);
    // Worked example: offsets 104, 122, 140, ... (max 50, key 10).
    EXPECT_EQ(getLe16(bytes + 2), 104);
    EXPECT_EQ(getLe16(bytes + 4), 122);
    EXPECT_EQ(getLe16(bytes + 6), 140);
    EXPECT_EQ(getLe16(bytes + 2 + 2 * 50), 104 + 50 * 18);
    EXPECT_EQ(p.check(), "");
}

TEST(NtxPageTest, InsertAndRemoveMoveOffsetsNotItemsAndKeepChildPointers) {
    std::uint8_t bytes[1024];
    NtxPage p(bytes, 4, 5);
    p.init();
    p.setChild(0, 9 * 1024);  // right-most child of the empty page
    p.insert(0, "BAKER", 1, 1024);
    p.insert(0, "ADAMS", 3, 2048);
    p.insert(2, "COLE ", 2, 3072);
    ASSERT_EQ(p.count(), 3);
    EXPECT_EQ(p.key(0), "ADAMS");
    EXPECT_EQ(p.key(1), "BAKER");
    EXPECT_EQ(p.key(2), "COLE ");
    EXPECT_EQ(p.recno(0), 3u);
    EXPECT_EQ(p.child(0), 2048u);
    EXPECT_EQ(p.child(1), 1024u);
    EXPECT_EQ(p.child(2), 3072u);
    EXPECT_EQ(p.child(3), 9u * 1024);
    // The slot of the first insertion did not move: its offset did.
    EXPECT_EQ(getLe16(bytes + 2 + 2 * 1), 2 + 2 * 5 + 13);  // BAKER went to the second slot
    p.remove(1);
    ASSERT_EQ(p.count(), 2);
    EXPECT_EQ(p.key(0), "ADAMS");
    EXPECT_EQ(p.key(1), "COLE ");
    EXPECT_EQ(p.child(2), 9u * 1024);
    p.insert(2, "DOYLE", 4, 4096);
    p.insert(3, "EVANS", 5, 5120);
    EXPECT_TRUE(p.full());
    EXPECT_EQ(p.check(), "");
    // All five slots (four keys and the right-most child) are distinct.
    std::set<int> slots;
    for (int i = 0; i <= 4; ++i) slots.insert(getLe16(bytes + 2 + 2 * i));
    EXPECT_EQ(slots.size(), 5u);
}

TEST(NtxPageTest, CheckRefusesImpossibleCountsAndOffsets) {
    std::uint8_t bytes[1024];
    NtxPage p(bytes, 4, 5);
    p.init();
    putLe16(bytes, 5);
    EXPECT_NE(p.check(), "");
    p.init();
    p.insert(0, "ADAMS", 1, 0);
    putLe16(bytes + 2, 1020);
    EXPECT_NE(p.check(), "");
    p.init();
    p.insert(0, "ADAMS", 1, 1024);
    EXPECT_NE(p.check(), "");  // an inner item with a leaf's right-most pointer
    p.setChild(1, 2048);
    EXPECT_EQ(p.check(), "");
}

}  // namespace
}  // namespace xpp
