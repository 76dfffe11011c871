/*
 * Checks CdxTree against a std::set of key and record number pairs, whose byte-wise order is the
 * order the tree must keep. Each test creates a bag with one tag through TreeFixture, opens a tree
 * on that tag's header, changes tree and set alike, and compares them by walking the tree from end
 * to end. Random inserts and removes, bulk builds and seeks are covered, and file sizes are
 * compared to see that freed nodes are used again. The fixture has to outlive the tree, which
 * works on the bag's file.
 */
#include "platform/dbe/cdx_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "platform/dbe/cdx_bag.h"
#include "platform/dbe/cdx_key.h"
#include "tests/platform/dbe/cdx_test_support.h"
#include "tests/platform/dbe/cdx_tree_support.h"

namespace xpp {
namespace {

using cdxtest::buildFrom;
using cdxtest::TempDir;
using cdxtest::walk;
using Entry = cdxtest::TreeEntry;

// Holds what a CdxTree needs to exist: a bag file with one tag "T", and that tag's header value,
// which the tree's constructor takes. Members are destroyed in reverse order, so the bag goes
// before the directory its file lies in; keep dir declared first.
struct TreeFixture {
    TempDir dir;
    std::unique_ptr<CdxBag> bag;
    std::uint32_t header = 0;
    TreeFixture(int keyLen, std::uint8_t pad) {
        bag = CdxBag::create(dir.file("t.cdx"));
        CdxTagHeader h;
        h.keyLen = keyLen;
        h.keyExpr = "K";
        (void)pad;
        header = bag->tags()[static_cast<std::size_t>(bag->addTag("T", h))].header;
    }
};

// Walks from the last entry with prev() and returns the result turned round, so that it compares
// directly with walk() and with the model's ascending order.
std::vector<Entry> walkBack(CdxTree& t) {
    std::vector<Entry> out;
    for (auto p = t.last(); p.valid(); p = t.prev(p))
        out.emplace_back(std::string(reinterpret_cast<const char*>(t.key(p)), t.keyLen()), t.recno(p));
    return {out.rbegin(), out.rend()};
}

// Gives 1 to keyLen letters from A to D, filled up with blanks to the full length. Four letters
// are few enough that keys often share their beginnings and short ones repeat with other record
// numbers.
std::string textKey(std::mt19937& rng, int keyLen) {
    std::string k(static_cast<std::size_t>(keyLen), ' ');
    const int len = 1 + static_cast<int>(rng() % static_cast<unsigned>(keyLen));
    for (int i = 0; i < len; ++i) k[static_cast<std::size_t>(i)] = static_cast<char>('A' + rng() % 4);
    return k;
}

// Draws quarter steps from -250.0 to 250.0: a remainder of 0 gives -1000 / 4 = -250.0, and 2000
// gives 250.0. The length goes unused because a number key is 8 bytes here, but the signature has
// to match Case::key.
std::string numberKey(std::mt19937& rng, int) {
    const double v = static_cast<double>(static_cast<int>(rng() % 2001) - 1000) / 4.0;
    const auto a = CdxKey::number(v);
    return std::string(reinterpret_cast<const char*>(a.data()), 8);
}

TEST(CdxTree, RandomInsertsAndRemovesMatchAModel) {
    struct Case {
        const char* what;
        int keyLen;
        std::uint8_t pad;
        std::string (*key)(std::mt19937&, int);
        // Record numbers are drawn from 1 up to and including this.
        std::uint32_t maxRec;
    } cases[] = {
        {"short text keys", 6, ' ', textKey, 5000},
        {"long text keys", 60, ' ', textKey, 5000},
        {"numeric keys", 8, 0, numberKey, 5000},
        {"large record numbers", 10, ' ', textKey, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TreeFixture f(c.keyLen, c.pad);
        CdxTree t(f.bag->file(), f.header, c.pad);
        // The fixed seed repeats the same steps on each run, so a failing step can be reproduced.
        std::mt19937 rng(11);
        std::set<Entry> model;
        for (int step = 0; step < 4000; ++step) {
            // The tree first grows, then shrinks: 70 % inserts over 2500 steps leave about 1750 -
            // 750 = 1000 entries, and 25 % over the other 1500 take away about 750 of them. An
            // empty model forces an insert, as there is nothing to remove and the modulo by its
            // size below would divide by zero.
            const bool add = model.empty() || rng() % 100 < (step < 2500 ? 70 : 25);
            if (add) {
                Entry e{c.key(rng, c.keyLen), 1 + static_cast<std::uint32_t>(rng() % c.maxRec)};
                // A pair the model already holds is not offered to the tree, which keeps both
                // sides equal; the step then ends without the periodic check.
                if (!model.insert(e).second) continue;
                t.insert(reinterpret_cast<const std::uint8_t*>(e.first.data()), e.second);
            } else {
                auto it = model.begin();
                std::advance(it, static_cast<long>(rng() % model.size()));
                // The tree is changed before the model, because the key bytes passed here belong
                // to the set element that erase() destroys.
                ASSERT_TRUE(t.remove(reinterpret_cast<const std::uint8_t*>(it->first.data()), it->second));
                model.erase(it);
            }
            // Comparing at intervals narrows a failure down to 250 steps without walking the whole
            // tree after each one.
            if (step % 250 == 0) {
                t.verify();
                ASSERT_EQ(walk(t), std::vector<Entry>(model.begin(), model.end()));
            }
        }
        t.verify();
        EXPECT_EQ(walk(t), std::vector<Entry>(model.begin(), model.end()));
        EXPECT_EQ(walkBack(t), std::vector<Entry>(model.begin(), model.end()));
        // Removing what is not there changes nothing.
        const std::string absent(static_cast<std::size_t>(c.keyLen), '\x7F');
        EXPECT_FALSE(t.remove(reinterpret_cast<const std::uint8_t*>(absent.data()), 1));
        // Empty the tree completely, then reuse it.
        for (const auto& e : model)
            ASSERT_TRUE(t.remove(reinterpret_cast<const std::uint8_t*>(e.first.data()), e.second));
        t.verify();
        EXPECT_EQ(t.count(), 0u);
        EXPECT_FALSE(t.first().valid());
        // The size is taken with the tree empty, so putting the same entries back must fit into
        // the nodes that the removals gave up.
        const auto size = f.bag->file().size();
        for (const auto& e : model) t.insert(reinterpret_cast<const std::uint8_t*>(e.first.data()), e.second);
        t.verify();
        EXPECT_EQ(walk(t), std::vector<Entry>(model.begin(), model.end()));
        EXPECT_EQ(f.bag->file().size(), size) << "freed nodes are reused";
    }
}

TEST(CdxTree, BulkBuildPacksNodesAndStaysMaintainable) {
    for (int n : {0, 1, 100, 20000}) {
        SCOPED_TRACE(n);
        TreeFixture f(20, ' ');
        CdxTree t(f.bag->file(), f.header, ' ');
        std::set<Entry> model;
        std::mt19937 rng(static_cast<unsigned>(n));
        // Record numbers run from 1 to n without repeats, so even equal keys make distinct pairs
        // and the model ends with exactly n entries.
        for (int i = 0; i < n; ++i) model.insert({textKey(rng, 20), static_cast<std::uint32_t>(i + 1)});
        buildFrom(t, model);
        t.verify();
        EXPECT_EQ(walk(t), std::vector<Entry>(model.begin(), model.end()));
        EXPECT_EQ(t.count(), model.size());
        // Rebuilding frees the old nodes, so a second build does not grow the file further.
        const auto size = f.bag->file().size();
        buildFrom(t, model);
        buildFrom(t, model);
        // Both rebuilds together may add one more copy of what lies past the first 1024 bytes,
        // plus 512. For a size of 11264 the limit is 11264 + 10240 + 512 = 22016, while two
        // rebuilds without reuse would add two copies.
        EXPECT_LE(f.bag->file().size(), size + (size - 1024) + 512);
        std::mt19937 r2(3);
        for (int i = 0; i < 300; ++i) {
            // Numbers from 100000 up lie above the 20000 of the largest build, so no pair can
            // already be in the tree and each insert is a new one.
            Entry e{textKey(r2, 20), 100000u + static_cast<std::uint32_t>(i)};
            model.insert(e);
            t.insert(reinterpret_cast<const std::uint8_t*>(e.first.data()), e.second);
        }
        t.verify();
        EXPECT_EQ(walk(t), std::vector<Entry>(model.begin(), model.end()));
    }
}

TEST(CdxTree, BulkBuildOfAMillionTwentyByteKeysIsCompact) {
    TreeFixture f(20, ' ');
    CdxTree t(f.bag->file(), f.header, ' ');
    std::uint32_t i = 0;
    // Lives outside the callback because build() receives only a pointer to its bytes, which must
    // still be valid after the callback returns. The next call overwrites it.
    std::string key;
    t.build([&](const std::uint8_t*& k, std::uint32_t& r) {
        if (i == 1000000) return false;
        ++i;
        key = "NAME" + std::to_string(10000000 + i);  // 12 significant bytes, 8 blanks
        key.resize(20, ' ');
        k = reinterpret_cast<const std::uint8_t*>(key.data());
        r = i;
        return true;
    });
    EXPECT_EQ(t.count(), 1000000u);
    // About 25 MB per tag of this kind is what other runtimes write.
    EXPECT_LT(f.bag->file().size(), 25u * 1000 * 1000);
    // The numbers in the keys run from 10000001 to 11000000, always eight digits, so text order
    // equals counting order as the build requires. 10500000 is therefore entry 500000; record
    // number 0 in the seek asks for the first entry with that key.
    const std::string probe = CdxKey::character("NAME10500000", 20);
    const auto p = t.seek(reinterpret_cast<const std::uint8_t*>(probe.data()), 20, 0);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(t.recno(p), 500000u);
}

// A seek compares only as many key bytes as it is given, then the record number, and lands on the
// first entry not below both. "APPLE" with 4 passes record 3 and finds 7. "AP" with 0xFFFFFFFF
// passes all three keys starting with AP and finds BANANA, record 2. An empty key matches
// everything, so it gives the first entry, and "C" lies past the last one.
TEST(CdxTree, SeekUsesKeyPrefixesAndRecordNumbers) {
    TreeFixture f(8, ' ');
    CdxTree t(f.bag->file(), f.header, ' ');
    std::set<Entry> model{{"APPLE   ", 3}, {"APPLE   ", 7}, {"APRICOT ", 1}, {"BANANA  ", 2}};
    buildFrom(t, model);
    struct Case {
        std::string key;
        std::uint32_t recno;
        std::uint32_t expect;  // 0: past the end
    } cases[] = {
        {"AP", 0, 3}, {"APPLE   ", 4, 7}, {"APR", 0, 1}, {"AP", 0xFFFFFFFF, 2},
        {"B", 0, 2},  {"C", 0, 0},        {"", 0, 3},
    };
    for (const auto& c : cases) {
        const auto p = t.seek(reinterpret_cast<const std::uint8_t*>(c.key.data()),
                              static_cast<int>(c.key.size()), c.recno);
        EXPECT_EQ(p.valid() ? t.recno(p) : 0u, c.expect) << c.key << "/" << c.recno;
    }
}

}  // namespace
}  // namespace xpp
