/*
 * Runs the two text engines, SDFDBE with fixed-width lines and DELDBE with delimited ones, through
 * the ordinary database calls, and compares the values read and the exact bytes written. The
 * fields of a table come from a structure file beside it, .sdt or .dst, or are derived from the
 * text when there is none. TextTableTest loads both engines, and TextTableWrites runs one create,
 * write and reopen sequence for each. EngineSetting changes a setting of an engine for the length
 * of a scope, so it has to be constructed before the table that depends on it is created or
 * opened.
 */
#include "platform/dbe/text_table_engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

// Returns the file byte for byte, so that line ends and the closing 0x1A can be compared as well.
std::string text(const std::string& path) {
    std::vector<unsigned char> b = readByteVector(path);
    return std::string(b.begin(), b.end());
}

void writeText(const std::string& path, const std::string& s) {
    writeBytes(path, std::vector<unsigned char>(s.begin(), s.end()));
}

// One record of a fixture's .expected.txt.
struct Expected {
    // Kept as text, blanks included; the tests format the field values with str and dtos to match.
    std::string name, amount, dat, flag, code;
};

// Skips the heading line and stops at the first line that starts with ORDER. The first two parts
// of a line are not used. If the file cannot be read the result is empty, and the record count
// checks of the callers then fail against a table that has records.
std::vector<Expected> expectedPeople() {
    std::ifstream in(fixture("cdxpeople.expected.txt"));
    std::vector<Expected> out;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind("ORDER", 0) != 0) {
        std::vector<std::string> p;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, '|');) p.push_back(part);
        // getline yields no part after a final '|', so a line that ends in an empty value comes
        // out one part short; the check keeps p[6] within bounds.
        if (p.size() < 7) continue;
        out.push_back({p[2], p[3], p[4], p[5], p[6]});
    }
    return out;
}

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Sets a DBEINFO item of an engine's data component for one test and puts the old value back.
class EngineSetting {
  public:
    // dbeInfo takes no engine name and works on the default engine, so the engine is made the
    // default for the call and the former default is restored at once. The value dbeInfo returns
    // while setting is the old one, which the destructor needs.
    EngineSetting(const char* engine, int item, const Value& v) : engine_(engine), item_(item) {
        std::string saved = dbeSetDefault(engine);
        old_ = dbeInfo(COMPONENT_DATA, item, v);
        dbeSetDefault(saved);
    }
    ~EngineSetting() {
        std::string saved = dbeSetDefault(engine_);
        dbeInfo(COMPONENT_DATA, item_, old_);
        dbeSetDefault(saved);
    }

  private:
    // The pointer is kept, not the text: the name must outlive the object, as the string literals
    // passed here do.
    const char* engine_;
    int item_;
    Value old_;
};

class TextTableTest : public DbeTest {
  protected:
    // The tests name both engines in dbUseArea, dbCreate and dbeSetDefault, so they are loaded
    // after the base fixture is set up and before a test body runs.
    void SetUp() override {
        DbeTest::SetUp();
        dbeLoad("SDFDBE");
        dbeLoad("DELDBE");
    }
};

TEST_F(TextTableTest, TheSdfFixtureReadsAsTheOtherRuntimeReadsItsTable) {
    std::string sdf = copyFixture(dir, "people.sdf");
    // The structure file shares the table's base name, and each of its lines gives name, type,
    // length and decimals. Here the fields cover 20 + 12 + 8 + 1 + 5 = 46 bytes of a line.
    writeText(dir.file("people.sdt"),
              "NAME,C,20,0\r\nAMOUNT,N,12,2\r\nDAT,D,8,0\r\nFLAG,L,1,0\r\nCODE,N,5,0\r\n");
    ASSERT_TRUE(dbUseArea(true, "SDFDBE", sdf, "", true, true));
    std::vector<Expected> want = expectedPeople();
    ASSERT_EQ(lastRec(), want.size());
    std::size_t i = 0;
    for (dbGoTop(); !eof(); dbSkip(1), ++i) {
        ASSERT_LT(i, want.size());
        EXPECT_EQ(fieldGet(1).str(), want[i].name) << i;
        // Formatting to the field's own width and decimals compares the leading blanks too.
        EXPECT_EQ(str(fieldGet(2).num(), 12, 2), want[i].amount) << i;
        EXPECT_EQ(dtos(fieldGet(3).date()), want[i].dat) << i;
        EXPECT_EQ(fieldGet(4).log() ? "T" : "F", want[i].flag) << i;
        EXPECT_EQ(str(fieldGet(5).num(), 5, 0), want[i].code) << i;
        EXPECT_FALSE(deleted());
    }
    EXPECT_EQ(i, want.size());
}

