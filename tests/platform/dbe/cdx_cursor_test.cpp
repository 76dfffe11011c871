#include "platform/dbe/cdx_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/cdx_order_bag.h"
#include "tests/platform/dbe/cdx_test_support.h"
#include "tests/platform/dbe/cursor_checks.h"

namespace xpp {
namespace {

// Tag "A" (or "D", descending) on NAME, 10 characters.
OrderInfo NameTag(bool desc) {
    OrderInfo info;
    info.tagName = desc ? "D" : "A";
    info.keyText = "NAME";
    info.keyLength = 10;
    info.descending = desc;
    return info;
}

// The keys and records of a tag in its sequence.
struct TagSequence {
    std::vector<std::string> keys;
    std::vector<std::uint32_t> recnos;
};

// Builds tag `o` from the (key, record) entries and returns them in the tag's sequence: ascending, or walked
// backwards for a descending tag.
TagSequence BuildTag(OrderFile& o, std::vector<std::pair<std::string, std::uint32_t>> entries, bool desc) {
    std::sort(entries.begin(), entries.end());
    if (desc) std::reverse(entries.begin(), entries.end());
    TagSequence seq;
    for (auto& [k, r] : entries) {
        seq.keys.push_back(k);
        seq.recnos.push_back(r);
    }
    VectorEntryStream s(seq.keys, seq.recnos);
    o.beginAccess(true);
    o.build(s);
    o.endAccess();
    return seq;
}

// At every entry of a walk over several leaves, in either direction of the tag, each hint of a record ahead
// (or back) is the record that many entries away in the tag's sequence, or no answer; most positions answer,
// and in the mapped file of an exclusive table every one does, across the ends of leaves too.
TEST(CdxCursorTest, RecordsAheadAreThoseTheWalkReaches) {
    for (bool desc : {false, true})
        for (bool shared : {true, false}) {
            SCOPED_TRACE(desc);
            SCOPED_TRACE(shared);
            cdxtest::TempDir dir;
            auto bag = CdxOrderBag::create(dir.file("t.cdx"), BagOpen{shared, false});
            OrderFile& o = bag->create(NameTag(desc));
            std::mt19937 rng(7);
            std::vector<std::pair<std::string, std::uint32_t>> entries;
            for (std::uint32_t r = 1; r <= 3000; ++r) {
                std::string k = "K" + std::to_string(rng() % 100000);
                entries.emplace_back(k + std::string(10 - k.size(), ' '), r);
            }
            const auto [keys, recnos] = BuildTag(o, std::move(entries), desc);

            o.beginAccess(false);
            auto c = o.cursor();
            dbetest::expectRecnosAhead(*c, recnos, !shared);
            o.endAccess();
        }
}

// A walk over the mapped file of an exclusive table reads each leaf once without keeping it: a view cache far
// smaller than the leaves stays uncrowded, and the walk gives the tag's sequence both ways.
TEST(CdxCursorTest, WalksOverAMappedFileLeaveTheViewCacheAlone) {
    cdxtest::TempDir dir;
    auto bag = CdxOrderBag::create(dir.file("w.cdx"), BagOpen{false, false});
    // Room for the largest leaf there is and a little more: a tenth of the leaves' views.
    bag->file().setViewLimit(std::size_t(CdxLeaf::kSpace) * (CdxKey::kMaxLen + 8) + (std::size_t(64) << 10));
    OrderFile& o = bag->create(NameTag(false));
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    for (std::uint32_t r = 1; r <= 50000; ++r) {
        std::string k = "K" + std::to_string(r * 7919 % 50000);
        entries.emplace_back(k + std::string(10 - k.size(), ' '), r);
    }
    const auto [keys, recnos] = BuildTag(o, std::move(entries), false);
    bag->file().dropCache();
    o.beginAccess(false);
    auto c = o.cursor();
    std::size_t i = 0;
    for (bool ok = c->first(); ok; ok = c->next(), ++i) {
        ASSERT_LT(i, recnos.size());
        ASSERT_EQ(c->recno(), recnos[i]);
    }
    EXPECT_EQ(i, recnos.size());
    for (bool ok = c->last(); ok; ok = c->prev()) ASSERT_EQ(c->recno(), recnos[--i]);
    EXPECT_EQ(i, 0u);
    EXPECT_FALSE(bag->file().viewsCrowded());
    o.endAccess();
}

// A cursor keeps the leaf it stands on between steps; when the node cache is dropped and its memory filled
// with other nodes under it, the steps that follow (both ways, with hints ahead) still give the tag's
// sequence.
TEST(CdxCursorTest, StepsStayRightWhenTheNodeCacheIsDroppedUnderTheCursor) {
    cdxtest::TempDir dir;
    auto bag = CdxOrderBag::create(dir.file("c.cdx"), BagOpen{});
    OrderFile& o = bag->create(NameTag(false));
    std::vector<std::string> keys;  // keys of records 1, 2, ... (all different, not in order)
    for (std::uint32_t r = 1; r <= 2000; ++r) {
        std::string k = "K" + std::to_string(100000 + r * 7 % 2000);
        keys.push_back(k + std::string(10 - k.size(), ' '));
    }
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> sortedKeys;
    std::vector<std::uint32_t> sortedRecnos;
    for (auto i : order) {
        sortedKeys.push_back(keys[i]);
        sortedRecnos.push_back(std::uint32_t(i + 1));
    }
    VectorEntryStream s(sortedKeys, sortedRecnos);
    o.beginAccess(true);
    o.build(s);
    o.endAccess();

    o.beginAccess(false);
    auto c = o.cursor();
    auto other = o.cursor();
    std::mt19937 rng(3);
    // Drops the cache and fills it from its start with the nodes of seeks elsewhere.
    auto disturb = [&] {
        bag->file().dropCache();
        for (int i = 0; i < 3; ++i) other->seek(sortedKeys[rng() % sortedKeys.size()]);
    };
    std::size_t i = 0;
    for (bool ok = c->first(); ok; ok = c->next(), ++i) {
        ASSERT_LT(i, sortedRecnos.size());
        ASSERT_EQ(c->recno(), sortedRecnos[i]) << i;
        ASSERT_EQ(c->key(), sortedKeys[i]) << i;
        if (i % 7 == 3) disturb();
        if (i + 2 < sortedRecnos.size()) {
            const std::uint32_t ahead = c->recnoAhead(2);
            ASSERT_TRUE(ahead == 0 || ahead == sortedRecnos[i + 2]) << i;
        }
    }
    EXPECT_EQ(i, sortedRecnos.size());
    i = sortedRecnos.size();
    for (bool ok = c->last(); ok; ok = c->prev()) {
        ASSERT_GT(i, 0u);
        --i;
        ASSERT_EQ(c->recno(), sortedRecnos[i]) << i;
        if (i % 5 == 1) disturb();
    }
    EXPECT_EQ(i, 0u);
    o.endAccess();
}

// In the file of an exclusive table, a seek with the view cache full reads a leaf the cache does not hold
// straight from the mapped page; the cursor it leaves gives the entry sought, and the steps and hints that
// follow give the tag's sequence, in either direction of either kind of tag; seeks by entry land on the entry
// or its successor.
TEST(CdxCursorTest, SeeksIntoLeavesTheCacheDoesNotHoldStepOnInSequence) {
    cdxtest::TempDir dir;
    auto bag = CdxOrderBag::create(dir.file("x.cdx"), BagOpen{false, false});
    // A view cache that the root's view fills: the room kept for the largest leaf, and a little more.
    bag->file().setViewLimit(std::size_t(CdxLeaf::kSpace) * (CdxKey::kMaxLen + 8) + 256);
    for (bool desc : {false, true}) {
        SCOPED_TRACE(desc);
        OrderFile& o = bag->create(NameTag(desc));
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        for (std::uint32_t r = 1; r <= 3000; ++r) {
            std::string k = "K" + std::to_string(100000 + r * 37 % 1500);  // each key twice
            entries.emplace_back(k + std::string(10 - k.size(), ' '), r);
        }
        const auto [keys, recnos] = BuildTag(o, std::move(entries), desc);

        o.beginAccess(false);
        auto c = o.cursor();
        for (std::size_t i = 0; i < keys.size(); i += 97) {
            SCOPED_TRACE(i);
            // The first entry of the key in the tag's sequence.
            const std::size_t first = i > 0 && keys[i - 1] == keys[i] ? i - 1 : i;
            bag->file().dropCache();
            ASSERT_TRUE(c->seek(keys[i]));
            EXPECT_EQ(c->key(), keys[first]);
            EXPECT_EQ(c->recno(), recnos[first]);
            if (first + 3 < recnos.size()) {
                const std::uint32_t ahead = c->recnoAhead(3);
                EXPECT_TRUE(ahead == 0 || ahead == recnos[first + 3]);
            }
            for (std::size_t k = first + 1; k < std::min(first + 40, keys.size()); ++k) {
                ASSERT_TRUE(c->next());
                ASSERT_EQ(c->recno(), recnos[k]);
                ASSERT_EQ(c->key(), keys[k]);
            }
            bag->file().dropCache();
            ASSERT_TRUE(c->seekEntry(keys[i], recnos[i]));
            EXPECT_EQ(c->recno(), recnos[i]);
            if (i > 0) {
                ASSERT_TRUE(c->prev());
                EXPECT_EQ(c->recno(), recnos[i - 1]);
            }
            bag->file().dropCache();
            // No such record: the entry's place in the sequence.
            EXPECT_FALSE(c->seekEntry(keys[i], desc ? 0u : 0xFFFFFFFFu));
        }
        if (!desc) {
            EXPECT_FALSE(c->seek("L"));  // past the last key
        }
        o.endAccess();
    }
}

}  // namespace
}  // namespace xpp
