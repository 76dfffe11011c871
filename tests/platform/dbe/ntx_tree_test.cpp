/*
 * Checks that index trees stay balanced, filled and ordered, both when entries come and go one at
 * a time and when a tree is built in one go. Changes are made through an NtxFile, and checkShape
 * then reads the pages back from the path through a page store of its own, so the access must be
 * ended before it is called. The random test compares the result with a std::set that sorts by the
 * file's own order. The builder test compares it with the sorted input.
 */
#include "platform/dbe/ntx_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/dbe/ntx_file.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

using ordertest::TempDir;

struct Entry {
    std::string key;
    std::uint32_t recno;
};

// Checks the tree shape of an NTX file: every leaf at one depth, every page but the root at least at the
// minimum fill, entries in order; returns the entries in order.
std::vector<Entry> checkShape(const std::string& path) {
    NtxPageStore store(OrderDiskFile::open(path, true, "NTXDBE"), false);
    // The second flag stays false: equal keys run by ascending record number even when the keys
    // descend.
    EntryOrder order{store.header().descending, false};
    std::vector<Entry> out;
    // Negative until the first leaf is reached, whose depth then binds the other leaves.
    int leafDepth = -1;
    // Visits child i before entry i, which yields the entries in tree order. It is a std::function
    // because the lambda calls itself.
    std::function<void(std::uint32_t, int)> visit = [&](std::uint32_t off, int depth) {
        NtxPage p = store.page(off);
        int n = p.count();
        // The root may hold fewer entries than the minimum, down to none in an empty tree.
        if (depth > 0) {
            EXPECT_GE(n, store.minItems()) << "page " << off;
        }
        bool leaf = p.child(0) == 0;
        if (leaf) {
            if (leafDepth < 0) leafDepth = depth;
            EXPECT_EQ(depth, leafDepth) << "leaf " << off;
        }
        // A page with n keys has n + 1 child pointers, so the last round has a child but no key.
        // The pointers must be all zero in a leaf and all set in an inner page.
        for (int i = 0; i <= n; ++i) {
            EXPECT_EQ(p.child(i) == 0, leaf) << "page " << off << " item " << i;
            if (p.child(i)) visit(p.child(i), depth + 1);
            if (i < n) {
                NtxPage again = store.page(off);
                out.push_back({std::string(again.key(i)), again.recno(i)});
            }
        }
    };
    visit(store.root(), 0);
    // The comparison is strict, so an entry that appears twice fails as well. Starting at 1 also
    // leaves an empty result alone.
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_LT(order.compare(out[i - 1].key, out[i - 1].recno, out[i].key, out[i].recno), 0) << i;
    return out;
}

struct TreeCase {
    int keySize;
    bool descending;
    int operations;
};

class NtxTreeRandomTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(NtxTreeRandomTest, InsertsAndRemovesKeepTheTreeBalancedAndEqualToAModel) {
    const TreeCase tc = GetParam();
    TempDir dir;
    std::string path = dir.file("t.ntx");
    OrderInfo info;
    info.keyText = "K";
    info.keyLength = tc.keySize;
    info.descending = tc.descending;
    auto f = NtxFile::create(path, info, {false, false});
    EntryOrder order = f->entryOrder();
    // The model sorts with the file's own order, descending cases included, so both can be walked
    // side by side. The lambda refers to order, which must outlive the set.
    auto less = [&](const Entry& a, const Entry& b) { return order.less(a.key, a.recno, b.key, b.recno); };
    std::set<Entry, decltype(less)> model(less);
    // The seed depends only on the case, so a failing run can be repeated: 250 ascending gives
    // 7750, 250 descending 7751.
    std::mt19937 rng(tc.keySize * 31 + tc.descending);
    // At most 20 * 5 = 100 different keys arise, so with thousands of operations the record number
    // often has to decide.
    auto randomKey = [&] {
        std::string k(tc.keySize, ' ');
        k[0] = char('A' + rng() % 20);  // few distinct leading bytes: many equal keys
        if (tc.keySize > 1) k[1] = char('a' + rng() % 5);
        return k;
    };
    std::uint32_t nextRecno = 1;
    for (int op = 0; op < tc.operations; ++op) {
        f->beginAccess(true);
        // Below 50 entries the tree always grows, so the removal branch never meets an empty
        // model. Above that 65 of 100 operations insert in the first half and 35 in the second,
        // which makes the tree rise and then shrink.
        bool grow = model.size() < 50 || rng() % 100 < (op < tc.operations / 2 ? 65 : 35);
        if (grow) {
            Entry e{randomKey(), nextRecno++};
            f->insert(e.key, e.recno);
            model.insert(e);
        } else {
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            ASSERT_TRUE(f->remove(it->key, it->recno));
            model.erase(it);
            // The key may well exist, but nextRecno never gets near 999999, so a removal must
            // match the record number too.
            EXPECT_FALSE(f->remove(randomKey(), 999999));
        }
        f->endAccess();
        // The whole file is compared at operations 0, 97, 194 and so on, and after the last one.
        if (op % 97 == 0 || op == tc.operations - 1) {
            auto got = checkShape(path);
            ASSERT_EQ(got.size(), model.size());
            auto it = model.begin();
            for (const auto& e : got) {
                ASSERT_EQ(e.key, it->key);
                ASSERT_EQ(e.recno, it->recno);
                ++it;
            }
            f->beginAccess(false);
            EXPECT_EQ(f->keyCount(), model.size());
            f->endAccess();
        }
    }
    // Empty it completely: the root shrinks back to one empty page.
    f->beginAccess(true);
    // The model itself is not changed here, so its iterators stay valid while the file is emptied
    // in key order.
    for (const auto& e : model) ASSERT_TRUE(f->remove(e.key, e.recno));
    f->endAccess();
    EXPECT_TRUE(checkShape(path).empty());
    f->beginAccess(false);
    EXPECT_FALSE(f->cursor()->first());
    f->endAccess();
}

INSTANTIATE_TEST_SUITE_P(Shapes, NtxTreeRandomTest,
                         ::testing::Values(TreeCase{250, false, 1500}, TreeCase{250, true, 1500},
                                           TreeCase{100, false, 3000}, TreeCase{10, true, 6000},
                                           TreeCase{4, false, 6000}));

TEST(NtxBuilderTest, BuiltTreesAreBalancedForEveryCountAroundLevelBoundaries) {
    TempDir dir;
    std::string path = dir.file("b.ntx");
    OrderInfo info;
    info.keyText = "K";
    // With two keys and three children a page, each further level adds three times as many keys as
    // the one before: 2, then 2 + 6 = 8, then 8 + 18 = 26, then 26 + 54 = 80.
    info.keyLength = 250;  // two keys per page: level boundaries at 2, 8, 26, 80
    for (std::uint32_t n : {0u, 1u, 2u, 3u, 7u, 8u, 9u, 25u, 26u, 27u, 79u, 80u, 81u, 500u}) {
        SCOPED_TRACE(n);
        std::vector<std::string> keys;
        std::vector<std::uint32_t> recnos;
        for (std::uint32_t i = 0; i < n; ++i) {
            // Dividing by 2 gives each key to two neighbouring records, so equal keys also meet at
            // page and level boundaries.
            std::string k = std::to_string(1000000 + i / 2);
            k.resize(250, ' ');
            keys.push_back(k);
            recnos.push_back(i + 1);
        }
        {
            // The block closes this handle before the shape is checked and the file is opened
            // again.
            auto f = NtxFile::create(path, info, {false, false});
            VectorEntryStream s(keys, recnos);
            f->beginAccess(true);
            f->build(s);
            f->endAccess();
        }
        auto got = checkShape(path);
        ASSERT_EQ(got.size(), n);
        for (std::uint32_t i = 0; i < n; ++i) EXPECT_EQ(got[i].recno, i + 1);
        // A built tree takes further inserts and removals.
        auto f = NtxFile::open(path, {false, false});
        f->beginAccess(true);
        // Letters sort after digits, so this entry goes to the far right end, while the removal
        // takes one from the middle: for n = 500 the entry at index 250.
        f->insert(std::string(250, 'z'), 9999);
        if (n > 0) {
            EXPECT_TRUE(f->remove(keys[n / 2], recnos[n / 2]));
        }
        f->endAccess();
        // One entry came and, unless the tree was empty, one went: 1 for n = 0, otherwise n again.
        EXPECT_EQ(checkShape(path).size(), n + 1 - (n > 0 ? 1 : 0));
    }
}

}  // namespace
}  // namespace xpp