TEST_F(TextTableTest, TheDelimitedFixtureReadsWithADerivedStructure) {
    std::string csv = copyFixture(dir, "people.csv");
    // One type letter for each column, in order. There is no structure file here, so the engine
    // names the fields F1 to F5 and works out lengths and decimals from the data.
    EngineSetting types("DELDBE", DELDBE_FIELD_TYPES, Value("CNDLN"));
    ASSERT_TRUE(dbUseArea(true, "DELDBE", csv, "", true, true));
    Value st = dbStruct();
    ASSERT_EQ(st.arr()->size(), 5u);
    const char* types_[] = {"C", "N", "D", "L", "N"};
    // A row of dbStruct holds name, type, length and decimals at indexes 0 to 3.
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ((*(*st.arr())[k].arr())[0].str(), "F" + std::to_string(k + 1));
        EXPECT_EQ((*(*st.arr())[k].arr())[1].str(), types_[k]);
    }
    EXPECT_EQ((*(*st.arr())[1].arr())[3].num(), 2);  // decimals from the widest value
    std::vector<Expected> want = expectedPeople();
    ASSERT_EQ(lastRec(), want.size());
    std::size_t i = 0;
    for (dbGoTop(); !eof(); dbSkip(1), ++i) {
        // A derived length need not equal the 20 bytes of the fixed-width table, so trailing
        // blanks are dropped on both sides.
        EXPECT_EQ(rtrim(fieldGet(1).str()), rtrim(want[i].name)) << i;
        EXPECT_EQ(str(fieldGet(2).num(), 12, 2), want[i].amount) << i;
        EXPECT_EQ(dtos(fieldGet(3).date()), want[i].dat) << i;
        EXPECT_EQ(fieldGet(4).log() ? "T" : "F", want[i].flag) << i;
        EXPECT_EQ(str(fieldGet(5).num(), 5, 0), want[i].code) << i;
    }
}

// One engine with its table file, the structure file dbCreate writes beside it, and the exact
// content of the table file after the close.
struct WriteCase {
    const char* engine;
    const char* file;
    const char* structureFile;
    const char* bytes;
};

class TextTableWrites : public TextTableTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(TextTableWrites, CreatedTablesAreWrittenWithCrLfAndAnEofMark) {
    const WriteCase& c = GetParam();
    std::string file = dir.file(c.file);
    dbCreate(file,
             structure({row("NAME", "C", 6), row("AMT", "N", 7, 2), row("DAT", "D", 8), row("OK", "L", 1)}),
             c.engine);
    // The structure file has the same form for both engines; only its extension differs.
    EXPECT_EQ(text(dir.file(c.structureFile)), "NAME,C,6,0\r\nAMT,N,7,2\r\nDAT,D,8,0\r\nOK,L,1,0\r\n");
    ASSERT_TRUE(dbUseArea(true, c.engine, file, "T", false));
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("Smith"));
    fieldPut(2, Value(-3.5));
    fieldPut(3, Value(makeDate(2024, 2, 29)));
    fieldPut(4, Value(true));
    ASSERT_TRUE(dbAppend());  // a blank record
    dbCloseArea();
    // Compared after the close, because records changed in an exclusive area may wait in memory
    // until then.
    EXPECT_EQ(text(file), c.bytes);
    ASSERT_TRUE(dbUseArea(true, c.engine, file, "T", false));
    EXPECT_EQ(lastRec(), 2u);
    EXPECT_EQ(fieldGet(1).str(), "Smith ");
    EXPECT_EQ(fieldGet(2).num(), -3.5);
    EXPECT_EQ(dtos(fieldGet(3).date()), "20240229");
    EXPECT_TRUE(fieldGet(4).log());
    // The blank record holds spaces, or nothing between the commas, for its number and date. These
    // must read as 0 and as an empty date, not as an error; the logical was written out as F.
    dbSkip(1);
    EXPECT_EQ(fieldGet(2).num(), 0);
    EXPECT_TRUE(fieldGet(3).date().empty());
    EXPECT_FALSE(fieldGet(4).log());
}

