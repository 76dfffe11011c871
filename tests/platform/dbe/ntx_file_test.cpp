/*
 * Checks NTX order files against four fixture files and a text of expected results. The text gives
 * the records and, for each order, the record numbers in walk order; the key functions rebuild
 * from a record the key its entry must hold. The tests compare these with what cursors return when
 * walking, seeking, updating, rebuilding and positioning by fraction. Cursors are used between
 * beginAccess and endAccess. Fixtures are opened in place for reading, and tests that write work
 * in a temporary directory.
 */
#include "platform/dbe/ntx_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/dbe/ntx_key.h"
#include "platform/value/convert.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

using ordertest::Expected;
using ordertest::ExpectedRecord;
using ordertest::TempDir;

// One fixture order: its file, expected name, and the key each record has in it ("" when not indexed).
struct FixtureOrder {
    const char* file;
    // Serves both as the lookup key in the expected orders and as the tag name the file must
    // report.
    const char* name;
    std::string (*key)(const ExpectedRecord&);
};

std::string nameKey(const ExpectedRecord& r) {
    return upperAscii(r.name);
}
// The key is text of a fixed width whose byte order is numeric order, so 2253.17 becomes
// "000002253.17".
std::string amountKey(const ExpectedRecord& r) {
    return NtxKey::number(xpp::cNumber(r.amount), 12, 2);
}
// Records without the flag are not in this order, so the walks never ask for their empty key.
std::string datKey(const ExpectedRecord& r) {
    return r.flag ? r.dat + r.name : std::string();
}
std::string codeKey(const ExpectedRecord& r) {
    return NtxKey::number(xpp::cNumber(r.code), 5, 0);
}

const FixtureOrder kOrders[] = {
    {"ntxname.ntx", "NTXNAME", nameKey},
    {"ntxamt.ntx", "NTXAMT", amountKey},
    {"ntxdat.ntx", "NTXDAT", datKey},
    {"ntxcode.ntx", "NTXCODE", codeKey},
};

class NtxFixtureTest : public ::testing::Test {
  protected:
    void SetUp() override { expected_ = ordertest::readExpected("ntxpeople.expected.txt"); }
    Expected expected_;
};

// Opens and ends its own access, so the tests call it only while no other access is open on the
// file.
std::vector<std::uint32_t> walkForward(OrderFile& f) {
    std::vector<std::uint32_t> recnos;
    f.beginAccess(false);
    auto c = f.cursor();
    for (bool ok = c->first(); ok; ok = c->next()) recnos.push_back(c->recno());
    f.endAccess();
    return recnos;
}

std::vector<std::uint32_t> walkBackward(OrderFile& f) {
    std::vector<std::uint32_t> recnos;
    f.beginAccess(false);
    auto c = f.cursor();
    for (bool ok = c->last(); ok; ok = c->prev()) recnos.push_back(c->recno());
    f.endAccess();
    // Turned round so that the result can be compared directly with the forward list.
    std::reverse(recnos.begin(), recnos.end());
    return recnos;
}

TEST_F(NtxFixtureTest, ReadsHeadersAndWalksEveryOrderAsTheOtherRuntime) {
    for (const auto& fo : kOrders) {
        SCOPED_TRACE(fo.file);
        const auto& exp = expected_.orders.at(fo.name);
        auto f = NtxFile::open(ordertest::fixturePath(fo.file), {true, true});
        EXPECT_EQ(f->info().tagName, fo.name);
        EXPECT_EQ(f->info().keyText, exp.key);
        EXPECT_EQ(f->info().forText, exp.forText);
        EXPECT_EQ(f->info().unique, exp.unique);
        EXPECT_EQ(f->info().descending, exp.descending);
        EXPECT_EQ(walkForward(*f), exp.recnos);
        EXPECT_EQ(walkBackward(*f), exp.recnos);
        f->beginAccess(false);
        EXPECT_EQ(f->keyCount(), exp.keys);
        // Every entry holds the key its record has, as we encode it.
        auto c = f->cursor();
        // Record numbers start at 1 and the vector at 0, hence recno() - 1.
        for (bool ok = c->first(); ok; ok = c->next())
            ASSERT_EQ(c->key(), fo.key(expected_.records[c->recno() - 1])) << c->recno();
        f->endAccess();
    }
}

