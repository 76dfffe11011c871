// The bytes of tables and memo files written here, against the layouts of platform/dbe/FORMAT.md.
#include <gtest/gtest.h>

#include "dbe_test_support.h"
#include "platform/dbe/dbf_header.h"
#include "platform/value/date.h"

using namespace xpp;
using namespace dbetest;

namespace {

// Tables are created through the public functions, closed and then compared byte by byte with the
// expected layout of header, records and memo file. The worked example structure has fields of 10,
// 3, 8, 1 and 10 bytes, which with the deletion flag make a record of 33 bytes. Two tests write
// the same record into it with different engines, so their expected bytes can be compared side by
// side. Other tests cover long character fields, damaged headers and a memo format made by
// patching the files by hand.
Value workedExampleStructure() {
    return structure({row("NAME", "C", 10), row("AGE", "N", 3), row("BORN", "D", 8), row("ACTIVE", "L", 1),
                      row("NOTES", "M", 10)});
}

// Expects the new table to be open and current. It closes the area at the end, so that the bytes
// are in the file when the caller reads it.
void writeWorkedExampleRecord() {
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("SMITH"));
    fieldPut(2, Value(42));
    fieldPut(3, Value(makeDate(1982, 1, 15)));
    fieldPut(4, Value(true));
    fieldPut(5, Value("Hello"));
    dbCloseArea();
}

}  // namespace

class DbfBytes : public DbeTest {};

TEST_F(DbfBytes, ClipperLayoutMatchesTheWorkedExample) {
    dbCreate(dir.file("people.dbf"), workedExampleStructure(), "DBFNTX");
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("people.dbf"), "", false));
    writeWorkedExampleRecord();

    auto b = readByteVector(dir.file("people.dbf"));
    // The header is 32 bytes, five field descriptions of 32 and two closing bytes: 32 + 160 + 2 =
    // 194. One record of 33 bytes and the end mark follow.
    ASSERT_EQ(b.size(), 194u + 33u + 1u);
    EXPECT_EQ(b[0], 0x83);
    EXPECT_GE(b[1], 100);  // year - 1900
    // Little-endian: record count 1 in four bytes, header length 0xC2 = 194 and record length 0x21
    // = 33 in two bytes each.
    EXPECT_EQ(std::vector<unsigned char>(b.begin() + 4, b.begin() + 12),
              (std::vector<unsigned char>{1, 0, 0, 0, 0xC2, 0, 0x21, 0}));
    for (int i = 12; i < 32; ++i) EXPECT_EQ(b[std::size_t(i)], 0) << "header byte " << i;
    const char* names[] = {"NAME", "AGE", "BORN", "ACTIVE", "NOTES"};
    const char types[] = {'C', 'N', 'D', 'L', 'M'};
    const int lens[] = {10, 3, 8, 1, 10};
    for (int f = 0; f < 5; ++f) {
        const unsigned char* d = b.data() + 32 + 32 * f;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d)), names[f]);
        EXPECT_EQ(d[11], types[f]);
        EXPECT_EQ(d[16], lens[f]);
        EXPECT_EQ(d[17], 0);
    }
    EXPECT_EQ(b[0xC0], 0x0D);
    EXPECT_EQ(b[0xC1], 0x00);
    std::string rec(b.begin() + 0xC2, b.begin() + 0xC2 + 33);
    // Blank deletion flag, name padded to 10, age right-aligned in 3, date as YYYYMMDD, T, and the
    // memo's block number right-aligned in 10.
    EXPECT_EQ(rec, " SMITH      4219820115T         1");
    EXPECT_EQ(b.back(), 0x1A);

    auto m = readByteVector(dir.file("people.dbt"));
    ASSERT_GE(m.size(), 512u + 7u);
    // The next free block is 2, because the memo took block 1, which starts at byte 512.
    EXPECT_EQ(std::vector<unsigned char>(m.begin(), m.begin() + 4), (std::vector<unsigned char>{2, 0, 0, 0}));
    EXPECT_EQ(std::string(m.begin() + 512, m.begin() + 519), "Hello\x1A\x1A");
}

TEST_F(DbfBytes, FoxLayoutWritesFptBlocksAndTheShortTerminator) {
    dbCreate(dir.file("people.dbf"), workedExampleStructure(), "FOXDBE");
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", dir.file("people.dbf"), "", false));
    writeWorkedExampleRecord();

    auto b = readByteVector(dir.file("people.dbf"));
    // One byte shorter than the other layout, since a single 0x0D closes the field list: 32 + 160
    // + 1 = 193.
    ASSERT_EQ(b.size(), 193u + 33u + 1u);
    EXPECT_EQ(b[0], 0xF5);
    EXPECT_LT(b[1], 100);  // year mod 100
    EXPECT_EQ(b[8], 0xC1);
    EXPECT_EQ(b[29], 0x03);  // code page 1252
    EXPECT_EQ(b[0xC0], 0x0D);
    // The memo reference is 8 because blocks here are 64 bytes long: 8 * 64 = 512, the first byte
    // after the memo header.
    EXPECT_EQ(std::string(b.begin() + 0xC1, b.begin() + 0xC1 + 33), " SMITH      4219820115T         8");

    auto m = readByteVector(dir.file("people.fpt"));
    // The memo needs 8 bytes of block head and 5 of text, and it fills a whole block: 512 + 64 =
    // 576. The next free block is therefore 9, as 9 * 64 = 576.
    ASSERT_EQ(m.size(), 576u);
    EXPECT_EQ(std::vector<unsigned char>(m.begin(), m.begin() + 8),
              (std::vector<unsigned char>{0, 0, 0, 9, 0, 0, 0, 0x40}));
    // Both numbers in the block head are big-endian, and the second is the text length 5.
    EXPECT_EQ(std::vector<unsigned char>(m.begin() + 512, m.begin() + 525),
              (std::vector<unsigned char>{0, 0, 0, 1, 0, 0, 0, 5, 'H', 'e', 'l', 'l', 'o'}));
}

