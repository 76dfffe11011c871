// The thread's scan watch: every move that passes over many records tells it how many, and a watch that
// answers false stops the move with ScanStopped; without a watch, or with one that lets it go on, the move
// ends as it would.
#include "platform/dbe/scan_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/dbe/filter_functions.h"
#include "platform/dbe/locate.h"
#include "platform/dbe/order_functions.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

constexpr int kRecords = 5000;

class ScanWatchTest : public DbeTest {
  protected:
    // The numbered table with an order on NAME.
    void SetUp() override {
        DbeTest::SetUp();
        numberedTable(dir.file("w.dbf"), "W", kRecords);
        dbCloseAll();
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("w.dbf"), "W", false));
        ordCreate(dir.file("wname.ntx"), "WNAME", "NAME");
        dbCloseAll();
    }
    // The table opened `shared` in natural order on its first record, under a filter that no record passes.
    void open(bool shared) {
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("w.dbf"), "W", shared));
        ordListAdd(dir.file("wname.ntx"));
        ordSetFocus(0);
        dbGoTop();
        dbSetFilter(expr("ID < 0"), "ID < 0");
    }
};

struct Move {
    const char* what;
    bool ordered;
    std::function<void()> run;
};

std::vector<Move> Moves() {
    return {
        {"go top in natural order", false, [] { dbGoTop(); }},
        {"go bottom in index order", true, [] { dbGoBottom(); }},
        {"skip in index order", true, [] { dbSkip(1); }},
        {"seek in index order", true, [] { dbSeek(Value("NAME")); }},
        {"locate", false, [] { dbLocate(expr("ID < 0"), Value(), Value(), Value(), Value()); }},
    };
}

TEST_F(ScanWatchTest, AWatchThatAnswersFalseStopsEveryLongMove) {
    for (bool shared : {false, true}) {
        open(shared);
        for (const Move& m : Moves()) {
            SCOPED_TRACE(std::string(m.what) + (shared ? ", shared" : ", exclusive"));
            ordSetFocus(m.ordered ? 1 : 0);
            std::vector<std::uint32_t> told;
            ScanWatch watch([&told](std::uint32_t passed) {
                told.push_back(passed);
                return told.size() < 2;
            });
            EXPECT_THROW(m.run(), ScanStopped);
            EXPECT_EQ(told, (std::vector<std::uint32_t>{ScanCounter::kEvery, ScanCounter::kEvery}));
            dbGoto(1);
        }
        dbCloseAll();
    }
}

TEST_F(ScanWatchTest, AWatchThatLetsTheMoveGoOnSeesItEnd) {
    open(true);
    for (const Move& m : Moves()) {
        SCOPED_TRACE(m.what);
        ordSetFocus(m.ordered ? 1 : 0);
        dbGoto(1);
        std::uint32_t total = 0;
        ScanWatch watch([&total](std::uint32_t passed) {
            total += passed;
            return true;
        });
        m.run();
        EXPECT_TRUE(eof());
        EXPECT_GE(total, std::uint32_t(kRecords / 2));
    }
}

TEST_F(ScanWatchTest, TheInnermostWatchIsAskedAndTheOuterOneAgainAfterIt) {
    open(false);
    int outer = 0, inner = 0;
    ScanWatch first([&outer](std::uint32_t) {
        ++outer;
        return false;
    });
    {
        ScanWatch second([&inner](std::uint32_t) {
            ++inner;
            return true;
        });
        EXPECT_TRUE(scanWatched());
        dbGoTop();
        EXPECT_TRUE(eof());
    }
    EXPECT_EQ(outer, 0);
    EXPECT_GT(inner, 0);
    EXPECT_THROW(dbGoTop(), ScanStopped);
    EXPECT_EQ(outer, 1);
}

TEST_F(ScanWatchTest, NoWatchNoQuestion) {
    open(true);
    EXPECT_FALSE(scanWatched());
    dbGoTop();
    EXPECT_TRUE(eof());
}

}  // namespace