TEST_F(NtxFixtureTest, SeeksFirstAndLastMatchesOfPrefixesInBothDirections) {
    for (const auto& fo : kOrders) {
        SCOPED_TRACE(fo.file);
        const auto& exp = expected_.orders.at(fo.name);
        auto f = NtxFile::open(ordertest::fixturePath(fo.file), {true, true});
        f->beginAccess(false);
        auto c = f->cursor();
        // The comparison comes from the file itself, so "less" means earlier in the walk,
        // whichever way the order runs.
        EntryOrder o = f->entryOrder();
        // Keys in walk order; the first and last index of each key.
        std::vector<std::string> keys;
        for (auto r : exp.recnos) keys.push_back(fo.key(expected_.records[r - 1]));
        // Every 37th entry is taken as a sample, once with its full key and once with its first
        // three characters.
        for (std::size_t i = 0; i < keys.size(); i += 37) {
            for (std::size_t len : {keys[i].size(), std::size_t(3)}) {
                std::string prefix = keys[i].substr(0, len);
                // A plain scan finds the range of matches, from firstAt up to but not including
                // endAt, without using the cursor's own search. If entries 10 to 12 match, firstAt
                // is 10 and endAt is 13.
                std::size_t firstAt = 0;
                while (o.compareKeyPrefix(keys[firstAt], prefix) < 0) ++firstAt;
                std::size_t endAt = firstAt;
                while (endAt < keys.size() && o.compareKeyPrefix(keys[endAt], prefix) == 0) ++endAt;
                ASSERT_TRUE(c->seek(prefix, false));
                EXPECT_EQ(c->recno(), exp.recnos[firstAt]);
                // With true the seek lands on the first entry after the matches, entry 13 in that
                // example. It fails when the matches reach the end of the order.
                bool after = c->seek(prefix, true);
                EXPECT_EQ(after, endAt < keys.size());
                if (after) {
                    EXPECT_EQ(c->recno(), exp.recnos[endAt]);
                }
                // One step back from there is the last match, entry 12. When nothing follows the
                // matches, the last entry of the order is the last match.
                ASSERT_TRUE(after ? c->prev() : c->last());
                EXPECT_EQ(c->recno(), exp.recnos[endAt - 1]);
            }
            // Key and record number together name one entry, so this must find the exact one even
            // among equal keys.
            ASSERT_TRUE(c->seekEntry(keys[i], exp.recnos[i]));
            EXPECT_EQ(c->recno(), exp.recnos[i]);
        }
        // The key exists but not with this record number, so a match on the key alone is not
        // enough.
        EXPECT_FALSE(c->seekEntry(keys[0], 99999));
        f->endAccess();
    }
}

TEST_F(NtxFixtureTest, UpdatesAFixtureCopyAndReadsItBack) {
    TempDir dir;
    for (const auto& fo : kOrders) {
        SCOPED_TRACE(fo.file);
        std::string path = ordertest::copyFixture(dir, fo.file);
        auto exp = expected_.orders.at(fo.name).recnos;
        // The fixed seed removes the same entries on every run, so a failure can be repeated.
        std::mt19937 rng(7);
        std::vector<std::uint32_t> removed;
        {
            // The block closes the file, so the walk after it reads what was stored and not pages
            // still held in memory.
            auto f = NtxFile::open(path, {true, false});
            f->beginAccess(true);
            // Up to 400 entries go in random order, and exp shrinks with them to remain the
            // expected walk. The second condition stops the loop before rng() % 0.
            for (int i = 0; i < 400 && !exp.empty(); ++i) {
                std::size_t at = rng() % exp.size();
                std::uint32_t r = exp[at];
                ASSERT_TRUE(f->remove(fo.key(expected_.records[r - 1]), r));
                exp.erase(exp.begin() + at);
                removed.push_back(r);
            }
            f->endAccess();
            EXPECT_EQ(walkForward(*f), exp);
        }
        auto f = NtxFile::open(path, {true, false});
        EXPECT_EQ(walkForward(*f), exp);
        f->beginAccess(true);
        // The entries return in the order of their removal, which is unrelated to key order, so
        // insertions land all over the file.
        for (auto r : removed) f->insert(fo.key(expected_.records[r - 1]), r);
        f->endAccess();
        auto all = walkForward(*f);
        // Equal keys come back in record-number order; the set and key order are the fixture's.
        ASSERT_EQ(all.size(), expected_.orders.at(fo.name).recnos.size());
        // Sorting both lists compares only which records are present, since equal keys may stand
        // in another order in the fixture.
        std::vector<std::uint32_t> a = all, b = expected_.orders.at(fo.name).recnos;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        EntryOrder o = f->entryOrder();
        // Each neighbour must be strictly less by key and then record number, which rules out both
        // misplaced and repeated entries.
        for (std::size_t i = 1; i < all.size(); ++i)
            ASSERT_LT(o.compare(fo.key(expected_.records[all[i - 1] - 1]), all[i - 1],
                                fo.key(expected_.records[all[i] - 1]), all[i]),
                      0);
    }
}

