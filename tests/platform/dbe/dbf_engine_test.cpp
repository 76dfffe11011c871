// Reading the tables another runtime wrote, and writing tables whose bytes follow the layouts of FORMAT.md.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dbe_test_support.h"
#include "platform/dbe/field_codec.h"
#include "platform/value/date.h"

using namespace xpp;
using namespace dbetest;

namespace {

// Two fixture tables, each with a memo file and a text listing of its contents, are read record by
// record, scanned in both directions and changed. readExpected turns the listing into
// ExpectedRecord values, and the tests compare these with what the field functions return. Each
// test works on copies in its own temporary directory, so the changes never reach the fixtures.
// The test parameter is the base name of the table, and it also decides the engine and the memo
// extension.
struct ExpectedRecord {
    std::uint32_t recno = 0;
    bool deleted = false;
    std::string name, amount, dat, flag, code;
    std::size_t memoLength = 0;
};

// Skips ahead to the line starting with "TABLE " and takes the count from its fourth word. Record
// lines follow until a line starting with "ORDER ". The count comes back apart from the records,
// so the caller can notice lines that were dropped.
std::vector<ExpectedRecord> readExpected(const std::string& path, std::uint32_t& count) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line.rfind("TABLE ", 0) != 0) {
    }
    std::istringstream head(line);
    std::string word, table;
    head >> word >> table >> word >> count;
    std::vector<ExpectedRecord> out;
    while (std::getline(in, line)) {
        if (line.rfind("ORDER ", 0) == 0) break;
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Each '|' ends one part and the rest of the line is added after the loop, so seven bars
        // give eight parts. Empty parts are kept, which holds the later columns in place.
        for (std::size_t p; (p = line.find('|', start)) != std::string::npos; start = p + 1)
            parts.push_back(line.substr(start, p - start));
        parts.push_back(line.substr(start));
        // Lines that are not records are passed over. A damaged record line would vanish here too,
        // and then the count comparison in the test fails.
        if (parts.size() != 8) continue;
        ExpectedRecord r;
        r.recno = std::uint32_t(std::stoul(parts[0]));
        r.deleted = parts[1] == "*";
        r.name = parts[2];
        r.amount = parts[3];
        r.dat = parts[4];
        r.flag = parts[5];
        r.code = parts[6];
        r.memoLength = std::stoul(parts[7]);
        out.push_back(r);
    }
    return out;
}

// The listing holds numbers as text, so a value is formatted with a given width and decimals
// before it is compared.
std::string strOf(const Value& v, int len, int dec) {
    std::string s;
    formatNumber(v.num(), len, dec, s);
    return s;
}

class FixtureTables : public DbeTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(FixtureTables, EveryRecordReadsAsTheOtherRuntimeReadsIt) {
    const std::string table = GetParam();
    const std::string engine = table == "ntxpeople" ? "DBFDBE" : "FOXDBE";
    copyFixture(dir, table + ".dbf");
    copyFixture(dir, table + (engine == "DBFDBE" ? ".dbt" : ".fpt"));
    std::uint32_t count = 0;
    auto expected = readExpected(fixture(table + ".expected.txt"), count);
    ASSERT_EQ(expected.size(), count);

    ASSERT_TRUE(dbUseArea(true, engine, dir.file(table + ".dbf"), "", true, true));
    EXPECT_EQ(lastRec(), count);
    Value st = dbStruct();
    ASSERT_EQ(st.arr()->size(), 6u);
    EXPECT_EQ((*st.arr())[5].arr()->at(1).str(), "M");
    // The lookups mix lower case, mixed case and a trailing blank. The reads below work only if
    // fieldPos accepts these spellings.
    int fName = fieldPos("name"), fAmount = fieldPos("AMOUNT "), fDat = fieldPos("Dat"),
        fFlag = fieldPos("FLAG"), fCode = fieldPos("CODE"), fNotes = fieldPos("NOTES");
    for (const auto& e : expected) {
        dbGoto(e.recno);
        SCOPED_TRACE("record " + std::to_string(e.recno));
        ASSERT_EQ(recNo(), e.recno);
        EXPECT_EQ(deleted(), e.deleted);
        EXPECT_EQ(fieldGet(fName).str(), e.name);
        EXPECT_EQ(strOf(fieldGet(fAmount), 12, 2), e.amount);
        EXPECT_EQ(dtos(fieldGet(fDat).date()), e.dat);
        EXPECT_EQ(fieldGet(fFlag).log() ? "T" : "F", e.flag);
        EXPECT_EQ(strOf(fieldGet(fCode), 5, 0), e.code);
        Value notes = fieldGet(fNotes);
        EXPECT_EQ(notes.valtype(), 'M');
        ASSERT_EQ(notes.str().size(), e.memoLength);
        // An empty memo has no last four characters: size() - 4 would wrap around and substr would
        // throw. The listing gives just the length, so the ending is checked here as well.
        if (e.memoLength) {
            EXPECT_EQ(notes.str().substr(notes.str().size() - 4), "\nend");
        }
    }
}

