// A process killed while it holds a table open exclusively, mapped and locked, leaves nothing that refuses
// the next open: its locks end with it, also while the system still keeps its memory (and so its maps).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/dbe/order_functions.h"
#include "platform/value/text.h"
#include "support/child_process.h"
#include "support/memory_sharer.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

// Records wide enough that jumps leave the read-ahead window: they read through the table's map.
constexpr int kRecords = 3000;

struct Kind {
    const char* engine;
    bool cdx;
};

// What the holding child tells the test: whether the table and its order file are mapped, and the sharer
// that keeps its memory.
struct HolderReport {
    bool tableMapped = false, orderMapped = false;
    int sharer = -1;
};

class KilledHolder : public dbetest::DbeTest, public ::testing::WithParamInterface<Kind> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        dbeLoad("CDXDBE", true);
        dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
        table = dir.file("held table.dbf");
        order = GetParam().cdx ? dir.file("held table.cdx") : dir.file("by name.ntx");
        dbCreate(table,
                 dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("N", "N", 6),
                                     dbetest::row("NOTE", "C", 100)}),
                 GetParam().engine);
        ASSERT_TRUE(dbUseArea(true, GetParam().engine, table, "T", false));
        for (int i = 1; i <= kRecords; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value("K" + std::to_string((i * 7919) % kRecords)));
            fieldPut(2, Value(i));
        }
        if (GetParam().cdx)
            ordCreate("", "BYNAME", "NAME");
        else
            ordCreate(order, "", "NAME");
        dbCloseArea();
    }

    // Opens the table exclusively with its order, as a user's command does; false when refused.
    bool openExclusive() {
        if (!dbUseArea(true, GetParam().engine, table, "T", false)) return false;
        if (!GetParam().cdx) ordListAdd(order);
        ordSetFocus(1);
        return true;
    }

    static bool inMaps(const std::string& path) {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0)
                return true;
        return false;
    }

    // In the child: holds the table open exclusively, reads it by jumps and seeks so that the table and its
    // order file are mapped, starts the memory sharer, reports and waits to be killed.
    [[noreturn]] void hold(int report) {
        HolderReport r;
        try {
            if (openExclusive()) {
                for (int i = 0; i < 50; ++i) {
                    dbGoto(std::uint32_t((i * 1201) % kRecords + 1));
                    dbSeek(Value("K" + std::to_string((i * 313) % kRecords)));
                }
                r.tableMapped = inMaps(table);
                r.orderMapped = inMaps(order);
                r.sharer = zytest::startMemorySharer();
            }
        } catch (...) {
        }
        (void)!::write(report, &r, sizeof r);
        for (;;) ::pause();
    }

    std::string table, order;
};

TEST_P(KilledHolder, TheNextOpenRightAfterTheKillIsGranted) {
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            hold(pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        HolderReport r;
        const bool reported = ::read(pipeEnds[0], &r, sizeof r) == ssize_t(sizeof r);
        ::close(pipeEnds[0]);
        ::kill(child, SIGKILL);
        EXPECT_EQ(zytest::Child{child}.wait(), 128 + SIGKILL);
        ASSERT_TRUE(reported);
        EXPECT_TRUE(r.tableMapped) << "the child held the table unmapped";
        EXPECT_TRUE(r.orderMapped) << "the child held the order file unmapped";
        ASSERT_GT(r.sharer, 0);

        // At once, while the killed process's memory is still kept: one attempt, granted.
        const bool opened = openExclusive();
        ::kill(r.sharer, SIGKILL);
        ASSERT_TRUE(opened) << "the killed process's locks outlived it";
        // The table and its order are whole: every record in key order, a seek finds each key.
        EXPECT_EQ(lastRec(), std::uint32_t(kRecords));
        std::string previous;
        int seen = 0;
        for (dbGoTop(); !eof(); dbSkip(1), ++seen) {
            const std::string key = fieldGet(1).str();
            EXPECT_LE(previous, key);
            previous = key;
        }
        EXPECT_EQ(seen, kRecords);
        for (int k : {0, 1, kRecords / 2, kRecords - 1}) {
            EXPECT_TRUE(dbSeek(Value("K" + std::to_string(k)))) << k;
            EXPECT_EQ(rtrim(fieldGet(1).str()), "K" + std::to_string(k));
        }
        dbCloseArea();
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, KilledHolder, ::testing::Values(Kind{"DBFNTX", false}, Kind{"DBFCDX", true}),
                         [](const auto& info) { return std::string(info.param.cdx ? "Cdx" : "Ntx"); });

}  // namespace
}  // namespace xpp
