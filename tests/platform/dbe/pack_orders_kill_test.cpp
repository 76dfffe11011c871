// Pack and zap replace the table and its orders as one change: a process killed at any moment leaves, after
// the next open, a table whose every order holds exactly the keys of its records.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/cdx_bag.h"
#include "platform/dbe/cdx_tree.h"
#include "platform/dbe/dbf_table.h"
#include "platform/dbe/ntx_file.h"
#include "platform/dbe/order_functions.h"
#include "support/child_process.h"
#include "tests/platform/dbe/dbe_test_support.h"
#include "tests/platform/dbe/stored_entries.h"

namespace xpp {
namespace {

namespace fs = std::filesystem;

using dbetest::KeyEntry;

// The two orders every table here has: by NAME, and by CODE+NAME.
constexpr int kOrders = 2;
constexpr int kRecords = 3000;

struct Kind {
    const char* engine;
    bool cdx;
};

class PackOrdersKill : public dbetest::DbeTest, public ::testing::WithParamInterface<Kind> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        dbeLoad("CDXDBE", true);
        dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
        fs::create_directory(dir.file("src"));
        fs::create_directory(dir.file("work"));
        makeSource();
    }

    std::string src(const std::string& name) const { return dir.file("src/" + name); }
    std::string work(const std::string& name) const { return dir.file("work/" + name); }
    std::vector<std::string> orderFiles() const {
        if (GetParam().cdx) return {"t.cdx"};
        return {"byname.ntx", "bycode.ntx"};
    }

    // A table of kRecords records, every third one deleted, with its two orders.
    void makeSource() {
        const std::string table = src("t.dbf");
        dbCreate(table, dbetest::structure({dbetest::row("NAME", "C", 8), dbetest::row("CODE", "C", 6)}),
                 GetParam().engine);
        ASSERT_TRUE(dbUseArea(true, GetParam().engine, table, "T", false));
        std::mt19937 rng(7);
        for (int i = 1; i <= kRecords; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value("N" + std::to_string(rng() % 100000)));
            fieldPut(2, Value("C" + std::to_string(rng() % 50)));
            if (i % 3 == 0) dbDelete();
        }
        if (GetParam().cdx) {
            ordCreate("", "BYNAME", "NAME");
            ordCreate("", "BYCODE", "CODE+NAME");
        } else {
            ordCreate(src("byname.ntx"), "", "NAME");
            ordCreate(src("bycode.ntx"), "", "CODE+NAME");
        }
        dbCloseArea();
    }

    // The work folder holds a fresh copy of the source files and nothing else.
    void freshCopy() {
        for (const auto& e : fs::directory_iterator(dir.file("work"))) fs::remove(e.path());
        for (const auto& e : fs::directory_iterator(dir.file("src")))
            fs::copy_file(e.path(), dir.file("work") / e.path().filename());
    }

    bool openWork() {
        if (!dbUseArea(true, GetParam().engine, work("t.dbf"), "T", false)) return false;
        if (!GetParam().cdx)
            for (const auto& f : orderFiles()) ordListAdd(work(f));
        return true;
    }

    // Runs the pack or zap in a child process; kills it after `delay` unless negative. Answers whether the
    // kill met the child still running. With `crashStep` the child ends itself after that step.
    bool runChild(bool zap, std::chrono::microseconds delay, int crashStep = 0) {
        pid_t child = fork();
        if (child == 0) {
            if (workers_) setBuildWorkers(workers_);
            DbfTable::setPackCrashPointForTesting(crashStep);
            try {
                if (openWork()) zap ? dbZap() : dbPack();
                dbCloseAll();
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        if (child < 0) {
            // kill(-1) would reach every process this one may signal.
            ADD_FAILURE() << "no child process: " << std::strerror(errno);
            return false;
        }
        if (delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        // The exit code, or 128 + the signal that ended it.
        const int code = zytest::Child{child}.wait();
        if (code == -1) {
            ADD_FAILURE() << "the pack or zap did not end in time";
            return false;
        }
        const bool signalled = code > 128;
        if (!signalled) {
            EXPECT_EQ(code, 0) << "the pack or zap failed";
        }
        return signalled;
    }

    // The entries each order file holds, in the stored sequence.
    std::vector<std::vector<KeyEntry>> storedEntries() {
        std::vector<std::vector<KeyEntry>> out;
        if (GetParam().cdx) return dbetest::storedCdxEntries(work("t.cdx"), {"BYNAME", "BYCODE"});
        for (const auto& f : orderFiles()) out.push_back(dbetest::storedNtxEntries(work(f)));
        return out;
    }

    // Opens the table (which completes or discards what the killed process left), then checks that every
    // order holds exactly one entry per record, its key the key expression of that record, in key order.
    // Answers the record count.
    std::uint32_t checkConsistent() {
        EXPECT_TRUE(openWork());
        const std::uint32_t count = lastRec();
        std::vector<std::vector<KeyEntry>> expected(kOrders);
        for (std::uint32_t r = 1; r <= count; ++r) {
            dbGoto(r);
            const std::string name = fieldGet(1).str(), code = fieldGet(2).str();
            expected[0].push_back({name, r});
            expected[1].push_back({code + name, r});
        }
        dbCloseArea();
        for (auto& e : expected) std::sort(e.begin(), e.end());
        const auto stored = storedEntries();
        EXPECT_EQ(stored.size(), std::size_t(kOrders));
        for (std::size_t i = 0; i < stored.size(); ++i) {
            SCOPED_TRACE("order " + std::to_string(i + 1));
            EXPECT_EQ(stored[i].size(), count) << "key count against record count";
            EXPECT_TRUE(stored[i] == expected[i]) << "keys, their order or their records differ";
        }
        for (const auto& e : fs::directory_iterator(dir.file("work"))) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find('~'), std::string::npos) << name << " left behind";
        }
        return count;
    }

    void killAtRandomMoments(bool zap) {
        // The operation's duration, from the fork to the child's end: the shortest of three runs.
        std::chrono::microseconds took = std::chrono::hours(1);
        std::uint32_t done = 0;
        for (int i = 0; i < 3; ++i) {
            freshCopy();
            const auto start = std::chrono::steady_clock::now();
            ASSERT_FALSE(runChild(zap, std::chrono::microseconds(-1)));
            took = std::min(took, std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - start));
            done = checkConsistent();
        }
        const std::uint32_t before = kRecords;
        std::mt19937 rng(zap ? 11 : 13);
        std::uniform_int_distribution<long> moment(0, took.count());
        int killed = 0, oldState = 0, newState = 0;
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE("kill " + std::to_string(i));
            freshCopy();
            const std::chrono::microseconds at(moment(rng));
            if (runChild(zap, at)) ++killed;
            const std::uint32_t count = checkConsistent();
            EXPECT_TRUE(count == before || count == done) << count << " records";
            (count == before ? oldState : newState) += 1;
        }
        std::cout << "[          ] " << (zap ? "zap" : "pack") << " of " << took.count() << " us: " << killed
                  << " of 20 kills met it running; " << oldState << " old, " << newState
                  << " new after reopen\n";
        EXPECT_GT(killed, 0) << "no kill met the operation running";
    }

    // Build threads of the child (0: the machine's cores): with several, pack writes the table's journal
    // beside the orders' keys and puts the journals in place side by side.
    int workers_ = 0;
};