// An SDF line is 6 + 7 + 8 + 1 = 22 bytes before its CR LF, and -3.5 in N 7,2 becomes two blanks
// and -3.50. The delimited line drops the padding and puts quotes around the character value
// alone. Both files end with 0x1A.
INSTANTIATE_TEST_SUITE_P(Engines, TextTableWrites,
                         ::testing::Values(WriteCase{"SDFDBE", "t.sdf", "t.sdt",
                                                     "Smith "
                                                     "  -3.50"
                                                     "20240229"
                                                     "T\r\n"
                                                     "      "
                                                     "       "
                                                     "        "
                                                     "F\r\n\x1A"},
                                           WriteCase{"DELDBE", "t.csv", "t.dst",
                                                     "\"Smith\",-3.50,20240229,T\r\n\"\",,,F\r\n\x1A"}));

TEST_F(TextTableTest, LfLinesAnUnterminatedLastLineAndAppendsAfterThem) {
    std::string file = dir.file("a.csv");
    writeText(dir.file("a.dst"), "NAME,C,5,0\r\nN,N,3,0\r\n");
    // Lines end in a bare LF, the last one has no end at all, and there is no 0x1A; still three
    // records must be found.
    writeText(file, "\"ab\",1\n\"cd\",2\n\"ef\",3");
    ASSERT_TRUE(dbUseArea(true, "DELDBE", file, "A", false));
    EXPECT_EQ(lastRec(), 3u);
    dbGoto(2);
    EXPECT_EQ(fieldGet(1).str(), "cd   ");
    // A record number past the end goes to end of file instead of stopping at record 3.
    dbGoto(99);
    EXPECT_TRUE(eof());
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("gh"));
    fieldPut(2, Value(4));
    dbCloseArea();
    // The old lines keep their LF. The third one is given a CR LF before the new record, since
    // otherwise "ef",3 and "gh",4 would run together on one line.
    EXPECT_EQ(text(file), "\"ab\",1\n\"cd\",2\n\"ef\",3\r\n\"gh\",4\r\n\x1A");
}

TEST_F(TextTableTest, AChangedRecordRewritesTheFile) {
    std::string file = dir.file("a.sdf");
    writeText(dir.file("a.sdt"), "NAME,C,3,0\r\n");
    writeText(file, "aaa\r\nbbb\r\nccc\r\n\x1A");
    ASSERT_TRUE(dbUseArea(true, "SDFDBE", file, "A", false));
    dbGoto(2);
    fieldPut(1, Value("XY"));
    // Moving on must not lose the change to record 2: the one commit below writes both records,
    // each padded to the field's 3 bytes.
    dbGoto(3);
    fieldPut(1, Value("Z"));
    dbCommit();
    EXPECT_EQ(text(file), "aaa\r\nXY \r\nZ  \r\n\x1A");
    dbCloseArea();
    // The close after a commit has nothing left to write and must not add a second 0x1A.
    EXPECT_EQ(text(file), "aaa\r\nXY \r\nZ  \r\n\x1A");
}

