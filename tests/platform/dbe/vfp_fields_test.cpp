// Visual FoxPro tables as other writers made them (tests/fixtures/README.md): binary number and date-time
// fields, the system column _NullFlags with its NULL and length bits, and the in-record varchar (V) and
// varbinary (Q) fields of Visual FoxPro 9, read and written back in their layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbe_test_support.h"
#include "platform/dbe/vfp_values.h"
#include "platform/value/date.h"
#include "support/fixture_files.h"
#include "support/raised_error.h"

using namespace xpp;
using namespace dbetest;

namespace {

using Bytes = std::vector<unsigned char>;

// Header length and record length of a table file's bytes.
std::size_t headerLength(const Bytes& b) {
    return std::size_t(b[8] | b[9] << 8);
}
std::size_t recordLength(const Bytes& b) {
    return std::size_t(b[10] | b[11] << 8);
}
// `len` bytes at `offset` of record `recno` (offset 0 is the delete flag).
Bytes recordBytes(const Bytes& file, std::uint32_t recno, std::size_t offset, std::size_t len) {
    const std::size_t at = headerLength(file) + (recno - 1) * recordLength(file) + offset;
    return Bytes(file.begin() + long(at), file.begin() + long(at + len));
}
Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

std::vector<std::string> fieldNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= fCount(); ++i) names.push_back(fieldName(i));
    return names;
}

class VfpFieldsTest : public DbeTest {
  protected:
    // Copies the fixture `name` (.dbf and, when there is one, .fpt) into the test's folder.
    std::string copy(const std::string& name) {
        if (std::filesystem::exists(std::string(ZY_FIXTURES_DIR) + "/" + name + ".fpt"))
            zytest::copyFixture(dir, name + ".fpt");
        return zytest::copyFixture(dir, name + ".dbf");
    }
};

// Record layout of the Visual FoxPro 9 fixtures: ID I 4 at 1, NAME V 10 at 5, CODE Q 6 at 15, NICK V 8 NULL
// at 21, [NOTE M 4 at 29], _NullFlags 1 at the end: bits NAME length 0, CODE length 1, NICK NULL 2, NICK
// length 3.
constexpr std::size_t kName = 5, kCode = 15, kNick = 21;

TEST_F(VfpFieldsTest, BinaryNumbersAndDateTimesReadAsTheOtherWriterWroteThemAndTheSystemColumnIsNoField) {
    const std::string file = copy("vfptypes");
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", file, "T", false, true));
    EXPECT_EQ(fieldNames(),
              (std::vector<std::string>{"AMT", "NICK", "DBL", "QTY", "PRICE", "STAMP", "RATE", "NOTE"}));
    EXPECT_EQ(fieldPos("_NULLFLAGS"), 0);
    dbGoto(1);
    EXPECT_DOUBLE_EQ(fieldGet(fieldPos("DBL")).num(), 3.14159265358979);
    EXPECT_EQ(fieldGet(fieldPos("QTY")).num(), -42);
    EXPECT_EQ(fieldGet(fieldPos("PRICE")).num(), 12.3455);  // what the writer stored of 12.3456
    EXPECT_EQ(fieldGet(fieldPos("STAMP")).dateTime(), (DateTime{makeDate(2024, 3, 15).jd, 49530000}));
    EXPECT_EQ(fieldGet(fieldPos("RATE")).num(), 2.5);
    EXPECT_EQ(fieldGet(fieldPos("NOTE")).str(), "memo one");
    dbGoto(2);
    EXPECT_EQ(fieldGet(fieldPos("AMT")).num(), 2.75);
    EXPECT_EQ(fieldGet(fieldPos("DBL")).num(), -1e10);
    EXPECT_EQ(fieldGet(fieldPos("QTY")).num(), 2147483646);
    EXPECT_EQ(fieldGet(fieldPos("PRICE")).num(), -0.5);
    EXPECT_TRUE(fieldGet(fieldPos("STAMP")).dateTime().empty());
}

TEST_F(VfpFieldsTest, AValueWrittenIntoANullFieldClearsItsNullBitAndNoOtherBit) {
    const std::string file = copy("vfptypes");
    const std::size_t flagsAt = recordLength(readByteVector(file)) - 1;        // _NullFlags ends the record
    ASSERT_EQ(recordBytes(readByteVector(file), 1, flagsAt, 1), Bytes{0x01});  // AMT NULL
    ASSERT_EQ(recordBytes(readByteVector(file), 2, flagsAt, 1), Bytes{0x02});  // NICK NULL
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", file, "T", false, false));
    dbGoto(1);
    fieldPut(fieldPos("AMT"), Value(1.5));
    fieldPut(fieldPos("NICK"), Value("Eve"));  // not NULL before
    dbGoto(2);
    fieldPut(fieldPos("DBL"), Value(2.75));
    dbCloseArea();
    const Bytes after = readByteVector(file);
    EXPECT_EQ(recordBytes(after, 1, flagsAt, 1), Bytes{0x00});
    EXPECT_EQ(recordBytes(after, 2, flagsAt, 1), Bytes{0x02}) << "NICK of record 2 stays NULL";
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", file, "T", false, true));
    dbGoto(1);
    EXPECT_EQ(fieldGet(fieldPos("AMT")).num(), 1.5);
    dbGoto(2);
    EXPECT_EQ(fieldGet(fieldPos("DBL")).num(), 2.75);
}

