// Memo blocks of a shared table beside another program that writes memos of its own records as other xBase
// runtimes do: under its record lock and the memo file's header lock (byte 0), with the header's next free
// block read under it. No block is given to two records, and every memo holds its writer's text. DBT and FPT.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "support/child_process.h"
#include "tests/platform/dbe/dbe_test_support.h"
#include "tests/platform/dbe/other_runtime.h"

namespace {

using namespace xpp;
using othertest::Layout;

constexpr std::uint32_t kRecords = 12;
constexpr std::uint32_t kOthersLast = 6;  // records 1..6 are the other program's, 7..12 ours
constexpr int kOtherRounds = 6;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string padded(std::string text, std::size_t length, char fill) {
    text.resize(std::max(length, text.size()), fill);
    return text;
}

// What the other program writes into the memo of its record `recno` in round `round`: a little longer each
// round, so that it never fits into the blocks of the round before.
std::string othersText(std::uint32_t recno, int round) {
    return padded("other " + std::to_string(recno) + " round " + std::to_string(round) + " ",
                  std::size_t(round) * 512 + 100, 'o');
}

std::string oursText(std::uint32_t recno, int round) {
    return padded("ours " + std::to_string(recno) + " round " + std::to_string(round) + " ",
                  std::size_t(round % 6 + 1) * 512 + 50, 'u');
}

// The other program: rewrites the memos of records 1..6 for some rounds, each under its record lock and the
// memo file's header lock; after each value it waits (a while at most) until someone else gave out blocks.
ZY_CHILD_SCENARIO(OtherRuntimeRewritesMemos) {
    const int table = othertest::openShared(env("OT_TABLE"));
    othertest::MemoWriter memo{othertest::openShared(env("OT_MEMO")), env("OT_FPT") == "1"};
    if (table < 0 || memo.fd < 0) return 2;
    const Layout layout = othertest::layoutNamed(env("OT_LAYOUT"));
    const std::size_t fieldOffset = std::stoul(env("OT_FIELD"));
    const othertest::TableShape shape = othertest::shapeOf(table);
    std::ofstream(env("OT_STARTED")).put('1');
    for (int round = 1; round <= kOtherRounds; ++round) {
        for (std::uint32_t recno = 1; recno <= kOthersLast; ++recno) {
            othertest::ByteLock lock(table, othertest::recordLockOffset(layout, shape, recno));
            if (!lock.held()) return 3;
            const std::uint32_t block = memo.write(othersText(recno, round));
            if (!block) return 4;
            char ref[10];
            othertest::putMemoRef(ref, block);
            const std::uint64_t at =
                shape.headerLength + std::uint64_t(recno - 1) * shape.recordLength + fieldOffset;
            if (::pwrite(table, ref, 10, off_t(at)) != 10) return 5;
            const std::uint32_t mine = memo.nextFree();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (memo.nextFree() == mine && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    std::ofstream(env("OT_DONE")).put('1');
    return 0;
}

struct MemoCase {
    const char* name;
    const char* createEngine;  // the table is made by this engine ...
    const char* openEngine;    // ... and opened shared by this one
    Layout layout;
    bool fpt;
};

void PrintTo(const MemoCase& c, std::ostream* os) {
    *os << c.name;
}

class SharedMemoBlocks : public dbetest::DbeTest, public ::testing::WithParamInterface<MemoCase> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        dbeLoad("CDXDBE", true);
        dbeLoad("FOXDBE", true);
        dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
        dbeBuild("FOXCDX", "FOXDBE", "CDXDBE");
        table = dir.file("memos.dbf");
        memo = dir.file(GetParam().fpt ? "memos.fpt" : "memos.dbt");
        dbCreate(table, dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("NOTE", "M", 10)}),
                 GetParam().createEngine);
        ASSERT_TRUE(dbUseArea(true, GetParam().createEngine, table, "T", false));
        for (std::uint32_t i = 1; i <= kRecords; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value("rec " + std::to_string(i)));
        }
        dbCloseArea();
    }

    std::vector<std::string> childEnv() const {
        return {"OT_TABLE=" + table,
                "OT_MEMO=" + memo,
                std::string("OT_LAYOUT=") + othertest::layoutName(GetParam().layout),
                std::string("OT_FPT=") + (GetParam().fpt ? "1" : "0"),
                "OT_FIELD=11",
                "OT_STARTED=" + dir.file("other.started"),
                "OT_DONE=" + dir.file("other.done")};
    }

    std::string table, memo;
};

