// Tables whose memo file another program left damaged: a reference past the end of the memo file, a memo
// file cut short (FPT and DBT), a block whose length runs past the end. The table opens and reads; only the
// damaged memo raises the read error, when it is read, naming its memo file; a new value for it goes to new
// blocks and leaves the damaged bytes as they are. A header whose record length disagrees with its fields and
// the file is refused at the open.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbe_test_support.h"
#include "platform/dbe/memo_error.h"

using namespace xpp;
using namespace dbetest;

namespace {

struct DamagedMemo {
    const char* table;  // fixture stem (tests/fixtures/make_damaged_memos.py)
    const char* memoExt;
    const char* engine;
    std::uint32_t damaged;  // the record whose memo is damaged
    const char* reason;
};

class DamagedMemos : public DbeTest, public ::testing::WithParamInterface<DamagedMemo> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        table = copyFixture(dir, std::string(GetParam().table) + ".dbf");
        memo = copyFixture(dir, std::string(GetParam().table) + "." + GetParam().memoExt);
    }
    std::string table, memo;
};

TEST_P(DamagedMemos, TheTableOpensAndOnlyTheDamagedMemoFailsWhenItIsRead) {
    const DamagedMemo c = GetParam();
    const auto memoBefore = readByteVector(memo);
    ASSERT_TRUE(dbUseArea(true, c.engine, table, "T", false));
    EXPECT_EQ(lastRec(), 5u);
    for (std::uint32_t r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        dbGoto(r);
        EXPECT_EQ(fieldGet(1).str(), "R00" + std::to_string(r));
        if (r != c.damaged) {
            EXPECT_EQ(fieldGet(2).str(), "Memo of record " + std::to_string(r));
            continue;
        }
        auto err = raisedError([] { fieldGet(2); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, XPP_ERR_READ);
        EXPECT_EQ(err->fileName, memo);
        EXPECT_NE(err->description.find(c.reason), std::string::npos) << err->description;
        const auto place = damagedMemoPlace(*err);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->table, table);
        EXPECT_EQ(place->record, r);
        EXPECT_EQ(place->field, "NOTES");
    }
    dbCloseArea();
    EXPECT_EQ(readByteVector(memo), memoBefore) << "reading changed the memo file";
}

// A pack copies every memo it keeps: on the damaged one it stops, naming the record it was copying, and
// leaves the table and its memo file byte for byte as they were, with no file of its own left beside them.
TEST_P(DamagedMemos, APackStopsAtTheDamagedMemoAndLeavesBothFilesAsTheyWere) {
    const DamagedMemo c = GetParam();
    ASSERT_TRUE(dbUseArea(true, c.engine, table, "T", false));
    dbGoto(1);
    dbDelete();
    dbCommit();
    const auto tableBefore = readByteVector(table), memoBefore = readByteVector(memo);
    const auto err = raisedError([] { dbPack(); });
    ASSERT_TRUE(err);
    const auto place = damagedMemoPlace(*err);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->table, table);
    EXPECT_EQ(place->record, c.damaged);
    EXPECT_EQ(place->field, "NOTES");
    EXPECT_EQ(err->fileName, memo);
    EXPECT_EQ(lastRec(), 5u);
    dbCloseArea();
    EXPECT_EQ(readByteVector(table), tableBefore);
    EXPECT_EQ(readByteVector(memo), memoBefore);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u) << "a file of the pack was left behind";
}

TEST_P(DamagedMemos, ANewValueGoesToNewBlocksAndTheDamagedBytesStayAsTheyAre) {
    const DamagedMemo c = GetParam();
    const auto memoBefore = readByteVector(memo);
    ASSERT_TRUE(dbUseArea(true, c.engine, table, "T", false));
    dbGoto(c.damaged);
    fieldPut(2, Value("mended"));
    dbCommit();
    dbCloseArea();
    // Past the header's next free block, every byte the file held is where it was.
    const auto memoAfter = readByteVector(memo);
    ASSERT_GT(memoAfter.size(), memoBefore.size());
    EXPECT_TRUE(std::equal(memoBefore.begin() + 4, memoBefore.end(), memoAfter.begin() + 4));
    ASSERT_TRUE(dbUseArea(true, c.engine, table, "T", false));
    for (std::uint32_t r = 1; r <= 5; ++r) {
        dbGoto(r);
        EXPECT_EQ(fieldGet(2).str(), r == c.damaged ? "mended" : "Memo of record " + std::to_string(r)) << r;
    }
    dbCloseArea();
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedMemos,
    ::testing::Values(DamagedMemo{"memopast", "fpt", "FOXDBE", 3, "memo block past the end of the file"},
                      DamagedMemo{"memolong", "fpt", "FOXDBE", 3, "memo length past the end of the file"},
                      DamagedMemo{"memocut", "fpt", "FOXDBE", 5, "memo length past the end of the file"},
                      DamagedMemo{"dbtpast", "dbt", "DBFDBE", 3, "memo block past the end of the file"},
                      DamagedMemo{"dbtcut", "dbt", "DBFDBE", 5, "memo text cut off by the end of the file"}),
    [](const auto& info) { return std::string(info.param.table); });

class RecordLength : public DbeTest {};

// The header says 22 bytes a record where the fields make 15 and the file holds five records of 15: refused,
// naming both lengths. A table whose records do hold the room past the fields opens and reads as written.
TEST_F(RecordLength, AHeaderLengthTheRecordsDoNotFitIsRefusedButRoomAfterTheFieldsIsKept) {
    const std::string spoilt = copyFixture(dir, "reclen.dbf");
    copyFixture(dir, "reclen.fpt");
    const auto before = readByteVector(spoilt);
    auto err = raisedError([&] { dbUseArea(true, "FOXDBE", spoilt, "T", false); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_CORRUPT);
    EXPECT_EQ(err->fileName, spoilt);
    EXPECT_NE(err->description.find("record length 22 in the header, 15 by its fields"), std::string::npos)
        << err->description;
    EXPECT_EQ(readByteVector(spoilt), before);

    // The same records, each followed by one byte of room, with the header's length 16.
    const std::string padded = copyFixture(dir, "fpall.dbf");
    copyFixture(dir, "fpall.fpt");
    auto bytes = readByteVector(padded);
    const std::uint32_t hlen = bytes[8] | bytes[9] << 8;
    std::vector<unsigned char> out(bytes.begin(), bytes.begin() + hlen);
    out[10] = 16;
    for (int r = 0; r < 5; ++r) {
        out.insert(out.end(), bytes.begin() + hlen + 15 * r, bytes.begin() + hlen + 15 * (r + 1));
        out.push_back(' ');
    }
    out.push_back(0x1A);
    writeBytes(padded, out);
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", padded, "P", false));
    EXPECT_EQ(lastRec(), 5u);
    dbGoto(5);
    EXPECT_EQ(fieldGet(1).str(), "R005");
    EXPECT_EQ(fieldGet(2).str(), "Memo of record 5");
    dbCloseArea();
}

}  // namespace
