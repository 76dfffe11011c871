// A move on a side thread reports through the relay to the calling thread's watch: the watch hears the side's
// records on its own thread, in reports of ScanCounter::kEvery, and its stop ends the side at its next
// report. A pack on several cores moves its records on such a thread; its watch hears them and may stop it
// there, every file left as it was.
#include "platform/dbe/scan_relay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbe/order_functions.h"
#include "support/file_bytes.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

constexpr std::uint32_t kEvery = ScanCounter::kEvery;

// The records of `reports` reports, passed one at a time on the calling thread.
void PassReports(int reports) {
    ScanCounter counter;
    for (std::uint32_t r = 0; r < std::uint32_t(reports) * kEvery; ++r) counter.passed();
}

TEST(ScanRelayTest, TheCallingThreadsWatchHearsTheSidesReportsWithItsOwnOnItsOwnThread) {
    std::vector<std::uint32_t> heard;
    std::vector<std::thread::id> heardOn;
    const ScanWatch watch([&](std::uint32_t passed) {
        heard.push_back(passed);
        heardOn.push_back(std::this_thread::get_id());
        return true;
    });
    {
        ScanRelay relay;
        std::jthread side([&relay] {
            const ScanRelay::Side reporting(relay);
            PassReports(3);
        });
        PassReports(2);
        relay.awaitSide();
    }
    EXPECT_EQ(heard, std::vector<std::uint32_t>(5, kEvery));
    for (const auto& on : heardOn) EXPECT_EQ(on, std::this_thread::get_id());
    PassReports(1);
    EXPECT_EQ(heard.size(), 6u) << "the watch is the thread's own again after the relay";
}

TEST(ScanRelayTest, AWatchThatAnswersFalseStopsTheSideAtItsNextReport) {
    const ScanWatch watch([](std::uint32_t) { return false; });
    bool awaitStopped = false, sideStopped = false;
    std::promise<void> stopHeard;
    {
        ScanRelay relay;
        std::jthread side([&relay, &sideStopped, heard = stopHeard.get_future()] {
            const ScanRelay::Side reporting(relay);
            PassReports(1);
            heard.wait();
            try {
                PassReports(1);
            } catch (const ScanStopped&) {
                sideStopped = true;
            }
        });
        try {
            relay.awaitSide();
        } catch (const ScanStopped&) {
            awaitStopped = true;
        }
        stopHeard.set_value();
    }
    EXPECT_TRUE(awaitStopped);
    EXPECT_TRUE(sideStopped);
}

TEST(ScanRelayTest, WithoutAWatchTheSideRunsUnwatchedAndTheWaitEndsWithIt) {
    ASSERT_FALSE(scanWatched());
    bool sideWatched = true;
    ScanRelay relay;
    std::jthread side([&] {
        const ScanRelay::Side reporting(relay);
        sideWatched = scanWatched();
        PassReports(2);
    });
    relay.awaitSide();
    side.join();
    EXPECT_FALSE(sideWatched);
    EXPECT_FALSE(scanWatched());
}

class PackRelayTest : public DbeTest {
  protected:
    static constexpr int kRecords = 5000;
    // The numbered table with records 10 and 4000 deleted and an order on NAME, opened exclusively; on two
    // threads the pack moves the records beside the order's build.
    void SetUp() override {
        DbeTest::SetUp();
        numberedTable(dir.file("p.dbf"), "P", kRecords, {10, 4000});
        dbCloseAll();
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("p.dbf"), "P", false));
        ordCreate(dir.file("pname.ntx"), "PNAME", "NAME");
    }
    // Every file of the test's folder with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            all[e.path().filename().string()] = zytest::readBytes(e.path().string());
        return all;
    }
    const Workers workers{2};
};

TEST_F(PackRelayTest, AWatchedPackOnTwoThreadsHearsTheMovedRecordsOnTheCallingThread) {
    std::uint64_t heard = 0;
    bool elsewhere = false;
    const auto self = std::this_thread::get_id();
    {
        const ScanWatch watch([&](std::uint32_t passed) {
            heard += passed;
            elsewhere = elsewhere || std::this_thread::get_id() != self;
            return true;
        });
        dbPack();
    }
    EXPECT_EQ(lastRec(), std::uint32_t(kRecords - 2));
    // The order's build over the records and the move of them, each in whole reports.
    EXPECT_EQ(heard, 2u * (kRecords / kEvery) * kEvery);
    EXPECT_FALSE(elsewhere) << "the watch is asked on its own thread only";
}

TEST_F(PackRelayTest, AWatchThatStopsAPackOnTwoThreadsLeavesEveryFileAsItWas) {
    dbCommit();
    const auto before = files();
    bool stopped = false;
    {
        const ScanWatch watch([](std::uint32_t) { return false; });
        try {
            dbPack();
        } catch (const ScanStopped&) {
            stopped = true;
        }
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(files(), before) << "no file of the pack is left and every file has its bytes";
    EXPECT_EQ(lastRec(), std::uint32_t(kRecords));
}

}  // namespace
