// Tables with binary integer (I, +), currency (Y), double (B), date-time (T, @) and long character fields:
// written here and read back, the bytes on disk, autoincrement counters, and tables as other runtimes write
// them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>

#include "dbe_test_support.h"
#include "platform/dbe/import_export.h"
#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "platform/value/date.h"
#include "support/child_process.h"

using namespace xpp;
using namespace dbetest;

namespace {

using Bytes = std::vector<unsigned char>;

// Builds the value from single bytes, low byte first, so the result does not depend on the host's
// byte order. The index is not checked: at + 1 must lie inside the buffer.
std::uint32_t le16(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at] | b[at + 1] << 8);
}
// The bytes are widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
// shifted by 24 would not fit.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// The stored bytes of field `index` (1-based, as in the structure) of record `recno`.
Bytes fieldBytes(const Bytes& file, int recno, int index) {
    // Descriptors are 32 bytes each and follow a 32-byte header start. For a C field byte 17 is
    // the high byte of the length, so 300 is stored as 44 and 1 (44 + 256). For other types that
    // byte holds decimals and must not be added.
    auto lengthOf = [&](int i) {
        const std::size_t d = 32 + 32 * std::size_t(i - 1);
        return std::uint32_t(file[d + 16]) + (file[d + 11] == 'C' ? 256u * file[d + 17] : 0u);
    };
    // Starts at 1 because the delete flag takes the first byte of a record. In the table of
    // ExtendedTypes field 2 therefore begins at 1 + 300 = 301.
    std::uint32_t offset = 1;
    for (int i = 1; i < index; ++i) offset += lengthOf(i);
    // The header length (bytes 8 and 9) leads to record 1, and the record length (bytes 10 and 11)
    // steps to the wanted one. Both come from the file itself, so the same code serves headers
    // with and without a backlink.
    const std::size_t at = le16(file, 8) + std::size_t(recno - 1) * le16(file, 10) + offset;
    return Bytes(file.begin() + long(at), file.begin() + long(at + lengthOf(index)));
}

// One field descriptor as another runtime writes it.
struct ForeignField {
    // Copied without its terminator into a zeroed descriptor, so it may have at most 10 characters
    // if a zero is to remain before the type byte at 11.
    const char* name;
    char type;
    int len, dec;
    // The defaults let an ordinary field be listed with four values; an autoincrement field also
    // names its counter and step.
    unsigned char flags = 0;
    std::uint32_t autoNext = 0;
    unsigned char autoStep = 0;
};

