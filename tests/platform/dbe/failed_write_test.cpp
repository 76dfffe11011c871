// A write the disk refuses partway (a full disk: the file-size limit of the process) while a table and its
// orders change: the table and every order file stay whole and alike, record by record and key by key.
//
// The two tests of both engines are switched off: the table's record reaches the disk before the orders'
// pages (on an append of an exclusive table, after them), and nothing puts it back when an order's write
// fails, so the table and the order end apart: the record's key is missing, or the order names a record
// the table never got. A CDX order also loses the record's old key, its pages being written through one
// by one. An NTX file keeps the bytes it had before the failing write (the last test).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/dbe/order_functions.h"
#include "support/counted_breaks.h"
#include "support/file_size_limit.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using dbetest::raisedError;

std::string keyName(char first, int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%c%05d", first, n);
    return b;
}

class FailedWriteTest : public dbetest::DbeTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        if (engine() == "DBFCDX") dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
    }
    std::string engine() const { return GetParam(); }
    std::string table() const { return dir.file("T.DBF"); }
    std::string bag() const { return dir.file(engine() == "DBFCDX" ? "BYNAME.CDX" : "BYNAME.NTX"); }

    // T.DBF: NAME C 10, CODE N 5 and, when `noteWidth` is not 0, NOTE C `noteWidth`; `count` records
    // A00001...; order BYNAME on NAME; left open.
    void makeTable(int count, int noteWidth) {
        Value rows = dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("CODE", "N", 5)});
        if (noteWidth > 0) rows.arr()->push_back(dbetest::row("NOTE", "C", noteWidth));
        dbCreate(table(), rows, engine());
        ASSERT_TRUE(dbUseArea(false, engine(), table(), "T", false, false));
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut("NAME", Value(keyName('A', i)));
            fieldPut("CODE", Value(i));
        }
        ordCreate(bag(), "BYNAME", "NAME");
        ordSetFocus(0);
        dbCommit();
    }

    // Reopened: the order holds one key per record, in order, and a seek for each record's name finds it.
    void expectTableAndOrderAlike() {
        dbCloseAll();
        ASSERT_TRUE(dbUseArea(false, engine(), table(), "T", false, false));
        ordListAdd(bag());
        const std::uint32_t count = lastRec();
        std::vector<std::string> names;
        for (std::uint32_t r = 1; r <= count; ++r) {
            dbGoto(r);
            names.push_back(fieldGet("NAME").str());
        }
        ordSetFocus("BYNAME");
        EXPECT_EQ(ordKeyCount(), count);
        std::uint32_t seen = 0;
        std::string previous;
        for (dbGoTop(); !eof(); dbSkip(1)) {
            const std::string name = fieldGet("NAME").str();
            EXPECT_LE(previous, name);
            previous = name;
            ++seen;
        }
        EXPECT_EQ(seen, count);
        for (std::uint32_t r = 1; r <= count; ++r) {
            EXPECT_TRUE(dbSeek(Value(names[r - 1]))) << "record " << r;
            EXPECT_EQ(recNo(), r) << names[r - 1];
        }
    }
};

// Each record in turn gets a key that goes to the other end of the order, until the order file (larger than
// the table) must grow past the limit.
TEST_P(FailedWriteTest, AReplaceThatTheOrderFileCannotGrowForLeavesTableAndOrderAlike) {
    const int count = 400;
    makeTable(count, 0);
    const auto limit = std::max(std::filesystem::file_size(table()), std::filesystem::file_size(bag()));
    int failedAt = 0;
    {
        zytest::FileSizeLimit full(limit);
        zytest::CountedBreaks handler;
        for (int r = 1; r <= count && failedAt == 0; ++r) {
            const auto e = raisedError([&] {
                dbGoto(std::uint32_t(r));
                fieldPut("NAME", Value(keyName('Z', count - r)));
                dbCommit();
            });
            if (e) failedAt = r;
        }
        EXPECT_FALSE(raisedError([] { dbCloseAll(); }));
    }
    ASSERT_GT(failedAt, 0);
    expectTableAndOrderAlike();
}

// Records appended until the table (larger than the order file) cannot grow past the limit.
TEST_P(FailedWriteTest, AnAppendThatTheTableCannotGrowForLeavesTableAndOrderAlike) {
    const int count = 400;
    makeTable(count, 200);
    ASSERT_GT(std::filesystem::file_size(table()), std::filesystem::file_size(bag()) + 8192);
    int failedAt = 0;
    {
        zytest::FileSizeLimit full(std::filesystem::file_size(table()) + 300);
        zytest::CountedBreaks handler;
        for (int r = 1; r <= 10 && failedAt == 0; ++r) {
            const auto e = raisedError([&] {
                dbAppend();
                fieldPut("NAME", Value(keyName('B', r)));
                dbCommit();
            });
            if (e) failedAt = r;
        }
        raisedError([] { dbCloseAll(); });
    }
    ASSERT_GT(failedAt, 0);
    expectTableAndOrderAlike();
}

using NtxFailedWriteTest = FailedWriteTest;

// The write whose pages the index file cannot grow by leaves the file as it was before that write, and the
// file opens and reads whole afterwards.
TEST_P(NtxFailedWriteTest, AnIndexFileThatCannotGrowKeepsTheBytesItHadBeforeTheWrite) {
    const int count = 400;
    makeTable(count, 0);
    int failedAt = 0;
    std::string before;
    {
        zytest::FileSizeLimit full(std::filesystem::file_size(bag()));
        zytest::CountedBreaks handler;
        for (int r = 1; r <= count && failedAt == 0; ++r) {
            before = zytest::readBytes(bag());
            const auto e = raisedError([&] {
                dbGoto(std::uint32_t(r));
                fieldPut("NAME", Value(keyName('Z', count - r)));
                dbCommit();
            });
            if (e) {
                failedAt = r;
                EXPECT_EQ(e->description, "Index file write error (File too large)");
                EXPECT_EQ(e->fileName, bag());
            }
        }
        EXPECT_EQ(zytest::readBytes(bag()), before);
        raisedError([] { dbCloseAll(); });
    }
    ASSERT_GT(failedAt, 1);
    EXPECT_EQ(zytest::readBytes(bag()), before);
    ASSERT_TRUE(dbUseArea(false, engine(), table(), "T", false, false));
    ordListAdd(bag());
    ordSetFocus("BYNAME");
    EXPECT_EQ(ordKeyCount(), std::uint32_t(count));
    std::uint32_t seen = 0;
    EXPECT_FALSE(raisedError([&] {
        for (dbGoTop(); !eof(); dbSkip(1)) ++seen;
    }));
    EXPECT_EQ(seen, std::uint32_t(count));
    // The records written before the failure are found under their new keys.
    for (int r = 1; r < failedAt; ++r) {
        EXPECT_TRUE(dbSeek(Value(keyName('Z', count - r)))) << r;
        EXPECT_EQ(recNo(), std::uint32_t(r));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NtxFailedWriteTest, ::testing::Values("DBFNTX"));

INSTANTIATE_TEST_SUITE_P(Engines, FailedWriteTest, ::testing::Values("DBFNTX", "DBFCDX"));

}  // namespace
}  // namespace xpp