TEST_F(VfpFieldsTest, VarcharAndVarbinaryFieldsOpenWithOrWithoutAMemoFileAndReadAsLongAsStored) {
    for (const char* name : {"vfp9memo", "vfp9plain"}) {
        SCOPED_TRACE(name);
        const bool memo = std::string(name) == "vfp9memo";
        const std::string file = copy(name);
        ASSERT_TRUE(dbUseArea(true, "FOXDBE", file, "T", false, true));
        std::vector<std::string> want{"ID", "NAME", "CODE", "NICK"};
        if (memo) want.push_back("NOTE");
        EXPECT_EQ(fieldNames(), want);
        const struct {
            std::uint32_t recno;
            std::string name, code, nick, note;
        } rows[] = {
            {1, "Ann", std::string("\x01\x02", 2), "Bo", "memo one"},
            {2, "Bartholomw", std::string("\x00\x01\x02\x03\x04\x05", 6), "", ""},  // NICK is NULL
            {3, "", "", "Chris", "memo three"},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.recno);
            dbGoto(r.recno);
            EXPECT_EQ(fieldGet(1).num(), double(r.recno));
            EXPECT_EQ(fieldGet(2).str(), r.name);
            EXPECT_EQ(fieldGet(3).str(), r.code);
            EXPECT_EQ(fieldGet(4).str(), r.nick);
            if (memo) {
                EXPECT_EQ(fieldGet(5).str(), r.note);
            }
        }
        const Value rows2 = dbStruct();
        EXPECT_EQ((*(*rows2.arr())[1].arr())[1].str(), "V");
        EXPECT_EQ((*(*rows2.arr())[1].arr())[2].num(), 10);
        dbCloseArea();
    }
}