TEST_P(PackOrdersKill, PackOrZapEndedAfterEachStepIsFinishedOrDiscardedByTheNextOpen) {
    // Step 1: journals written, not committed (old state); 2: committed; 3: orders replaced; 4: memo
    // replaced.
    for (const bool zap : {false, true}) {
        for (int step = 1; step <= 4; ++step) {
            SCOPED_TRACE((zap ? "zap, step " : "pack, step ") + std::to_string(step));
            freshCopy();
            runChild(zap, std::chrono::microseconds(-1), step);
            const bool journalled = fs::exists(work(step == 1 ? "t.dbf.pk~" : "t.dbf.pkok~"));
            EXPECT_TRUE(journalled) << "the child stopped inside the change";
            const std::uint32_t expected = step == 1 ? kRecords : zap ? 0 : kRecords - kRecords / 3;
            EXPECT_EQ(checkConsistent(), expected);
        }
    }
}

TEST_P(PackOrdersKill, PackOrZapOnFourThreadsEndedAfterEachStepIsFinishedOrDiscardedByTheNextOpen) {
    workers_ = 4;
    for (const bool zap : {false, true}) {
        for (int step = 1; step <= 4; ++step) {
            SCOPED_TRACE((zap ? "zap, step " : "pack, step ") + std::to_string(step));
            freshCopy();
            runChild(zap, std::chrono::microseconds(-1), step);
            EXPECT_TRUE(fs::exists(work(step == 1 ? "t.dbf.pk~" : "t.dbf.pkok~")))
                << "the child stopped inside";
            const std::uint32_t expected = step == 1 ? kRecords : zap ? 0 : kRecords - kRecords / 3;
            EXPECT_EQ(checkConsistent(), expected);
        }
    }
}

TEST_P(PackOrdersKill, PackOnFourThreadsKilledAtAnyMomentLeavesTableAndOrdersInStep) {
    workers_ = 4;
    killAtRandomMoments(false);
}

TEST_P(PackOrdersKill, ZapOnFourThreadsKilledAtAnyMomentLeavesTableAndOrdersInStep) {
    workers_ = 4;
    killAtRandomMoments(true);
}

TEST_P(PackOrdersKill, PackKilledAtAnyMomentLeavesTableAndOrdersInStep) {
    killAtRandomMoments(false);
}

TEST_P(PackOrdersKill, ZapKilledAtAnyMomentLeavesTableAndOrdersInStep) {
    killAtRandomMoments(true);
}

INSTANTIATE_TEST_SUITE_P(Orders, PackOrdersKill,
                         ::testing::Values(Kind{"DBFNTX", false}, Kind{"DBFCDX", true}),
                         [](const auto& info) { return std::string(info.param.cdx ? "Cdx" : "Ntx"); });

}  // namespace
}  // namespace xpp