TEST_F(TextTableTest, DeleteAndRecallChangeNothing) {
    std::string file = dir.file("a.csv");
    writeText(dir.file("a.dst"), "NAME,C,3,0\r\n");
    // With this on, deleted records are hidden, so a deletion that had been kept would show as a
    // missing record in visibleRecords.
    writeText(file, "\"a\"\r\n\"b\"\r\n\x1A");
    set(SET_DELETED, Value(true));
    ASSERT_TRUE(dbUseArea(true, "DELDBE", file, "A", false));
    dbGoto(1);
    dbDelete();
    // A line holds field values and no deletion mark, so the record does not count as deleted even
    // right after dbDelete.
    EXPECT_FALSE(deleted());
    dbRecall();
    dbCloseArea();
    EXPECT_EQ(text(file), "\"a\"\r\n\"b\"\r\n\x1A");
    ASSERT_TRUE(dbUseArea(true, "DELDBE", file, "A", false));
    EXPECT_EQ(visibleRecords(), (std::vector<int>{1, 2}));
}

TEST_F(TextTableTest, AnSdfFileWithoutStructureIsOneLineField) {
    std::string file = dir.file("plain.sdf");
    writeText(file, "short\r\na longer line\r\n\x1A");
    ASSERT_TRUE(dbUseArea(true, "SDFDBE", file, "P", true, true));
    Value st = dbStruct();
    ASSERT_EQ(st.arr()->size(), 1u);
    EXPECT_EQ((*(*st.arr())[0].arr())[0].str(), "LINE");
    // The length of the longest line, "a longer line", becomes the length of the single field.
    EXPECT_EQ((*(*st.arr())[0].arr())[2].num(), 13);
    dbGoBottom();
    EXPECT_EQ(fieldGet(1).str(), "a longer line");
    dbCloseArea();
    // Automatic creation is off by default, so opening the table must not leave a structure file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("plain.sdt")));
    {
        // The braces end the setting before the last check. This open, unlike the first, is not
        // read-only, and it writes the derived structure to plain.sdt.
        EngineSetting autoCreate("SDFDBE", SDFDBE_AUTOCREATION, Value(true));
        ASSERT_TRUE(dbUseArea(true, "SDFDBE", file, "P", false));
        dbCloseArea();
    }
    EXPECT_EQ(text(dir.file("plain.sdt")), "LINE,C,13,0\r\n");
}

TEST_F(TextTableTest, SharingFollowsTheOpenModes) {
    std::string file = dir.file("s.csv");
    dbCreate(file, structure({row("N", "N", 3)}), "DELDBE");
    ASSERT_TRUE(dbUseArea(true, "DELDBE", file, "S1", true));
    ASSERT_TRUE(dbUseArea(true, "DELDBE", file, "S2", true));
    // S2 was opened last and is the current area, so the record is appended there; S1 must see it
    // after the commit.
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value(7));
    dbCommit();
    dbSelectArea("S1");
    dbGoBottom();
    EXPECT_EQ(lastRec(), 1u);
    EXPECT_EQ(fieldGet(1).num(), 7);
    // Both shared areas are still open, so an exclusive open is refused. That is reported by the
    // return value and netErr, not raised as an error.
    EXPECT_FALSE(dbUseArea(true, "DELDBE", file, "X", false));
    EXPECT_TRUE(netErr());
}