// A table file with `fields` and `records` (record bytes after the delete flag); Visual FoxPro header
// (terminator and 263-byte backlink) for the 0x30/0x31 versions.
Bytes foreignTable(unsigned char version, const std::vector<ForeignField>& fields,
                   const std::vector<Bytes>& records) {
    const bool vfp = version == 0x30 || version == 0x31;
    // The extra 1 is the terminator after the descriptors. Five fields with the Visual FoxPro
    // header give 32 + 160 + 1 + 263 = 456; four fields without it give 161.
    const std::uint32_t hlen = 32 + 32 * std::uint32_t(fields.size()) + 1 + (vfp ? 263 : 0);
    std::uint32_t rlen = 1;
    for (const auto& f : fields) rlen += std::uint32_t(f.len);
    Bytes b(hlen, 0);
    b[0] = version;
    b[1] = 124;
    b[2] = 3;
    b[3] = 15;
    // Just the low byte of the count is written and the bytes above it stay zero, so a table built
    // here can have at most 255 records.
    b[4] = std::uint8_t(records.size());
    b[8] = std::uint8_t(hlen & 0xFF);
    b[9] = std::uint8_t(hlen >> 8);
    b[10] = std::uint8_t(rlen & 0xFF);
    b[11] = std::uint8_t(rlen >> 8);
    std::uint32_t offset = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        unsigned char* d = b.data() + 32 + 32 * i;
        std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
        d[11] = std::uint8_t(fields[i].type);
        // The field's place in the record, counted from the delete flag at 0. It is stored in one
        // byte, which is enough for offsets up to 255; the table with ID to NAME gets 1, 5, 13, 21
        // and 29.
        if (vfp) d[12] = std::uint8_t(offset);
        d[16] = std::uint8_t(fields[i].len);
        d[17] = std::uint8_t(fields[i].dec);
        d[18] = fields[i].flags;
        // The counter lies at the odd offset 19, low byte first, so it is written byte by byte;
        // le32 reads it back in the tests. The step follows at 23.
        for (int k = 0; k < 4; ++k) d[19 + k] = std::uint8_t(fields[i].autoNext >> (8 * k));
        d[23] = fields[i].autoStep;
        offset += std::uint32_t(fields[i].len);
    }
    b[32 + 32 * fields.size()] = 0x0D;
    for (const Bytes& r : records) {
        // The caller's bytes must add up to the field lengths. Nothing checks this here, and a
        // record of another size would shift all that follow it.
        b.push_back(' ');
        b.insert(b.end(), r.begin(), r.end());
    }
    b.push_back(0x1A);
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class ExtendedTypes : public DbeTest, public ::testing::WithParamInterface<const char*> {
  protected:
    // FOXCDX is put together from a table engine and an order engine before a test can name it.
    // This happens for both parameters, so the tests need no case of their own for it.
    void SetUp() override {
        DbeTest::SetUp();
        dbeBuild("FOXCDX", "FOXDBE", "CDXDBE");
    }
    std::string table() const { return dir.file("t.dbf"); }
    // The order of the fields is fixed by the tests, which use positions: ID is field 9, so its
    // descriptor starts at 32 + 32 * 8. A field added before it would move those numbers.
    void create() {
        dbCreate(
            table(),
            structure({row("LONGC", "C", 300), row("I2", "I", 2), row("I4", "I", 4, 2), row("I8", "I", 8),
                       row("CUR", "Y", 8, 4), row("CUR84", "I", 8, 4), row("STAMP", "T", 8),
                       row("AT", "@", 8), row("ID", "+", 4), row("DBL", "B", 8, 2), row("FLT", "F", 12, 3)}),
            GetParam());
    }
};

// Holds no value for ID, because the append itself gives that number.
struct RecordValues {
    std::string longc;
    double i2, i4, i8, cur, cur84;
    DateTime stamp, at;
    double dbl, flt;
};

// The second record sits on limits: 32767 is the highest 2-byte integer, -21474836.48 is the
// lowest 4-byte integer with two decimals, -9007199254740991 is -(2^53 - 1), up to which a double
// holds whole numbers exactly, and 86399999 is the last millisecond of a day. The third record is
// empty throughout.
const RecordValues kRecords[] = {
    {std::string(290, 'x') + "end", -2, 12.34, 1234567890123.0, 12.3456, -1.5, DateTime{2460385, 49530250},
     DateTime{2460385, 49530250}, 1.5, 123.456},
    {"short", 32767, -21474836.48, -9007199254740991.0, -90071992547.4099, 0.0001, DateTime{1721426, 0},
     DateTime{5373484, 86399999}, -1e300, -0.5},
    {"", 0, 0, 0, 0, 0, DateTime{}, DateTime{}, 0, 0},
};