TEST_P(SharedMemoBlocks, NoBlockGoesToTwoRecordsWhileAnotherProgramWritesMemos) {
    zytest::Child other = zytest::startChild("OtherRuntimeRewritesMemos", dir.path().string(), childEnv());
    ASSERT_TRUE(zytest::waitForFile(dir.file("other.started")));
    ASSERT_TRUE(dbUseArea(true, GetParam().openEngine, table, "T", true));
    std::map<std::uint32_t, std::string> expected;
    // Our records, round after round, while the other program writes (and a few rounds at least).
    for (int round = 1; round <= 400 && (round <= 3 || !std::filesystem::exists(dir.file("other.done")));
         ++round) {
        for (std::uint32_t recno = kOthersLast + 1; recno <= kRecords; ++recno) {
            dbGoto(recno);
            ASSERT_TRUE(dbRLock(recno));
            fieldPut(2, Value(oursText(recno, round)));
            dbRUnlock(recno);
            expected[recno] = oursText(recno, round);
        }
    }
    dbCloseArea();
    ASSERT_EQ(other.wait(), 0);
    for (std::uint32_t recno = 1; recno <= kOthersLast; ++recno)
        expected[recno] = othersText(recno, kOtherRounds);

    // Read back record by record, memo by memo.
    const std::vector<unsigned char> bytes = zytest::readByteVector(table);
    const std::uint32_t header = bytes[8] | std::uint32_t(bytes[9]) << 8;
    const std::uint32_t length = bytes[10] | std::uint32_t(bytes[11]) << 8;
    ASSERT_EQ(bytes.size(), header + kRecords * length + 1);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> extents;  // first block, blocks
    for (std::uint32_t recno = 1; recno <= kRecords; ++recno) {
        SCOPED_TRACE("record " + std::to_string(recno));
        const char* rec = reinterpret_cast<const char*>(bytes.data()) + header + (recno - 1) * length;
        const std::uint32_t block = othertest::memoRef(rec + 11);
        const othertest::StoredMemo m = othertest::readMemo(memo, GetParam().fpt, block);
        EXPECT_EQ(m.text.substr(0, 24), expected[recno].substr(0, 24));
        EXPECT_EQ(m.text, expected[recno]);
        extents.emplace_back(block, m.blocks);
    }
    for (std::size_t i = 0; i < extents.size(); ++i)
        for (std::size_t j = i + 1; j < extents.size(); ++j) {
            const auto [a, na] = extents[i];
            const auto [b, nb] = extents[j];
            EXPECT_TRUE(a + na <= b || b + nb <= a)
                << "records " << i + 1 << " and " << j + 1 << " share blocks (" << a << "+" << na << ", " << b
                << "+" << nb << ")";
        }
}

// The other program holds the memo file's header lock (byte 0) until the test lets go.
ZY_CHILD_SCENARIO(OtherRuntimeHoldsMemoHeader) {
    const int memo = othertest::openShared(env("OT_MEMO"));
    if (memo < 0) return 2;
    othertest::ByteLock lock(memo, 0);
    if (!lock.held()) return 3;
    zytest::childHolds();
    return zytest::childMayLetGo() ? 0 : 4;
}

TEST_P(SharedMemoBlocks, AMemoWriteWaitsForTheOtherProgramsMemoLockAndIsRefusedWithoutWriting) {
    const auto tableBefore = zytest::readByteVector(table), memoBefore = zytest::readByteVector(memo);
    zytest::ChildHolding other("OtherRuntimeHoldsMemoHeader", dir.path().string(), childEnv());
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(dbUseArea(true, GetParam().openEngine, table, "T", true));
    dbGoto(kRecords);
    ASSERT_TRUE(dbRLock(kRecords));
    ErrorRef err = zytest::raisedError([] {
        fieldPut(2, Value("a memo value"));
        dbRUnlock(kRecords);
    });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_WRITE);
    EXPECT_EQ(err->description, "Error while writing to a file (memo file is locked)");
    EXPECT_EQ(err->osCode, 33);
    dbCloseArea();
    EXPECT_EQ(other.release(), 0);
    EXPECT_EQ(zytest::readByteVector(table), tableBefore);
    EXPECT_EQ(zytest::readByteVector(memo), memoBefore);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SharedMemoBlocks,
                         ::testing::Values(MemoCase{"DbfntxDbt", "DBFNTX", "DBFNTX", Layout::Clipper, false},
                                           MemoCase{"DbfcdxFpt", "FOXDBE", "DBFCDX", Layout::FoxOld, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