TEST_P(FixtureTables, SequentialScanVisitsEveryRecordInOrder) {
    const std::string table = GetParam();
    const std::string engine = table == "ntxpeople" ? "DBFDBE" : "FOXDBE";
    copyFixture(dir, table + ".dbf");
    copyFixture(dir, table + (engine == "DBFDBE" ? ".dbt" : ".fpt"));
    std::uint32_t count = 0;
    auto expected = readExpected(fixture(table + ".expected.txt"), count);
    // The name goes in without its extension, so the open has to find the .dbf file itself.
    ASSERT_TRUE(dbUseArea(true, engine, dir.file(table), "", false, false));
    std::uint32_t n = 0;
    for (dbGoTop(); !eof(); dbSkip()) {
        ++n;
        ASSERT_EQ(recNo(), n);
        ASSERT_EQ(fieldGet(1).str(), expected[n - 1].name);
    }
    EXPECT_EQ(n, count);
    // Backwards from the bottom.
    for (dbGoBottom(); !bof(); dbSkip(-1)) {
        // n still holds the count from the forward scan and goes down with every step, so a
        // skipped or repeated record shows at once.
        ASSERT_EQ(recNo(), n);
        --n;
    }
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(recNo(), 1u);  // BOF leaves the pointer on the first record
}

TEST_P(FixtureTables, ChangesWrittenHereReadBackAfterReopen) {
    const std::string table = GetParam();
    const std::string engine = table == "ntxpeople" ? "DBFDBE" : "FOXDBE";
    copyFixture(dir, table + ".dbf");
    copyFixture(dir, table + (engine == "DBFDBE" ? ".dbt" : ".fpt"));
    ASSERT_TRUE(dbUseArea(true, engine, dir.file(table + ".dbf"), "P", false, false));
    std::string bigMemo(3000, 'x');
    dbGoto(7);  // holds a memo of 1168 characters: a longer one moves to the end of the memo file
    fieldPut(fieldPos("NOTES"), Value(bigMemo));
    dbGoto(8);
    fieldPut(fieldPos("NOTES"), Value("short"));
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("Appended"));
    fieldPut(fieldPos("NOTES"), Value("new memo"));
    dbCloseArea();

    ASSERT_TRUE(dbUseArea(true, engine, dir.file(table + ".dbf"), "P", true, true));
    // The fixture has 3000 records, so the appended one is number 3001.
    EXPECT_EQ(lastRec(), 3001u);
    dbGoto(7);
    EXPECT_EQ(fieldGet(fieldPos("NOTES")).str(), bigMemo);
    dbGoto(8);
    EXPECT_EQ(fieldGet(fieldPos("NOTES")).str(), "short");
    dbGoto(3001);
    // The field is 20 wide: 8 characters of text and 12 blanks of padding.
    EXPECT_EQ(fieldGet(1).str(), std::string("Appended") + std::string(12, ' '));
    EXPECT_EQ(fieldGet(fieldPos("NOTES")).str(), "new memo");
    // Record 9 was not written. Its empty memo shows that the changes to records 7 and 8 did not
    // spill over.
    dbGoto(9);
    EXPECT_EQ(fieldGet(fieldPos("NOTES")).str().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTables, ::testing::Values("ntxpeople", "cdxpeople"));