TEST_F(TextTableTest, EngineSettingsHaveTheirDefaults) {
    struct Case {
        const char* engine;
        int item;
        Value value;
    };
    std::vector<Case> cases{
        {"SDFDBE", DBE_NAME, Value("SDFDBE")},
        {"SDFDBE", DBE_DATATYPES, Value("CNDL")},
        {"SDFDBE", SDFDBE_STRUCTURE_EXT, Value(".sdt")},
        {"SDFDBE", SDFDBE_DECIMAL_TOKEN, Value(".")},
        {"SDFDBE", SDFDBE_LOGICAL_TOKEN, Value("TF")},
        {"SDFDBE", SDFDBE_AUTOCREATION, Value(false)},
        {"DELDBE", DBE_NAME, Value("DELDBE")},
        {"DELDBE", DBE_DATATYPES, Value("CNDL")},
        {"DELDBE", DELDBE_MODE, Value(2)},
        {"DELDBE", DELDBE_RECORD_TOKEN, Value("\r\n")},
        {"DELDBE", DELDBE_FIELD_TOKEN, Value(",")},
        {"DELDBE", DELDBE_DECIMAL_TOKEN, Value(".")},
        {"DELDBE", DELDBE_DELIMITER_TOKEN, Value("\"")},
        {"DELDBE", DELDBE_LOGICAL_TOKEN, Value("TF")},
        {"DELDBE", DELDBE_MAX_BUFFERSIZE, Value(65535)},
        {"DELDBE", DELDBE_FIELD_TYPES, Value("")},
    };
    // The loop changes the default engine for each case. The EXPECT checks do not leave the
    // function when they fail, so the restoring call at the end is still reached.
    std::string saved = dbeSetDefault();
    for (const Case& c : cases) {
        dbeSetDefault(c.engine);
        Value v = dbeInfo(COMPONENT_DATA, c.item);
        EXPECT_EQ(v.type(), c.value.type()) << c.engine << " " << c.item;
        // Values are compared only when both sides have the same type; a mismatch has already been
        // reported by the line above.
        if (v.isString() && c.value.isString()) {
            EXPECT_EQ(v.str(), c.value.str()) << c.engine << " " << c.item;
        } else if (v.isNumber() && c.value.isNumber()) {
            EXPECT_EQ(v.num(), c.value.num()) << c.engine << " " << c.item;
        } else if (v.isLogical() && c.value.isLogical()) {
            EXPECT_EQ(v.log(), c.value.log()) << c.engine << " " << c.item;
        }
    }
    dbeSetDefault(saved);
}

TEST_F(TextTableTest, TokensChangeWhatIsWrittenAndRead) {
    // The decimal comma would clash with the default field token, also a comma, so fields are
    // separated by a semicolon. In the logical token the first letter stands for true and the
    // second for false.
    EngineSetting field("DELDBE", DELDBE_FIELD_TOKEN, Value(";"));
    EngineSetting decimal("DELDBE", DELDBE_DECIMAL_TOKEN, Value(","));
    EngineSetting logical("DELDBE", DELDBE_LOGICAL_TOKEN, Value("JN"));
    std::string file = dir.file("t.csv");
    dbCreate(file, structure({row("NAME", "C", 4), row("AMT", "N", 6, 2), row("OK", "L", 1)}), "DELDBE");
    ASSERT_TRUE(dbUseArea(true, "DELDBE", file, "T", false));
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("ab"));
    fieldPut(2, Value(1.25));
    fieldPut(3, Value(true));
    dbCloseArea();
    EXPECT_EQ(text(file), "\"ab\";1,25;J\r\n\x1A");
    // The settings are still in force for this open; with the default tokens 1,25 would not read
    // back as one number.
    ASSERT_TRUE(dbUseArea(true, "DELDBE", file, "T", false));
    EXPECT_EQ(fieldGet(2).num(), 1.25);
    EXPECT_TRUE(fieldGet(3).log());
}

TEST_F(TextTableTest, TypesTheTextEnginesCannotStoreAreRefused) {
    // Both engines list CNDL as their data types, so a memo field is refused with the type error.
    for (const char* engine : {"SDFDBE", "DELDBE"}) {
        ErrorRef e =
            raisedError([&] { dbCreate(dir.file("m.txt"), structure({row("NOTES", "M", 10)}), engine); });
        ASSERT_TRUE(e) << engine;
        EXPECT_EQ(e->genCode, XPP_ERR_FIELD_TYPE) << engine;
    }
}

TEST_F(TextTableTest, ABrokenStructureFileIsAnError) {
    std::string file = dir.file("b.sdf");
    writeText(file, "x\r\n");
    // Semicolons in place of commas, and no decimals: the line does not have the form name, type,
    // length, decimals.
    writeText(dir.file("b.sdt"), "NAME;C;3\r\n");
    ErrorRef e = raisedError([&] { dbUseArea(true, "SDFDBE", file, "B", false); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->genCode, XPP_ERR_CORRUPT);
    // The failed open must not leave a half-opened area selected.
    EXPECT_FALSE(used());
}

}  // namespace