TEST_F(VfpFieldsTest, VarcharValuesAreWrittenInTheLayoutOtherProgramsRead) {
    const std::string file = copy("vfp9plain");
    const std::size_t flagsAt = recordLength(readByteVector(file)) - 1;
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", file, "T", false, false));
    const struct {
        const char* what;
        int field;
        Value value;
        std::size_t at;
        Bytes stored;
        unsigned char bit;  // the field's length bit
        bool shorter;
    } cases[] = {
        {"shorter varchar: blanks, then the length", 2, Value("Zed"), kName, bytesOf("Zed      \x03"), 0x01,
         true},
        {"a full varchar", 2, Value("Wilhelmina"), kName, bytesOf("Wilhelmina"), 0x01, false},
        {"a longer varchar is cut", 2, Value("Bartholomew"), kName, bytesOf("Bartholome"), 0x01, false},
        {"the empty varchar", 2, Value(""), kName, bytesOf(std::string(9, ' ') + '\0'), 0x01, true},
        {"shorter varbinary: zeros, then the length", 3, Value(std::string("\xff\x00", 2)), kCode,
         Bytes{0xff, 0x00, 0, 0, 0, 0x02}, 0x02, true},
        {"a varchar that was NULL", 4, Value("Di"), kNick, bytesOf("Di     \x02"), 0x08, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbGoto(2);
        fieldPut(c.field, c.value);
        dbCommit();
        const Bytes file2 = readByteVector(file);
        EXPECT_EQ(recordBytes(file2, 2, c.at, c.stored.size()), c.stored);
        const unsigned char flags = recordBytes(file2, 2, flagsAt, 1)[0];
        EXPECT_EQ((flags & c.bit) != 0, c.shorter);
        EXPECT_EQ(fieldGet(c.field).str(), c.value.str().substr(0, c.stored.size()));
    }
    // NICK was written: it is NULL no more; NAME and CODE keep their bits.
    EXPECT_EQ(recordBytes(readByteVector(file), 2, flagsAt, 1)[0], 0x01 | 0x02 | 0x08);

    // A new record: every varchar empty (its length bit set), no field NULL.
    dbAppend();
    dbCommit();
    const Bytes appended = readByteVector(file);
    EXPECT_EQ(recordBytes(appended, 4, flagsAt, 1), Bytes{0x01 | 0x02 | 0x08});
    EXPECT_EQ(recordBytes(appended, 4, kName, 10), bytesOf(std::string(9, ' ') + '\0'));
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(fieldGet(i).str(), "");
    dbCloseArea();

    // Read back by a new open.
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", file, "T", false, true));
    dbGoto(2);
    EXPECT_EQ(fieldGet(2).str(), "");
    EXPECT_EQ(fieldGet(3).str(), std::string("\xff\x00", 2));
    EXPECT_EQ(fieldGet(4).str(), "Di");
}

TEST_F(VfpFieldsTest, AVarcharWithoutItsLengthBitRefusesTheTableNamingTheFieldType) {
    const std::string file = copy("vfp9plain");
    Bytes b = readByteVector(file);
    // The _NullFlags descriptor (the fifth) made an ordinary character field: no bits are left.
    const std::size_t d = 32 + 32 * 4;
    ASSERT_EQ(b[d + 11], '0');
    b[d + 11] = 'C';
    b[d + 18] = 0;
    writeBytes(file, b);
    const auto err = zytest::raisedError([&] { dbUseArea(true, "FOXDBE", file, "T", false, true); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_CORRUPT);
    EXPECT_NE(err->description.find("varchar field NAME (type V)"), std::string::npos) << err->description;
    EXPECT_EQ(readByteVector(file), b) << "the file is left as it was";
}

// The autoincrement field of tests/fixtures/vfpauto.dbf (ID I, flags 0x0C) as its descriptor holds it.
struct Counter {
    unsigned flags = 0, next = 0, step = 0;
    bool operator==(const Counter&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Counter& c) {
    return os << "{flags " << c.flags << ", next " << c.next << ", step " << c.step << "}";
}
Counter counterOf(const std::string& file) {
    const Bytes b = readByteVector(file);
    const std::size_t d = 32;  // ID is the first field
    return {b[d + 18], unsigned(b[d + 19] | b[d + 20] << 8 | b[d + 21] << 16 | b[d + 22] << 24), b[d + 23]};
}
std::vector<double> ids() {
    std::vector<double> out;
    for (dbGoTop(); !eof(); dbSkip()) out.push_back(fieldGet(1).num());
    return out;
}

TEST_F(VfpFieldsTest, AnAppendTakesTheAutoincrementCounterAndAdvancesItInTheHeaderByItsStep) {
    const std::string file = copy("vfpauto");
    EXPECT_EQ(counterOf(file), (Counter{0x0C, 13, 5}));
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", file, "T", false, false));
    ASSERT_TRUE(dbAppend());
    fieldPut(2, Value("Dee"));
    ASSERT_TRUE(dbAppend());
    dbCommit();
    EXPECT_EQ(ids(), (std::vector<double>{1, 3, 8, 13, 18}));
    dbCloseArea();
    EXPECT_EQ(counterOf(file), (Counter{0x0C, 23, 5}));
    EXPECT_EQ(readByteVector(file)[0], 0x31);
}

// A table made from another (Modify Structure's new file, an export) keeps the field's flag, next value and
// step; the records copied keep their numbers.
TEST_F(VfpFieldsTest, PackAndATableMadeFromTheOneWithTheCounterKeepTheFlagTheNextValueAndTheStep) {
    const std::string file = copy("vfpauto");
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", file, "T", false, false));
    dbGoto(2);
    dbDelete();
    dbPack();
    EXPECT_EQ(ids(), (std::vector<double>{1, 8}));
    const std::string copyFile = dir.file("COPY.DBF");
    const std::vector<FieldCounter> counters = dbCounters();
    EXPECT_EQ(counters, (std::vector<FieldCounter>{{"ID", 13, 5}}));
    dbCreate(copyFile, dbStruct(), "FOXDBE", dbTableForm());
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", copyFile, "C", false, false));
    dbSelectArea("T");
    for (dbGoTop(); !eof(); dbSkip()) {
        const Value id = fieldGet(1), name = fieldGet(2);
        dbSelectArea("C");
        ASSERT_TRUE(dbAppend());
        fieldPut(1, id);
        fieldPut(2, name);
        dbSelectArea("T");
    }
    dbSelectArea("C");
    dbKeepCounters(counters);
    dbCloseAll();
    EXPECT_EQ(counterOf(file), (Counter{0x0C, 13, 5}));
    EXPECT_EQ(counterOf(copyFile), (Counter{0x0C, 13, 5}));
    EXPECT_EQ(readByteVector(copyFile)[0], 0x31);
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", copyFile, "C", false, false));
    EXPECT_EQ(ids(), (std::vector<double>{1, 8}));
    ASSERT_TRUE(dbAppend());
    EXPECT_EQ(fieldGet(1).num(), 13);
    dbCloseArea();
}

}  // namespace