TEST_F(NtxFixtureTest, BuildsTheSameOrderAsTheFixtureWithTheSameHeaderValues) {
    TempDir dir;
    for (const auto& fo : kOrders) {
        SCOPED_TRACE(fo.file);
        auto src = NtxFile::open(ordertest::fixturePath(fo.file), {true, true});
        OrderInfo info = src->info();
        // The key type is set by hand before the file is created. The date order counts as 'C'
        // because its key joins the date text and the name.
        info.keyType = std::string(fo.name) == "NTXAMT" || std::string(fo.name) == "NTXCODE" ? 'N' : 'C';
        std::vector<std::string> keys;
        std::vector<std::uint32_t> recnos;
        src->beginAccess(false);
        auto c = src->cursor();
        for (bool ok = c->first(); ok; ok = c->next()) {
            // The key is copied into a string of its own, so it outlasts the cursor's next step
            // and the end of the access.
            keys.emplace_back(c->key());
            recnos.push_back(c->recno());
        }
        src->endAccess();
        std::string path = dir.file(fo.file);
        {
            auto f = NtxFile::create(path, info, {false, false});
            // The entries were collected by a walk, so build receives them already in the order's
            // own sequence.
            VectorEntryStream s(keys, recnos);
            f->beginAccess(true);
            f->build(s);
            f->endAccess();
        }
        auto f = NtxFile::open(path, {true, true});
        EXPECT_EQ(walkForward(*f), recnos);
        EXPECT_EQ(f->header().maxItems, src->header().maxItems);
        EXPECT_EQ(f->header().halfPage, src->header().halfPage);
        EXPECT_EQ(f->header().keySize, src->header().keySize);
        EXPECT_EQ(f->header().keyDecimals, src->header().keyDecimals);
        EXPECT_EQ(f->header().signature, src->header().signature);
        EXPECT_EQ(f->info().keyText, info.keyText);
        EXPECT_EQ(f->info().forText, info.forText);
        EXPECT_EQ(f->info().unique, info.unique);
        EXPECT_EQ(f->info().descending, info.descending);
    }
}

TEST_F(NtxFixtureTest, RelativePositionsRiseAlongTheOrderAndLeadBack) {
    auto f = NtxFile::open(ordertest::fixturePath("ntxname.ntx"), {true, true});
    f->beginAccess(false);
    auto c = f->cursor();
    // Starts below any valid position, so the first entry passes the comparison too.
    double before = -1;
    int steps = 0;
    for (bool ok = c->first(); ok; ok = c->next(), ++steps) {
        double now = c->fraction();
        // Positions may repeat but not fall; the small allowance absorbs floating-point rounding.
        ASSERT_GE(now, before - 1e-12);
        before = now;
    }
    // After the loop this holds the position of the last entry, which must be the very end.
    EXPECT_DOUBLE_EQ(before, 1.0);
    ASSERT_TRUE(c->first());
    EXPECT_DOUBLE_EQ(c->fraction(), 0.0);
    for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        ASSERT_TRUE(c->goFraction(f));
        // A fraction can only lead to an existing entry, so the position read back is near the
        // request, not equal to it.
        EXPECT_NEAR(c->fraction(), f, 0.05) << f;
    }
    f->endAccess();
}

}  // namespace
}  // namespace xpp
