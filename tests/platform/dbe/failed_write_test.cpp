// A write the disk refuses partway (a full disk: the file-size limit of the process) while a table and its
// orders change: the table, its memo file and every order file stay whole and alike, record by record and key
// by key, the refusal reaches the handler as a write error of the file that refused, which may be retried,
// and the area goes on after a break.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>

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
        if (engine() == "FOXCDX") dbeBuild("FOXCDX", "FOXDBE", "CDXDBE");
    }
    std::string engine() const { return GetParam(); }
    std::string table() const { return dir.file("T.DBF"); }
    std::string memo() const { return dir.file(engine() == "FOXCDX" ? "T.FPT" : "T.DBT"); }
    std::string bag() const { return dir.file(engine() == "DBFNTX" ? "BYNAME.NTX" : "BYNAME.CDX"); }

    // T.DBF: NAME C 10, CODE N 5, when `noteWidth` is not 0 NOTE C `noteWidth`, with `memoField` MEMO M;
    // `count` records A00001...; order BYNAME on NAME (with `forText`, for those); left open.
    void makeTable(int count, int noteWidth, bool memoField = false, const std::string& forText = {}) {
        Value rows = dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("CODE", "N", 5)});
        if (noteWidth > 0) rows.arr()->push_back(dbetest::row("NOTE", "C", noteWidth));
        if (memoField) rows.arr()->push_back(dbetest::row("MEMO", "M", 10));
        dbCreate(table(), rows, engine());
        ASSERT_TRUE(dbUseArea(false, engine(), table(), "T", false, false));
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut("NAME", Value(keyName('A', i)));
            fieldPut("CODE", Value(i));
            if (memoField) fieldPut("MEMO", Value("note " + std::to_string(i)));
        }
        if (!forText.empty()) ordCondSet(forText);
        ordCreate(bag(), "BYNAME", "NAME");
        ordSetFocus(0);
        dbCommit();
    }

    // The bytes of every file of the table.
    std::vector<std::string> files(bool memoFile) const {
        std::vector<std::string> bytes{zytest::readBytes(table()), zytest::readBytes(bag())};
        if (memoFile) bytes.push_back(zytest::readBytes(memo()));
        return bytes;
    }

    // Reopened: the order holds one key per record (with `forNotDeleted`, per record not deleted), in
    // order, and a seek for each such record's name finds it.
    void expectTableAndOrderAlike(bool forNotDeleted = false) {
        dbCloseAll();
        ASSERT_TRUE(dbUseArea(false, engine(), table(), "T", false, false));
        ordListAdd(bag());
        const std::uint32_t count = lastRec();
        std::vector<std::pair<std::string, std::uint32_t>> held;
        for (std::uint32_t r = 1; r <= count; ++r) {
            dbGoto(r);
            if (!forNotDeleted || !deleted()) held.emplace_back(fieldGet("NAME").str(), r);
        }
        ordSetFocus("BYNAME");
        EXPECT_EQ(ordKeyCount(), held.size());
        std::uint32_t seen = 0;
        std::string previous;
        for (dbGoTop(); !eof(); dbSkip(1)) {
            const std::string name = fieldGet("NAME").str();
            EXPECT_LE(previous, name);
            previous = name;
            ++seen;
        }
        EXPECT_EQ(seen, held.size());
        for (const auto& [name, r] : held) {
            EXPECT_TRUE(dbSeek(Value(name))) << "record " << r;
            EXPECT_EQ(recNo(), r) << name;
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

// The refusal reaches the handler as a write error of the order file, which may be retried. A break leaves
// every file as before that record's write and the area on the record as the table holds it, free to move
// and write again; Retry, once there is room again, writes the whole record.
TEST_P(FailedWriteTest, ARefusedWriteIsAWriteErrorThatABreakLeavesAndARetryWritesWhole) {
    const int count = 400;
    makeTable(count, 0);
    std::optional<zytest::FileSizeLimit> full;
    full.emplace(std::max(std::filesystem::file_size(table()), std::filesystem::file_size(bag())));
    int failedAt = 0;
    std::vector<std::string> before;
    {
        zytest::CountedBreaks handler;
        for (int r = 1; r <= count && failedAt == 0; ++r) {
            before = files(false);
            const auto e = raisedError([&] {
                dbGoto(std::uint32_t(r));
                fieldPut("NAME", Value(keyName('Z', count - r)));
                dbCommit();
            });
            if (!e) continue;
            failedAt = r;
            EXPECT_EQ(e->genCode, XPP_ERR_WRITE);
            EXPECT_EQ(e->fileName, bag());
            EXPECT_NE(e->osCode, 0);
            EXPECT_TRUE(e->canRetry);
            EXPECT_FALSE(e->canDefault);
        }
        ASSERT_GT(failedAt, 0);
        EXPECT_EQ(handler.errors, 1);
        EXPECT_EQ(files(false), before);
        // The area stands on the record as the table holds it; moving and committing raise nothing more.
        EXPECT_EQ(recNo(), std::uint32_t(failedAt));
        EXPECT_EQ(fieldGet("NAME").str(), keyName('A', failedAt) + "    ");
        EXPECT_FALSE(raisedError([] {
            dbSkip(1);
            dbGoto(1);
            dbCommit();
        }));
        EXPECT_EQ(handler.errors, 1);
        EXPECT_EQ(files(false), before);
    }
    // Retry: the handler makes room (the limit goes) and answers Retry.
    int asked = 0;
    const Value previous = errorBlock(makeBlock([&](std::span<const Value>) -> Value {
        ++asked;
        full.reset();
        return Value(true);
    }));
    const auto e = raisedError([&] {
        dbGoto(std::uint32_t(failedAt));
        fieldPut("NAME", Value(keyName('Z', count - failedAt)));
        dbCommit();
    });
    errorBlock(previous);
    EXPECT_FALSE(e);
    EXPECT_EQ(asked, 1);
    expectTableAndOrderAlike();
    ordSetFocus("BYNAME");
    EXPECT_TRUE(dbSeek(Value(keyName('Z', count - failedAt))));
    EXPECT_EQ(recNo(), std::uint32_t(failedAt));
}

// Restoring deleted records into an order that holds only records not deleted, until a file cannot take the
// write (the order file that must grow; the table when the order file is the smaller): table and order alike,
// and the record refused is still deleted.
TEST_P(FailedWriteTest, ARecallRefusedPartwayLeavesTableAndOrderAlike) {
    const int count = 400;
    makeTable(count, 0, false, "!DELETED()");
    for (int r = 1; r <= count; r += 2) {
        dbGoto(std::uint32_t(r));
        dbDelete();
    }
    dbCommit();
    int failedAt = 0;
    {
        zytest::FileSizeLimit full(std::filesystem::file_size(bag()));
        zytest::CountedBreaks handler;
        for (int r = 1; r <= count && failedAt == 0; r += 2) {
            const auto before = files(false);
            const auto e = raisedError([&] {
                dbGoto(std::uint32_t(r));
                dbRecall();
                dbCommit();
            });
            if (!e) continue;
            failedAt = r;
            EXPECT_TRUE(e->fileName == bag() || e->fileName == table()) << e->fileName;
            EXPECT_EQ(files(false), before);
            EXPECT_TRUE(deleted());
        }
        EXPECT_FALSE(raisedError([] { dbCloseAll(); }));
    }
    ASSERT_GT(failedAt, 0);
    expectTableAndOrderAlike(true);
}

// A shared table: records appended (each written at its append, its keys at its commit) until a file cannot
// take one: the table takes that record back, and table and order stay alike.
TEST_P(FailedWriteTest, ASharedAppendRefusedPartwayIsTakenBack) {
    const int count = 400;
    makeTable(count, 0);
    dbCloseAll();
    ASSERT_TRUE(dbUseArea(false, engine(), table(), "T", true, false));
    ordListAdd(bag());
    int failedAt = 0;
    {
        zytest::FileSizeLimit full(
            std::max(std::filesystem::file_size(table()), std::filesystem::file_size(bag())));
        zytest::CountedBreaks handler;
        for (int r = 1; r <= count && failedAt == 0; ++r) {
            const auto before = files(false);
            const auto e = raisedError([&] {
                ASSERT_TRUE(dbAppend());
                fieldPut("NAME", Value(keyName('B', r)));
                dbCommit();
                dbUnlock();
            });
            if (!e) continue;
            failedAt = r;
            EXPECT_EQ(e->genCode, XPP_ERR_WRITE);
            // NTX: the order file refuses the record's keys (the table is the smaller file); CDX: the table
            // refuses the append itself.
            EXPECT_EQ(e->fileName, engine() == "DBFNTX" ? bag() : table());
            EXPECT_EQ(lastRec(), std::uint32_t(count + r - 1));
            EXPECT_EQ(files(false), before);
        }
        EXPECT_FALSE(raisedError([] { dbCloseAll(); }));
    }
    ASSERT_GT(failedAt, 0);
    expectTableAndOrderAlike();
}

// Records appended to an exclusive table without orders wait in memory and are written together; when the
// disk refuses them the table keeps what it had, and neither the next commit nor the close tries them again.
TEST_P(FailedWriteTest, GatheredAppendsTheTableCannotTakeAreDroppedOnce) {
    dbCreate(table(), dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("NOTE", "C", 200)}),
             engine());
    ASSERT_TRUE(dbUseArea(false, engine(), table(), "T", false, false));
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(dbAppend());
        fieldPut("NAME", Value(keyName('A', i)));
    }
    dbCommit();
    const std::string before = zytest::readBytes(table());
    {
        zytest::FileSizeLimit full(before.size() + 300);
        zytest::CountedBreaks handler;
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut("NAME", Value(keyName('B', i)));
        }
        const auto e = raisedError([] { dbCommit(); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, XPP_ERR_WRITE);
        EXPECT_EQ(e->fileName, table());
        EXPECT_EQ(lastRec(), 20u);
        EXPECT_TRUE(eof());
        EXPECT_FALSE(raisedError([] { dbCommit(); }));
        EXPECT_FALSE(raisedError([] { dbCloseAll(); }));
        EXPECT_EQ(handler.errors, 1);
    }
    EXPECT_EQ(zytest::readBytes(table()), before);
}