TEST_P(ExtendedTypes, EveryTypeWrittenHereReadsBackExactlyWithTheseBytes) {
    create();
    ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "T", false));
    for (const auto& r : kRecords) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value(r.longc));
        fieldPut(2, Value(r.i2));
        fieldPut(3, Value(r.i4));
        fieldPut(4, Value(r.i8));
        fieldPut(5, Value(r.cur));
        fieldPut(6, Value(r.cur84));
        fieldPut(7, Value(r.stamp));
        fieldPut(8, Value(r.at));
        // Field 9 is passed over so that the number given by the append stays in place.
        fieldPut(10, Value(r.dbl));
        fieldPut(11, Value(r.flt));
    }
    // The exclusive use has to end before the shared open below, and the values are then read
    // through a newly opened area.
    dbCloseArea();

    ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "T", true));
    const Value rows = dbStruct();
    const std::string types = "CIIIYITT+BF";
    for (std::size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ((*(*rows.arr())[i].arr())[1].str(), std::string(1, i == 7 ? '@' : types[i])) << i;
    int n = 0;
    for (const auto& r : kRecords) {
        dbGoto(std::uint32_t(++n));
        // A character field reads back at its full width: the first value has 293 characters and
        // gains 7 blanks.
        std::string longc = r.longc + std::string(300 - r.longc.size(), ' ');
        EXPECT_EQ(fieldGet(1).str(), longc);
        EXPECT_EQ(fieldGet(2).num(), r.i2) << n;
        EXPECT_EQ(fieldGet(3).num(), r.i4) << n;
        EXPECT_EQ(fieldGet(4).num(), r.i8) << n;
        EXPECT_EQ(fieldGet(5).num(), r.cur) << n;
        EXPECT_EQ(fieldGet(6).num(), r.cur84) << n;
        ASSERT_TRUE(fieldGet(7).isDateTime());
        EXPECT_EQ(fieldGet(7).dateTime(), r.stamp) << n;
        EXPECT_EQ(fieldGet(8).dateTime(), r.at) << n;
        // The records were appended in turn from an empty table, so number and record number
        // agree.
        EXPECT_EQ(fieldGet(9).num(), n) << "autoincrement";
        EXPECT_EQ(fieldGet(10).num(), r.dbl) << n;
        // Compared within a few units in the last place, unlike the binary fields, which must
        // match exactly.
        EXPECT_DOUBLE_EQ(fieldGet(11).num(), r.flt) << n;
        EXPECT_EQ(fieldGet(3).numInfo().dec, 2);
        EXPECT_EQ(fieldGet(6).numInfo().dec, 4);
    }
    dbCloseArea();

    const Bytes file = readByteVector(table());
    // Two 4-byte integers, low byte first: 0x00258AE1 is day 2460385 and 0x02F3C58A is 49530250
    // milliseconds, that is 13:45:30.250. T and @ share this layout.
    const Bytes stamp = {0xE1, 0x8A, 0x25, 0x00, 0x8A, 0xC5, 0xF3, 0x02};
    EXPECT_EQ(fieldBytes(file, 1, 2), (Bytes{0xFE, 0xFF}));
    // The number is stored scaled by its decimals: 12.34 with two becomes 1234, or 0x04D2.
    EXPECT_EQ(fieldBytes(file, 1, 3), (Bytes{0xD2, 0x04, 0x00, 0x00}));
    EXPECT_EQ(fieldBytes(file, 1, 4), (Bytes{0xCB, 0x04, 0xFB, 0x71, 0x1F, 0x01, 0x00, 0x00}));
    EXPECT_EQ(fieldBytes(file, 1, 5), (Bytes{0x40, 0xE2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
    // -1.5 with four decimals is -15000, stored in two's complement across all eight bytes. The
    // currency value above scales alike: 12.3456 is 123456, or 0x01E240.
    EXPECT_EQ(fieldBytes(file, 1, 6), (Bytes{0x68, 0xC5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(fieldBytes(file, 1, 7), stamp);
    EXPECT_EQ(fieldBytes(file, 1, 8), stamp);
    EXPECT_EQ(fieldBytes(file, 1, 9), (Bytes{0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(fieldBytes(file, 1, 10), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}));
    // An empty date-time is eight zero bytes, not blanks.
    EXPECT_EQ(fieldBytes(file, 3, 7), Bytes(8, 0));
    // The descriptors: I 4,2 keeps its decimals, Y has 4, the counter of + stands at the next number.
    const std::size_t i4 = 32 + 32 * 2, cur = 32 + 32 * 4, id = 32 + 32 * 8;
    EXPECT_EQ(file[i4 + 11], 'I');
    EXPECT_EQ(file[i4 + 16], 4);
    EXPECT_EQ(file[i4 + 17], 2);
    EXPECT_EQ(file[cur + 17], 4);
    EXPECT_EQ(file[id + 11], '+');
    // Three appends used 1 to 3, so 4 is the next number to give.
    EXPECT_EQ(le32(file, id + 19), 4u);
    EXPECT_EQ(file[id + 23], 1);
}

TEST_P(ExtendedTypes, AutoincrementNumbersEveryAppendOnceAcrossOpens) {
    create();
    ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "A", true));
    ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "B", true));
    std::set<double> ids;
    for (int i = 0; i < 20; ++i) {
        // The two areas append by turns to one file, so an area that kept a counter of its own
        // would repeat the other's numbers.
        dbSelectArea(i % 2 ? "B" : "A");
        ASSERT_TRUE(dbAppend());
        const double id = fieldGet(9).num();  // numbered on append, before anything is written
        fieldPut(2, Value(i));
        dbUnlock();
        // Writing another field and unlocking must not number the record again.
        EXPECT_EQ(fieldGet(9).num(), id);
        EXPECT_TRUE(ids.insert(id).second) << "number given twice: " << id;
    }
    dbCloseAll();
    EXPECT_EQ(ids, (std::set<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    const Bytes file = readByteVector(table());
    EXPECT_EQ(le32(file, 32 + 32 * 8 + 19), 21u);

    // An exclusive open goes on from the counter; the counter reaches the file with the records.
    ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "X", false));
    ASSERT_TRUE(dbAppend());
    EXPECT_EQ(fieldGet(9).num(), 21);
    dbCommit();
    // Read while the table is still open: the commit has to bring the counter to disk without
    // waiting for the close.
    EXPECT_EQ(le32(readByteVector(table()), 32 + 32 * 8 + 19), 22u);
    fieldPut(9, Value(500));  // the field may be written; the counter goes on from where it stood
    ASSERT_TRUE(dbAppend());
    EXPECT_EQ(fieldGet(9).num(), 22);
    dbGoto(21);
    EXPECT_EQ(fieldGet(9).num(), 500);

    // A copy carries the numbers; its counter goes on past the highest.
    EXPECT_EQ(
        dbExport(dir.file("copy.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), GetParam()),
        22u);
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("copy.dbf"), "COPY", false));
    dbGoto(21);
    EXPECT_EQ(fieldGet(9).num(), 500);
    dbGoto(22);
    EXPECT_EQ(fieldGet(9).num(), 22);
    dbCloseArea();
    // The highest number, 500, is in record 21 while the last record holds 22. The next number is
    // thus taken from the maximum, not from the last record or the row count.
    EXPECT_EQ(le32(readByteVector(dir.file("copy.dbf")), 32 + 32 * 8 + 19), 501u);
}

TEST_P(ExtendedTypes, TwoProcessesAppendingNeverShareANumber) {
    create();
    const std::string engine = GetParam(), file = table();
    // Both open the table first, then append at the same time.
    auto appendMany = [&](const char* alias, const std::function<bool()>& opened) {
        // The handshake runs after a successful open, so neither side appends before both have the
        // table. Failures come back as false because the child must report through its exit code.
        if (!dbUseArea(true, engine, file, alias, true) || !opened()) return false;
        for (int i = 0; i < 300; ++i) {
            if (!dbAppend()) return false;
            fieldPut(2, Value(i));
            dbUnlock();
        }
        dbCloseArea();
        return true;
    };
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    // Forked before either side opens the table, so each process makes its own open instead of
    // inheriting one.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = false;
        try {
            ok = appendMany("C", [&] {
                char c = 'R';
                // The child reports and then waits, while the parent waits for that report and
                // then answers; both loops start from there.
                return write(toParent[1], &c, 1) == 1 && read(toChild[0], &c, 1) == 1;
            });
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    const bool ok = appendMany("P", [&] {
        char c = 0;  // both have the table open: go
        return read(toParent[0], &c, 1) == 1 && write(toChild[1], &c, 1) == 1;
    });
    // The child must have ended before the table is opened exclusively and counted.
    const int exitCode = zytest::Child{child}.wait();
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
    EXPECT_TRUE(ok);
    EXPECT_EQ(exitCode, 0);
    std::set<double> ids;
    ASSERT_TRUE(dbUseArea(true, engine, file, "CHECK", false));
    EXPECT_EQ(lastRec(), 600u);
    for (dbGoTop(); !eof(); dbSkip()) ids.insert(fieldGet(9).num());
    dbCloseArea();
    // With 600 different whole numbers, a lowest of 1 and a highest of 600 also prove that there
    // are no gaps.
    EXPECT_EQ(ids.size(), 600u) << "numbers given twice";
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 600);
    EXPECT_EQ(le32(readByteVector(file), 32 + 32 * 8 + 19), 601u);
}

TEST_P(ExtendedTypes, ExpressionsSeeDateTimesAndFieldWritesCheckTheType) {
    create();
    ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "T", false));
    ASSERT_TRUE(dbAppend());
    EXPECT_EQ(evalMacro("VALTYPE(STAMP)").str(), "T");
    EXPECT_EQ(evalMacro("TYPE('STAMP')").str(), "T");
    EXPECT_EQ(evalMacro("TYPE('AT')").str(), "T");
    EXPECT_EQ(evalMacro("VALTYPE(I2)").str(), "N");
    EXPECT_EQ(evalMacro("VALTYPE(CUR)").str(), "N");
    EXPECT_EQ(evalMacro("VALTYPE(ID)").str(), "N");
    EXPECT_TRUE(evalMacro("EMPTY(STAMP)").log());
    EXPECT_TRUE(evalMacro("EMPTY(I8) .AND. EMPTY(CUR) .AND. EMPTY(DBL)").log());
    fieldPut(7, Value(DateTime{2460385, 49530250}));
    // One millisecond after STAMP, so the comparisons below fail if the time is cut to seconds.
    fieldPut(8, Value(DateTime{2460385, 49530251}));
    EXPECT_FALSE(evalMacro("EMPTY(STAMP)").log());
    EXPECT_TRUE(evalMacro("STAMP < AT .AND. AT > STAMP .AND. STAMP != AT").log());
    EXPECT_TRUE(evalMacro("STAMP == STAMP .AND. STAMP = STAMP .AND. STAMP <= STAMP").log());
    // The text leaves out the 250 milliseconds, and its date part is formed by dtoc, so the check
    // follows the date format in force.
    EXPECT_EQ(evalMacro("TRANSFORM(STAMP, '')").str(), dtoc(Date{2460385}) + " 13:45:30");
    fieldPut(3, Value(12.34));
    EXPECT_EQ(evalMacro("STR(I4)").str(), "       12.34");
    EXPECT_EQ(evalMacro("I4 * 100").num(), 1234);

    // Dates and date-times do not mix; STR does not take a date-time; an order cannot be keyed on one.
    for (const char* text : {"STAMP = DATE()", "STAMP + 1", "STR(STAMP)", "DTOS(STAMP)"}) {
        auto err = raisedError([&] { evalMacro(text); });
        ASSERT_TRUE(err) << text;
        EXPECT_EQ(err->genCode, XPP_ERR_ARG_TYPE) << text;
    }
    dbCommit();
    auto err = raisedError([&] { ordCreate(dir.file("stamp"), "STAMP", "STAMP", Value(), false); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_ARG_TYPE);

    // A field write with a value of the wrong type stores nothing.
    for (auto [index, value] : std::initializer_list<std::pair<int, Value>>{{7, Value("20240315134530")},
                                                                            {8, Value(1)},
                                                                            {2, Value("1")},
                                                                            {5, Value(true)},
                                                                            {9, Value(Date{})}}) {
        // The first pair is a string of digits that reads like a date-time: it must be refused,
        // not converted. The value is taken beforehand so that the check after the error shows the
        // field untouched.
        Value before = fieldGet(index);
        err = raisedError([&] { fieldPut(index, value); });
        ASSERT_TRUE(err) << index;
        EXPECT_EQ(err->genCode, XPP_ERR_FIELD_TYPE) << index;
        EXPECT_TRUE(fieldGet(index).identical(before)) << index;
    }
    // A date goes into a date-time field as its midnight.
    fieldPut(7, Value(Date{2460385}));
    EXPECT_EQ(fieldGet(7).dateTime(), (DateTime{2460385, 0}));
    dbCloseArea();
}

INSTANTIATE_TEST_SUITE_P(Engines, ExtendedTypes, ::testing::Values("DBFNTX", "FOXCDX"));

class ForeignTables : public DbeTest {};

// A Visual FoxPro table with an autoincrement integer (flags 0x0C, next 100, step 5), currency, date-time and
// double fields, and a table of a Clipper-compatible runtime with I 2, I 8,4, @ and + fields.
TEST_F(ForeignTables, BinaryFieldsOfOtherRuntimesReadAndNumberOnAppend) {
    const Bytes stamp = {0xE1, 0x8A, 0x25, 0x00, 0x8A, 0xC5, 0xF3, 0x02};
    // The record carries 95, one step of 5 below the counter's 100, as if it had been the last one
    // numbered.
    writeBytes(dir.file("vfp.dbf"), foreignTable(0x31,
                                                 {{"ID", 'I', 4, 0, 0x0C, 100, 5},
                                                  {"PRICE", 'Y', 8, 4},
                                                  {"WHEN", 'T', 8, 0},
                                                  {"RATE", 'B', 8, 2},
                                                  {"NAME", 'C', 10, 0}},
                                                 {cat({{0x5F, 0x00, 0x00, 0x00},
                                                       {0x40, 0xE2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
                                                       stamp,
                                                       {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F},
                                                       Bytes(10, ' ')})}));
    ASSERT_TRUE(dbUseArea(true, "FOXDBE", dir.file("vfp.dbf"), "VFP", true));
    EXPECT_EQ(fieldGet(1).num(), 95);
    EXPECT_EQ(fieldGet(2).num(), 12.3456);
    EXPECT_EQ(fieldGet(3).dateTime(), (DateTime{2460385, 49530250}));
    EXPECT_EQ(fieldGet(4).num(), 1.5);
    ASSERT_TRUE(dbAppend());
    EXPECT_EQ(fieldGet(1).num(), 100);
    ASSERT_TRUE(dbAppend());
    EXPECT_EQ(fieldGet(1).num(), 105);
    dbCloseArea();
    Bytes file = readByteVector(dir.file("vfp.dbf"));
    // Two appends took 100 and 105, so the counter moved by the stored step to 110, and the step
    // itself must remain 5.
    EXPECT_EQ(le32(file, 32 + 19), 110u);
    EXPECT_EQ(file[32 + 23], 5);
    EXPECT_EQ(fieldBytes(file, 3, 1), (Bytes{0x69, 0x00, 0x00, 0x00}));
    // Nothing was written to WHEN in the appended record, so it must hold zeros there.
    EXPECT_EQ(fieldBytes(file, 3, 3), Bytes(8, 0));

    writeBytes(
        dir.file("other.dbf"),
        foreignTable(
            0x03,
            {{"SMALL", 'I', 2, 0}, {"MONEY", 'I', 8, 4}, {"SEEN", '@', 8, 0}, {"SEQ", '+', 4, 0, 0, 7, 1}},
            {cat({{0x18, 0xFC},
                  {0x40, 0xE2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
                  stamp,
                  {0x06, 0x00, 0x00, 0x00}})}));
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("other.dbf"), "OTHER", false));
    // 0xFC18 read as a signed 2-byte integer is -1000; read without the sign it would be 64536.
    EXPECT_EQ(fieldGet(1).num(), -1000);
    EXPECT_EQ(fieldGet(2).num(), 12.3456);
    EXPECT_EQ(fieldGet(2).numInfo().dec, 4);
    EXPECT_EQ(fieldGet(3).dateTime(), (DateTime{2460385, 49530250}));
    EXPECT_EQ(fieldGet(4).num(), 6);
    ASSERT_TRUE(dbAppend());
    EXPECT_EQ(fieldGet(4).num(), 7);
    fieldPut(1, Value(-32768));
    dbCloseArea();
    file = readByteVector(dir.file("other.dbf"));
    // SEQ is the fourth field, so three descriptors come before its own. The append took 7 and
    // left 8.
    EXPECT_EQ(le32(file, 32 + 3 * 32 + 19), 8u);
    // -32768 is the lowest 2-byte value, 0x8000, stored low byte first.
    EXPECT_EQ(fieldBytes(file, 2, 1), (Bytes{0x00, 0x80}));
    EXPECT_EQ(fieldBytes(file, 2, 4), (Bytes{0x07, 0x00, 0x00, 0x00}));
}

}  // namespace
