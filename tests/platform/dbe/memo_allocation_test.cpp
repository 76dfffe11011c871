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
#include "support/file_size_limit.h"
#include "support/other_runtime.h"
#include "support/padded.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace {

using namespace xpp;
using othertest::Layout;
using zytest::padded;

constexpr std::uint32_t kRecords = 60;
constexpr std::uint32_t kOthersLast = 30;  // records 1..30 are the other program's, 31..60 ours
constexpr int kOurRounds = 4;

// Ours are longer than the value before, but every sixth round, which fits into the blocks it had.
std::string oursText(std::uint32_t recno, int round) {
    return padded("ours " + std::to_string(recno) + " round " + std::to_string(round) + " ",
                  std::size_t(round % 6 + 1) * 512 + 50, 'u');
}

ZY_CHILD_SCENARIO(OtherRuntimeRewritesMemos) {
    return othertest::rewriteMemosAsOtherRuntime();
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
                "OT_FIRST=1",
                "OT_LAST=" + std::to_string(kOthersLast),
                "OT_STARTED=" + dir.file("other.started"),
                "OT_STOP=" + dir.file("other.stop"),
                "OT_DONE=" + dir.file("other.done")};
    }

    std::string table, memo;
};

TEST_P(SharedMemoBlocks, NoBlockGoesToTwoRecordsWhileAnotherProgramWritesMemos) {
    othertest::OtherProgram other{
        zytest::startChild("OtherRuntimeRewritesMemos", dir.path().string(), childEnv()),
        dir.file("other.stop")};
    ASSERT_TRUE(zytest::waitForFile(dir.file("other.started")));
    ASSERT_TRUE(dbUseArea(true, GetParam().openEngine, table, "T", true));
    std::map<std::uint32_t, std::string> expected;
    // Our records, round after round, while the other program writes its own.
    for (int round = 1; round <= kOurRounds; ++round) {
        for (std::uint32_t recno = kOthersLast + 1; recno <= kRecords; ++recno) {
            dbGoto(recno);
            ASSERT_TRUE(dbRLock(recno));
            fieldPut(2, Value(oursText(recno, round)));
            dbRUnlock(recno);
            expected[recno] = oursText(recno, round);
            // What we wrote stays ours: nobody writes into the blocks of our values.
            int damaged = 0;
            for (const auto& [r, text] : expected) {
                dbGoto(r);
                if (fieldGet(2).str() != text) ++damaged;
            }
            EXPECT_EQ(damaged, 0) << "after writing record " << recno << " in round " << round;
        }
    }
    dbCloseArea();
    ASSERT_EQ(other.finish(), 0);
    const std::vector<int> rounds = othertest::lastRounds(dir.file("other.done"));
    ASSERT_EQ(rounds.size(), std::size_t(kOthersLast));
    for (std::uint32_t recno = 1; recno <= kOthersLast; ++recno)
        expected[recno] = othertest::memoText(recno, rounds[recno - 1]);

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
    const char* path = std::getenv("OT_MEMO");
    const int memo = path ? othertest::openShared(path) : -1;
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

// The other program writes one memo value for its record 1 and ends.
ZY_CHILD_SCENARIO(OtherRuntimeWritesOneMemo) {
    const int table = othertest::openShared(std::getenv("OT_TABLE"));
    othertest::MemoWriter memo{othertest::openShared(std::getenv("OT_MEMO")),
                               std::string(std::getenv("OT_FPT")) == "1"};
    if (table < 0 || memo.fd < 0) return 2;
    const othertest::TableShape shape = othertest::shapeOf(table);
    othertest::ByteLock lock(
        table, othertest::recordLockOffset(othertest::layoutNamed(std::getenv("OT_LAYOUT")), shape, 1));
    if (!lock.held()) return 3;
    const std::uint32_t block = memo.write(othertest::memoText(1, 1));
    if (!block) return 4;
    char ref[10];
    othertest::putMemoRef(ref, block);
    return ::pwrite(table, ref, 10, off_t(shape.headerLength + 11)) == 10 ? 0 : 5;
}

// Our open learned the memo file's size and header when it wrote a value; the other program then gave out
// blocks past them. A value of ours the disk refuses puts back what the file held before it, the other
// program's blocks and header included: what our open knew earlier is not where the file is cut back to.
TEST_P(SharedMemoBlocks, AValueTheDiskRefusesAfterTheOtherProgramGrewTheFileKeepsTheOtherProgramsBlocks) {
    ASSERT_TRUE(dbUseArea(true, GetParam().openEngine, table, "T", true));
    dbGoto(kRecords);
    ASSERT_TRUE(dbRLock(kRecords));
    fieldPut(2, Value("ours before"));
    dbCommit();
    ASSERT_EQ(zytest::startChild("OtherRuntimeWritesOneMemo", dir.path().string(), childEnv()).wait(), 0);
    const auto tableBefore = zytest::readByteVector(table), memoBefore = zytest::readByteVector(memo);
    ASSERT_GT(memoBefore.size(), 1024u);
    {
        zytest::FileSizeLimit full(memoBefore.size() + 1024);
        ErrorRef err = zytest::raisedError([&] {
            fieldPut(2, Value(std::string(memoBefore.size() + 4096, 'x')));
            dbCommit();
        });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, XPP_ERR_WRITE);
        EXPECT_EQ(zytest::readByteVector(memo), memoBefore);
        EXPECT_EQ(zytest::readByteVector(table), tableBefore);
    }
    // Our value is as the file holds it, and a longer one goes to blocks of its own, after the other
    // program's.
    EXPECT_EQ(fieldGet(2).str(), "ours before");
    const std::string after(1500, 'a');
    fieldPut(2, Value(after));
    dbCommit();
    dbRUnlock(kRecords);
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, GetParam().openEngine, table, "T", true));
    dbGoto(1);
    EXPECT_EQ(fieldGet(2).str(), othertest::memoText(1, 1));
    dbGoto(kRecords);
    EXPECT_EQ(fieldGet(2).str(), after);
    dbCloseArea();
}

INSTANTIATE_TEST_SUITE_P(Layouts, SharedMemoBlocks,
                         ::testing::Values(MemoCase{"DbfntxDbt", "DBFNTX", "DBFNTX", Layout::Clipper, false},
                                           MemoCase{"DbfcdxFpt", "FOXDBE", "DBFCDX", Layout::FoxOld, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