using MemoFailedWriteTest = FailedWriteTest;

// A memo value that the memo file cannot grow for, written with a new key for its record: the table, the
// memo file and the order keep their bytes, and the area shows the record as the table holds it.
TEST_P(MemoFailedWriteTest, AMemoValueTheMemoFileCannotGrowForLeavesEveryFileAsItWas) {
    makeTable(50, 0, true);
    const auto limit = std::max({std::filesystem::file_size(table()), std::filesystem::file_size(bag()),
                                 std::filesystem::file_size(memo())}) +
                       8192;
    const auto before = files(true);
    {
        zytest::FileSizeLimit full(limit);
        zytest::CountedBreaks handler;
        const auto e = raisedError([&] {
            dbGoto(7);
            fieldPut("NAME", Value(keyName('Z', 1)));
            fieldPut("MEMO", Value(std::string(std::size_t(limit), 'x')));
            dbCommit();
        });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, XPP_ERR_WRITE);
        EXPECT_EQ(e->fileName, memo());
        EXPECT_EQ(files(true), before);
        EXPECT_EQ(fieldGet("NAME").str(), keyName('A', 7) + "    ");
        EXPECT_EQ(fieldGet("MEMO").str(), "note 7");
        EXPECT_FALSE(raisedError([] { dbCloseAll(); }));
        EXPECT_EQ(handler.errors, 1);
    }
    EXPECT_EQ(files(true), before);
    expectTableAndOrderAlike();
    for (std::uint32_t r = 1; r <= 50; ++r) {
        dbGoto(r);
        EXPECT_EQ(fieldGet("MEMO").str(), "note " + std::to_string(r));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MemoFailedWriteTest, ::testing::Values("DBFNTX", "FOXCDX"));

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
