// Long walks over a shared table (moves that pass over many records the filter or SET DELETED hides): they
// show what an exclusive open shows, in natural and index order, inside scopes, both ways; and the record a
// walk stops on is read as the file holds it then, though the records passed over came from kept blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/settings.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

constexpr int kRecords = 5000;

// Every 97th record matches the filter (gaps far longer than a short walk), every 89th is deleted.
bool Matches(int r) {
    return r % 97 == 0;
}
bool Deleted(int r) {
    return r % 89 == 0;
}
// The names put the records in the reverse of their numbers' order, so that the matches stand as far apart
// in the order as in the table.
std::string NameOf(int r) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "N%05d", kRecords - r);
    return buf;
}

class LongWalk : public DbeTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        ASSERT_TRUE(dbeBuild("DBFCDX", "DBFDBE", "CDXDBE"));
        dbCreate(table(), structure({row("NAME", "C", 10), row("CODE", "C", 3), row("AMT", "N", 6)}),
                 engine());
        ASSERT_TRUE(dbUseArea(true, engine(), table(), "T", false));
        for (int r = 1; r <= kRecords; ++r) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(NameOf(r)));
            fieldPut(2, Value(Matches(r) ? "HIT" : "ABC"));
            fieldPut(3, Value(r));
            if (Deleted(r)) dbDelete();
        }
        ordCreate(bag(), "TNAME", "NAME");
        dbCloseAll();
    }
    std::string engine() const { return GetParam(); }
    std::string table() { return dir.file("walk.dbf"); }
    std::string bag() { return dir.file(engine() == "DBFCDX" ? "walk.cdx" : "walk.ntx"); }
    // Opens the table under `alias` in a new area with its order controlling (or none) and the filter set.
    void open(bool shared, const char* alias, bool ordered) {
        ASSERT_TRUE(dbUseArea(true, engine(), table(), alias, shared));
        if (engine() != "DBFCDX") ordListAdd(bag());
        ordSetFocus(ordered ? 1 : 0);
        dbSetFilter(expr("CODE = \"HIT\""), "CODE = \"HIT\"");
    }
    // The matching records that are not deleted, in the order's sequence.
    static std::vector<int> MatchesInOrder() {
        std::vector<std::pair<std::string, int>> keyed;
        for (int r = 1; r <= kRecords; ++r)
            if (Matches(r) && !Deleted(r)) keyed.emplace_back(NameOf(r), r);
        std::sort(keyed.begin(), keyed.end());
        std::vector<int> out;
        for (const auto& k : keyed) out.push_back(k.second);
        return out;
    }
};

// The records visited from the top down to the end, then from the bottom up to the beginning.
std::pair<std::vector<int>, std::vector<int>> BothWays() {
    std::vector<int> down, up;
    for (dbGoTop(); !eof(); dbSkip(1)) down.push_back(int(recNo()));
    dbGoBottom();
    while (!eof()) {
        up.push_back(int(recNo()));
        dbSkip(-1);
        if (bof()) break;
    }
    return {down, up};
}

TEST_P(LongWalk, ShowsWhatAnExclusiveOpenShows) {
    set(SET_DELETED, Value(true));
    const struct {
        const char* what;
        bool ordered;
        const char* top;
        const char* bottom;
    } cases[] = {
        {"natural order", false, "", ""},
        {"index order", true, "", ""},
        {"index order inside scopes", true, "N01", "N03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::pair<std::vector<int>, std::vector<int>> walks[2];
        for (bool shared : {false, true}) {
            open(shared, "T", c.ordered);
            if (*c.top) dbSetScope(1, Value(std::string(c.top)));
            if (*c.bottom) dbSetScope(2, Value(std::string(c.bottom)));
            walks[shared] = BothWays();
            dbCloseArea();
        }
        EXPECT_FALSE(walks[false].first.empty());
        EXPECT_EQ(walks[true].first, walks[false].first);
        EXPECT_EQ(walks[true].second, walks[false].second);
        std::vector<int> reversed(walks[false].first.rbegin(), walks[false].first.rend());
        EXPECT_EQ(walks[false].second, reversed);
    }
    // The whole walk in index order is the matching records in the order of their names.
    open(true, "T", true);
    EXPECT_EQ(BothWays().first, MatchesInOrder());
}

TEST_P(LongWalk, TheRecordAWalkStopsOnIsReadAsTheFileHoldsIt) {
    set(SET_DELETED, Value(true));
    const std::vector<int> m = MatchesInOrder();
    ASSERT_GE(m.size(), 4u);
    open(true, "A", true);
    dbGoTop();
    ASSERT_EQ(int(recNo()), m[0]);
    // There and back: the walks read the records between the first two matches into kept blocks.
    dbSkip(1);
    ASSERT_EQ(int(recNo()), m[1]);
    dbSkip(-1);
    ASSERT_EQ(int(recNo()), m[0]);
    // Another open changes the second match and takes the third out of the filter.
    open(true, "B", false);
    dbGoto(std::uint32_t(m[1]));
    ASSERT_TRUE(dbRLock());
    fieldPut(3, Value(99999));
    dbGoto(std::uint32_t(m[2]));
    ASSERT_TRUE(dbRLock());
    fieldPut(2, Value("ABC"));
    dbCommit();
    dbUnlock();
    dbSelectArea("A");
    dbSkip(1);
    EXPECT_EQ(int(recNo()), m[1]);
    EXPECT_EQ(fieldGet(3).num(), 99999);
    dbSkip(1);
    EXPECT_EQ(int(recNo()), m[3]);
}

INSTANTIATE_TEST_SUITE_P(Engines, LongWalk, ::testing::Values("DBFNTX", "DBFCDX"));

}  // namespace