TEST_F(DbfBytes, LongCharacterFieldsKeepTheHighLengthByte) {
    dbCreate(dir.file("wide.dbf"), structure({row("TEXT", "C", 300)}), "DBFDBE");
    auto b = readByteVector(dir.file("wide.dbf"));
    // 300 is 1 * 256 + 44, so byte 16 holds 44 and byte 17, zero for the short fields above, holds
    // 1.
    EXPECT_EQ(b[32 + 16], 300 & 0xFF);
    EXPECT_EQ(b[32 + 17], 300 >> 8);
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("wide.dbf"), "", false));
    EXPECT_EQ(dbStruct().arr()->at(0).arr()->at(2).num(), 300);
    ASSERT_TRUE(dbAppend());
    // Text longer than the field is cut to its 300 characters.
    fieldPut(1, Value(std::string(400, 'z')));
    EXPECT_EQ(fieldGet(1).str(), std::string(300, 'z'));
}

// parse answers with a message, empty on success. It takes the file size as an argument, so no
// file is needed.
TEST(DbfHeaderParse, RejectsDamagedHeaders) {
    DbfHeader good = DbfHeader::make({FieldDesc{"A", 'C', 5, 0, 0, 0}}, DbfDialect::Clipper);
    std::vector<char> bytes = good.serialize(DbfDialect::Clipper);
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
        std::uint64_t fileSize;
    };
    // The undamaged header is 32 + 32 + 2 = 66 bytes and its record 6 bytes. A file of 40 bytes is
    // therefore too short for it, and a record length of 3 cannot hold the field of 5.
    const Case cases[] = {
        {"unknown version", [](std::vector<char>& b) { b[0] = 0x55; }, 1000},
        {"header length too small", [](std::vector<char>& b) { b[8] = 10, b[9] = 0; }, 1000},
        {"header longer than the file", [](std::vector<char>&) {}, 40},
        {"record length 0", [](std::vector<char>& b) { b[10] = 0, b[11] = 0; }, 1000},
        {"fields longer than the record", [](std::vector<char>& b) { b[10] = 3; }, 1000},
        {"field of length 0", [](std::vector<char>& b) { b[32 + 16] = 0; }, 1000},
        {"no fields", [](std::vector<char>& b) { b[32] = 0x0D; }, 1000},
        {"short", [](std::vector<char>& b) { b.resize(20); }, 1000},
    };
    for (const auto& c : cases) {
        // Every case damages a fresh copy, so each message stems from one fault alone.
        std::vector<char> b = bytes;
        c.damage(b);
        DbfHeader h;
        EXPECT_NE(DbfHeader::parse(b, c.fileSize, h), "") << c.what;
    }
    DbfHeader h;
    // The untouched bytes pass with the same file size, so the refusals above come from the
    // damage.
    EXPECT_EQ(DbfHeader::parse(bytes, 1000, h), "");
}

TEST_F(DbfBytes, DBase4TablesReadAndWriteLengthHeaderedMemos) {
    dbCreate(dir.file("d4.dbf"), structure({row("ID", "C", 2), row("NOTE", "M", 10)}), "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("d4.dbf"), "", false));
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("A1"));
    dbCloseArea();
    auto b = readByteVector(dir.file("d4.dbf"));
    // The engine wrote an ordinary table. This version byte together with the memo file built
    // below turns it into the length-headered format.
    b[0] = 0x8B;
    const std::uint32_t rec = b[8] | b[9] << 8;
    const std::string ref = "         1";
    // Record 1 starts at the header length. The flag byte and the two bytes of ID come before the
    // memo reference, hence + 3.
    std::copy(ref.begin(), ref.end(), b.begin() + rec + 3);
    writeBytes(dir.file("d4.dbf"), b);
    std::vector<unsigned char> memo(1024, 0);
    memo[0] = 2;   // next free block
    memo[20] = 0;  // block size 512 (LE16 at 20)
    memo[21] = 2;
    // The length 13 counts the 8 bytes of the head as well as the 5 of the text.
    const unsigned char head[] = {0xFF, 0xFF, 0x08, 0x00, 13, 0, 0, 0, 'H', 'e', 'l', 'l', 'o'};
    std::copy(std::begin(head), std::end(head), memo.begin() + 512);
    writeBytes(dir.file("d4.dbt"), memo);

    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("d4.dbf"), "", false));
    dbGoto(1);
    EXPECT_EQ(fieldGet(2).str(), "Hello");
    // 700 characters and the 8-byte head do not fit the 512 bytes of block 1, so the memo moves to
    // free block 2, at byte 1024.
    fieldPut(2, Value(std::string(700, 'q')));
    dbCloseArea();
    auto m = readByteVector(dir.file("d4.dbt"));
    ASSERT_GE(m.size(), 1024u + 8u);
    EXPECT_EQ(std::vector<unsigned char>(m.begin() + 1024, m.begin() + 1028),
              (std::vector<unsigned char>{0xFF, 0xFF, 0x08, 0x00}));
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("d4.dbf"), "", false));
    dbGoto(1);
    EXPECT_EQ(fieldGet(2).str(), std::string(700, 'q'));
}
