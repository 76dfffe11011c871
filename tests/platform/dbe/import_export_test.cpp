/*
 * Runs dbImport and dbExport between DBF tables and text files, comparing records, deleted marks,
 * notifications and whole files. The current area is the target of an import and the source of an
 * export; the file named in the call is the other side. After the file name come the field list,
 * the FOR block, the WHILE block and the NEXT count, with the engine name later; an empty Value
 * leaves a limit out. Many tests also check that the current area and the default engine are what
 * they were before the call, even after an error.
 */
#include "platform/dbe/import_export.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/dbe/db_client.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/date.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

// Takes the file as raw bytes, so comparisons include line ends and the closing \x1A of a
// delimited text.
std::string text(const std::string& path) {
    std::vector<unsigned char> b = readByteVector(path);
    return std::string(b.begin(), b.end());
}

Value names(std::initializer_list<const char*> list) {
    Array a;
    for (const char* n : list) a.push_back(Value(n));
    return Value::array(std::move(a));
}

// A client of the target area: the notification codes it heard.
class Recorder : public Object, public DbClient {
  public:
    std::string className() const override { return "Recorder"; }
    void notify(int, int code, const Value&) override { codes.push_back(code); }
    std::vector<int> codes;
};

class ImportExportTest : public DbeTest {
  protected:
    // The text engines are loaded on top of what the base fixture sets up; the default engine is
    // expected to stay DBFNTX, which several tests check after a call.
    void SetUp() override {
        DbeTest::SetUp();
        dbeLoad("SDFDBE");
        dbeLoad("DELDBE");
    }
    // The fixture table cdxpeople (FOXDBE) open in a new area as PEOPLE.
    void openPeople() {
        // The memo file is copied first so that it already lies beside the table when the table is
        // opened.
        copyFixture(dir, "cdxpeople.fpt");
        ASSERT_TRUE(dbUseArea(true, "FOXDBE", copyFixture(dir, "cdxpeople.dbf"), "PEOPLE", false));
    }
};

// One engine with the name of the text it writes in the temporary directory and the fixture that
// text must equal byte for byte.
struct FixtureCase {
    const char* engine;
    const char* file;
    const char* fixtureFile;
};

class ExportToText : public ImportExportTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(ExportToText, TheFixtureTableExportsToTheOtherRuntimesTextFileByteForByte) {
    const FixtureCase& c = GetParam();
    openPeople();
    // Every field: the memo is left out because the text engines cannot store it.
    EXPECT_EQ(dbExport(dir.file(c.file), Value(), Value(), Value(), Value(), Value(), Value(), c.engine),
              3000u);
    EXPECT_EQ(text(dir.file(c.file)), text(fixture(c.fixtureFile)));
    EXPECT_EQ(alias(), "PEOPLE");
    EXPECT_EQ(dbeSetDefault(), "DBFNTX");
    // Reimported into a table of the fixture's structure: the same records, field by field.
    dbCreate(dir.file("back.dbf"),
             structure({row("NAME", "C", 20), row("AMOUNT", "N", 12, 2), row("DAT", "D", 8),
                        row("FLAG", "L", 1), row("CODE", "N", 5)}),
             "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("back.dbf"), "BACK", false));
    ImportResult r =
        dbImport(dir.file(c.file), Value(), Value(), Value(), Value(), Value(), Value(), c.engine);
    EXPECT_EQ(r.appended, 3000u);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(alias(), "BACK");
    dbGoTop();
    dbSelectArea("PEOPLE");
    dbGoTop();
    // Walks both tables in step. Field reads and skips act on the current area, so each comparison
    // switches to BACK and returns to PEOPLE; a round that ended in the wrong area would compare a
    // table with itself.
    for (std::uint32_t n = 1; n <= 3000; ++n) {
        for (int f = 1; f <= 5; ++f) {
            Value want = fieldGet(f);
            dbSelectArea("BACK");
            Value got = fieldGet(f);
            // The type is settled first because the branches below pick the accessor for both
            // values from the wanted one alone.
            ASSERT_EQ(got.valtype(), want.valtype()) << n << " " << f;
            if (want.isString()) {
                EXPECT_EQ(got.str(), want.str()) << n << " " << f;
            } else if (want.isNumber()) {
                EXPECT_EQ(got.num(), want.num()) << n << " " << f;
            } else if (want.isDate()) {
                EXPECT_EQ(got.date(), want.date()) << n << " " << f;
            } else {
                EXPECT_EQ(got.log(), want.log()) << n << " " << f;
            }
            dbSelectArea("PEOPLE");
        }
        dbSkip(1);
        dbSelectArea("BACK");
        dbSkip(1);
        dbSelectArea("PEOPLE");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportToText,
                         ::testing::Values(FixtureCase{"SDFDBE", "out.sdf", "people.sdf"},
                                           FixtureCase{"DELDBE", "out.csv", "people.csv"}));

// Ten thousand records with every field type go out through each engine and come back. Fields the
// engine stores come back equal; the others come back empty; deleted marks survive where the engine keeps
// them. No record is lost or invented.
class RoundTrip : public ImportExportTest, public ::testing::WithParamInterface<const char*> {};

// The order of these fields is relied on elsewhere: valueFor switches on the position and the
// round trip's type letters are indexed by it. The widths hold what valueFor makes: NAME needs at
// most 19 + 3 = 22 characters, and the lowest AMOUNT, -1000000.000, fills all 12.
Value fullStructure() {
    return structure({row("NAME", "C", 24), row("AMOUNT", "N", 12, 3), row("RATE", "F", 10, 2),
                      row("DAT", "D", 8), row("FLAG", "L", 1), row("NOTES", "M", 10), row("TAG", "V", 10)});
}

// Computes a field's value from the record number alone, so the check after the import can work
// out the same value again without keeping 70000 of them. For record 1 the hash is 2654435761,
// which gives the name "D", the amount -345564.239, the rate -142.39 and the date 6 February 2061.
Value valueFor(int n, int field) {
    std::uint32_t h = std::uint32_t(n) * 2654435761u;
    switch (field) {
        case 1: {
            std::string s;
            for (int i = 0; i < int(h % 20); ++i) s += char('A' + (h >> (i % 24)) % 26);
            // Every fifth name holds a comma, the character that separates fields in the delimited
            // text, so the engine has to keep it inside the field.
            if (n % 5 == 0) s += ", x";
            return Value(s);
        }
        case 2:
            return Value((double(h % 2000000000) - 1e9) / 1000.0);
        case 3:
            return Value(double(int(h % 100000) - 50000) / 100.0);
        case 4:
            // Every eleventh date is empty. Days stop at 28, so each month and year the hash picks
            // makes a valid date.
            return n % 11 == 0 ? Value(Date{})
                               : Value(makeDate(1900 + int(h % 200), 1 + int(h % 12), 1 + int(h % 28)));
        case 5:
            return Value(h % 3 == 0);
        case 6:
            // Every fourth memo is empty and the others contain a line break, which must not be
            // taken for the end of a record.
            return Value::memo(n % 4 == 0 ? std::string() : "memo " + std::to_string(n) + "\r\nend");
        default:
            return Value("tag" + std::to_string(n % 97));
    }
}

// Values of different kinds are unequal. Trailing blanks are dropped from strings because a
// character field comes back padded to its width, while valueFor gives the bare text; numbers must
// match exactly.
bool sameValue(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.num() == b.num();
    if (a.isDate() && b.isDate()) return a.date() == b.date();
    if (a.isLogical() && b.isLogical()) return a.log() == b.log();
    if (a.isString() && b.isString()) {
        std::string x = a.str(), y = b.str();
        while (!x.empty() && x.back() == ' ') x.pop_back();
        while (!y.empty() && y.back() == ' ') y.pop_back();
        return x == y;
    }
    return false;
}

// The value expected from a field the engine could not store. The empty string also matches a
// field full of blanks, since sameValue drops them.
Value emptyLike(const Value& v) {
    if (v.isNumber()) return Value(0);
    if (v.isDate()) return Value(Date{});
    if (v.isLogical()) return Value(false);
    return Value(std::string());
}

TEST_P(RoundTrip, TenThousandRecordsOfEveryTypeComeBackFieldByField) {
    const std::string engine = GetParam();
    const int count = 10000;
    dbCreate(dir.file("src.dbf"), fullStructure(), "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("src.dbf"), "SRC", false));
    for (int n = 1; n <= count; ++n) {
        ASSERT_TRUE(dbAppend());
        for (int f = 1; f <= 7; ++f) fieldPut(f, valueFor(n, f));
        if (n % 7 == 0) dbDelete();
    }
    dbCommit();
    // Letters of the field types that survive the trip. The text engines lose the F, M and V
    // fields; the two table engines keep all seven.
    std::string stored = engine == "SDFDBE" || engine == "DELDBE" ? "CNDL" : "CNDLMFV";
    // The length of the list tells the engines apart: four letters mean a text engine, which has
    // no place for a deleted mark, and seven a table engine.
    bool keepsDeleted = stored.size() > 4;
    std::string out = dir.file(engine == "SDFDBE" ? "out.sdf" : engine == "DELDBE" ? "out.csv" : "out.dbf");

    EXPECT_EQ(dbExport(out, Value(), Value(), Value(), Value(), Value(), Value(), engine),
              std::uint32_t(count));
    dbCreate(dir.file("back.dbf"), fullStructure(), "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("back.dbf"), "BACK", false));
    ImportResult r = dbImport(out, Value(), Value(), Value(), Value(), Value(), Value(), engine);
    EXPECT_EQ(r.appended, std::uint32_t(count));
    // Stops here if the count is wrong, since the loop below goes to each record by number and
    // relies on record n coming from source record n.
    ASSERT_EQ(lastRec(), std::uint32_t(count));

    const char types[] = {'C', 'N', 'F', 'D', 'L', 'M', 'V'};
    for (int n = 1; n <= count; ++n) {
        dbGoto(std::uint32_t(n));
        for (int f = 1; f <= 7; ++f) {
            bool kept = stored.find(types[f - 1]) != std::string::npos;
            // A field outside the stored list is still checked: it has to be empty, not filled
            // from a neighbouring column.
            Value want = kept ? valueFor(n, f) : emptyLike(valueFor(n, f));
            ASSERT_TRUE(sameValue(fieldGet(f), want)) << engine << " record " << n << " field " << f;
        }
        ASSERT_EQ(deleted(), keepsDeleted && n % 7 == 0) << engine << " record " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RoundTrip, ::testing::Values("DBFDBE", "FOXDBE", "SDFDBE", "DELDBE"));

TEST_F(ImportExportTest, ImportCopiesSameNamedFieldsWhoseTypesFit) {
    dbCreate(dir.file("src.dbf"),
             structure({row("NAME", "C", 12), row("NUM", "N", 6, 1), row("TXT", "M", 10), row("WHEN", "D", 8),
                        row("ONLYSRC", "C", 3)}),
             "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("src.dbf"), "SRC", false));
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("abcdefghijkl"));
    fieldPut(2, Value(12.5));
    fieldPut(3, Value::memo("memo text"));
    fieldPut(4, Value(makeDate(2020, 5, 6)));
    fieldPut(5, Value("src"));
    dbCloseArea();
    dbCreate(dir.file("dst.dbf"),
             structure({row("name", "C", 4), row("NUM", "C", 6), row("TXT", "C", 20), row("WHEN", "D", 8),
                        row("ONLYDST", "N", 3)}),
             "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("dst.dbf"), "DST", false));
    ImportResult r =
        dbImport(dir.file("src.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE");
    EXPECT_EQ(r.appended, 1u);
    dbGoBottom();
    EXPECT_EQ(fieldGet(1).str(), "abcd");                  // cut to the field
    EXPECT_EQ(fieldGet(2).str(), "      ");                // N into C does not fit: left empty
    EXPECT_EQ(fieldGet(3).str(), "memo text           ");  // M into C
    EXPECT_EQ(dtos(fieldGet(4).date()), "20200506");
    EXPECT_EQ(fieldGet(5).num(), 0);
    // A field list limits the copy; names are case-blind and may carry blanks.
    r = dbImport(dir.file("src.dbf"), names({"when ", "NOSUCH"}), Value(), Value(), Value(), Value(), Value(),
                 "DBFDBE");
    // NOSUCH matches no field and is passed over, where dbExport raises XPP_ERR_NOFIELD for such a
    // name. NAME is not listed, so the new record leaves it blank.
    EXPECT_EQ(r.appended, 1u);
    dbGoBottom();
    EXPECT_EQ(fieldGet(1).str(), "    ");
    EXPECT_EQ(dtos(fieldGet(4).date()), "20200506");
}

// A delimited line that does not read whole into the source's structure (a text that held the delimiter: its
// fields are cut or shift) stops the import before it, with its line number and why; the lines before it
// are appended. Both with lines read through the file and with a record token that has the file read whole,
// and also when the scan is not the plain copy of every record.
TEST_F(ImportExportTest, ADelimitedLineThatDoesNotReadWholeStopsTheImportBeforeIt) {
    const struct {
        const char* what;
        const char* token;  // DELDBE_RECORD_TOKEN
        bool withFor;
    } cases[] = {{"lines", "\r\n", false}, {"a FOR condition", "\r\n", true}, {"read whole", "|", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbCloseAll();
        // dbeInfo acts on the default engine, so DELDBE is made the default just for this call.
        // Both calls return the earlier setting, which is kept for the end of the round.
        const std::string saved = dbeSetDefault("DELDBE");
        const Value token = dbeInfo(COMPONENT_DATA, DELDBE_RECORD_TOKEN, Value(c.token));
        dbeSetDefault(saved);
        const std::string src = dir.file("src.csv");
        // The create gives the source its structure of two fields; the text is then written over
        // by hand, in binary mode so that the separators reach the file unchanged.
        dbCreate(src, structure({row("NAME", "C", 20), row("QTY", "N", 5)}), "DELDBE");
        const std::string sep = c.token;
        {
            std::ofstream out(src, std::ios::binary | std::ios::trunc);
            // The third record's text holds quotes and a comma, and that comma splits it: two
            // pieces of text and the number 3 make three fields instead of two.
            out << "\"A\",1" << sep << "\"B\",2" << sep << "\"He said \"hi\", ok\",3" << sep << "\"D\",4"
                << sep;
        }
        dbCreate(dir.file("dst.dbf"), structure({row("NAME", "C", 20), row("QTY", "N", 5)}), "DBFDBE");
        ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("dst.dbf"), "DST", false));
        const Value forBlock =
            c.withFor ? makeBlock([](std::span<const Value>) { return Value(true); }) : Value();
        const ImportResult r = dbImport(src, Value(), forBlock, Value(), Value(), Value(), Value(), "DELDBE");
        EXPECT_EQ(r.appended, 2u);
        // Record numbers count from 1, so the refused one is 3 and the two before it are in the
        // table. The fourth is well formed but is not imported either.
        EXPECT_EQ(r.rejected, 3u);
        EXPECT_EQ(r.rejectedWhy, "it holds 3 fields where the structure has 2");
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(lastRec(), 2u);
        dbGoBottom();
        EXPECT_EQ(fieldGet(1).str(), "B" + std::string(19, ' '));
        dbCloseAll();
        // The token belongs to the engine and outlives the tables, so it is put back before the
        // next case, which sets its own.
        dbeSetDefault("DELDBE");
        dbeInfo(COMPONENT_DATA, DELDBE_RECORD_TOKEN, token);
        dbeSetDefault(saved);
    }
}

TEST_F(ImportExportTest, ScopesRunOverTheSourceWithTheSourceCurrent) {
    // Records 2 and 4 are marked deleted; FLAG is true on odd IDs and AMT is 1.5 times the ID. The
    // cases below count on all three.
    numberedTable(dir.file("src.dbf"), "SRC", 10, {2, 4});
    dbCloseArea();
    dbCreate(dir.file("dst.dbf"), structure({row("ID", "N", 4), row("OTHER", "C", 2)}), "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("dst.dbf"), "DST", false));
    // What one import is limited by, then the IDs and deleted marks the target must hold, in
    // record order. An empty Value sets no limit.
    struct Case {
        const char* what;
        Value forBlock, whileBlock, next;
        bool hideDeleted;
        std::vector<int> ids;
        std::vector<bool> deletedMarks;
    };
    // For the FOR case, AMT > 6 needs an ID above 4 and FLAG an odd one, leaving 5, 7 and 9. WHILE
    // ID < 4 stops at record 4 for good. NEXT 3 with deleted records hidden does not count record
    // 2 or 4, so it reaches 5.
    std::vector<Case> cases{
        {"everything, deleted marks carried",
         Value(),
         Value(),
         Value(),
         false,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {false, true, false, true, false, false, false, false, false, false}},
        {"hidden deleted records are left out",
         Value(),
         Value(),
         Value(),
         true,
         {1, 3, 5, 6, 7, 8, 9, 10},
         std::vector<bool>(8, false)},
        {"FOR names a field only the source has",
         expr("FLAG .AND. AMT > 6"),
         Value(),
         Value(),
         false,
         {5, 7, 9},
         {false, false, false}},
        {"WHILE ends the import", Value(), expr("ID < 4"), Value(), false, {1, 2, 3}, {false, true, false}},
        {"NEXT counts from the first record",
         Value(),
         Value(),
         Value(3),
         true,
         {1, 3, 5},
         {false, false, false}},
        {"NEXT 0 imports nothing", Value(), Value(), Value(0), true, {}, {}},
    };
    for (const Case& c : cases) {
        // Empties the target so that the lists hold this case's records alone; the table is open
        // exclusively, which a zap needs.
        dbZap();
        set(SET_DELETED, Value(c.hideDeleted));
        ImportResult r =
            dbImport(dir.file("src.dbf"), Value(), c.forBlock, c.whileBlock, c.next, Value(), Value());
        set(SET_DELETED, Value(false));
        EXPECT_EQ(r.appended, c.ids.size()) << c.what;
        EXPECT_EQ(alias(), "DST") << c.what;
        std::vector<int> ids;
        std::vector<bool> marks;
        // SET_DELETED is off again by now; left on, the walk would skip records that arrived with
        // their mark and the lists would come out short.
        for (dbGoTop(); !eof(); dbSkip(1)) {
            ids.push_back(int(fieldGet(1).num()));
            marks.push_back(deleted());
        }
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(marks, c.deletedMarks) << c.what;
    }
}

// The source is the very table being appended to, so it grows during the scan. The import has to
// stop at the five records it began with instead of following its own appends.
TEST_F(ImportExportTest, ImportingATableIntoItselfEnds) {
    numberedTable(dir.file("t.dbf"), "T", 5);
    dbCloseArea();
    // Opened shared, because the import opens the same file a second time as its source.
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("t.dbf"), "T", true));
    ImportResult r = dbImport(dir.file("t.dbf"));
    EXPECT_EQ(r.appended, 5u);
    dbUnlock();
    EXPECT_EQ(lastRec(), 10u);
    // Records 6 to 10 copy 1 to 5, so the last one carries ID 5.
    dbGoto(10);
    EXPECT_EQ(fieldGet(1).num(), 5);
}

TEST_F(ImportExportTest, AnImportBrokenOffByAnErrorRestoresTheAreaAndTheEngineAndReportsItsCount) {
    dbCreate(dir.file("src.dbf"), structure({row("N", "N", 8)}), "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("src.dbf"), "SRC", false));
    for (int v : {1, 22, 333, 4444, 55}) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value(v));
    }
    dbCloseArea();
    // The target field has three digits: 1, 22 and 333 fit, and 4444 raises the error on the
    // fourth record.
    dbCreate(dir.file("dst.dbf"), structure({row("N", "N", 3)}), "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("dst.dbf"), "DST", false));
    int areasBefore = int(WorkAreas::forThisThread().inUse().size());
    // Handed in as the last argument and filled as the import runs; when the call ends in an error
    // there is no returned result to read the count from.
    ImportResult progress;
    ErrorRef e = raisedError([&] {
        dbImport(dir.file("src.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE",
                 &progress);
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->genCode, XPP_ERR_FIELD_LEN);
    EXPECT_EQ(progress.appended, 3u);  // the fourth record was appended, but its number did not fit
    EXPECT_FALSE(progress.finished);
    EXPECT_EQ(alias(), "DST");
    EXPECT_EQ(dbeSetDefault(), "DBFNTX");
    EXPECT_EQ(int(WorkAreas::forThisThread().inUse().size()), areasBefore);  // the source is closed
    // A file that cannot be opened and an engine name that does not exist fail before a record is
    // read; area and default engine must survive these as well.
    ErrorRef missing = raisedError([&] { dbImport(dir.file("nosuch.dbf")); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(alias(), "DST");
    ErrorRef badEngine = raisedError([&] {
        dbImport(dir.file("src.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), "NOSUCHDBE");
    });
    ASSERT_TRUE(badEngine);
    EXPECT_EQ(badEngine->genCode, XPP_ERR_DBE_NAME);
    EXPECT_EQ(dbeSetDefault(), "DBFNTX");
}

TEST_F(ImportExportTest, ExportTakesTheFieldListTheScopeAndTheFilter) {
    numberedTable(dir.file("src.dbf"), "SRC", 10);
    dbSetFilter(expr("ID != 4"), "ID != 4");
    // NEXT counts from the current record, not from the top, so this position decides which
    // records go out.
    dbGoto(3);
    // Column order follows the list, AMT before ID, and the names match despite case and blanks,
    // as does the engine's name. NEXT counts records before FOR is asked: record 6 uses up one of
    // the four although it is not written.
    std::uint32_t n = dbExport(dir.file("out.csv"), names({"amt", "ID "}), expr("FLAG"), Value(), Value(4),
                               Value(), Value(), "delDBE");
    EXPECT_EQ(n, 3u);  // NEXT 4 from record 3 visits 3, 5, 6 and 7 (4 is filtered); FLAG holds on 3, 5, 7
    EXPECT_EQ(text(dir.file("out.csv")), "4.50,3\r\n7.50,5\r\n10.50,7\r\n\x1A");
    EXPECT_EQ(alias(), "SRC");
    EXPECT_EQ(dbeSetDefault(), "DBFNTX");
}

TEST_F(ImportExportTest, ExportRefusesWhatItMustNotTouch) {
    numberedTable(dir.file("src.dbf"), "SRC", 3);
    // The target is the file of the open source itself. Creating it would wipe the records being
    // read, so the call is refused and all three remain.
    ErrorRef self = raisedError([&] {
        dbExport(dir.file("src.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE");
    });
    ASSERT_TRUE(self);
    EXPECT_EQ(self->genCode, XPP_ERR_CREATE);
    EXPECT_EQ(lastRec(), 3u);
    ErrorRef field = raisedError([&] { dbExport(dir.file("o.dbf"), names({"NOSUCH"})); });
    ASSERT_TRUE(field);
    EXPECT_EQ(field->genCode, XPP_ERR_NOFIELD);
    // Its one field is a memo, which the text engine cannot store. No field is left to write, and
    // that is an error rather than an empty file.
    dbCreate(dir.file("memo.dbf"), structure({row("NOTES", "M", 10)}), "DBFDBE");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("memo.dbf"), "MEMO", false));
    ErrorRef nothing = raisedError(
        [&] { dbExport(dir.file("o.sdf"), Value(), Value(), Value(), Value(), Value(), Value(), "SDFDBE"); });
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->genCode, XPP_ERR_ARG_VALUE);
    EXPECT_EQ(alias(), "MEMO");
    EXPECT_EQ(dbeSetDefault(), "DBFNTX");
}

TEST_F(ImportExportTest, ExportReplacesAnExistingFileAndCarriesDeletedMarks) {
    numberedTable(dir.file("src.dbf"), "SRC", 4, {2});
    ASSERT_EQ(dbExport(dir.file("o.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE"),
              4u);
    // The second export to the same name must replace the first: three records, IDs 2 to 4, where
    // adding to the file would give seven. Record 2 comes first with its deleted mark.
    ASSERT_EQ(
        dbExport(dir.file("o.dbf"), Value(), expr("ID > 1"), Value(), Value(), Value(), Value(), "DBFDBE"),
        3u);
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("o.dbf"), "O", false));
    EXPECT_EQ(lastRec(), 3u);
    dbGoTop();
    EXPECT_EQ(fieldGet(1).num(), 2);
    EXPECT_TRUE(deleted());
}

}  // namespace

namespace {

// A FOR that always holds, in a block the scans cannot see into.
Value opaqueTrue() {
    return makeBlock([](std::span<const Value>) { return Value(true); });
}

// Files equal but for the date of the last change in a DBF header (bytes 1 to 3).
void expectSameFiles(const std::string& a, const std::string& b) {
    // The sizes are compared first, which also keeps the copying of the date bytes within both
    // buffers. Text files have no such header and are compared whole.
    std::vector<unsigned char> x = readByteVector(a), y = readByteVector(b);
    ASSERT_EQ(x.size(), y.size());
    if (a.size() > 4 && a.substr(a.size() - 4) == ".dbf")
        for (std::size_t i = 1; i < 4 && i < x.size(); ++i) x[i] = y[i];
    EXPECT_TRUE(x == y);
}

// A copy of the whole table in natural order takes the records in blocks; a FOR that always holds (in a
// block the copy cannot see into) makes the same copy record by record. Both give the same files and leave
// the source at its end.
TEST_F(ImportExportTest, WholeTableCopiesEqualRecordByRecordCopies) {
    const int count = 5000;  // many blocks
    std::vector<int> gone;
    // Marks 3, 10, 17 and so on to 4994, which is 714 records, and then the last one, 5000. Hiding
    // them leaves 4285, with gaps inside the table and one at its very end.
    for (int i = 3; i < count; i += 7) gone.push_back(i);
    gone.push_back(count);
    numberedTable(dir.file("src.dbf"), "SRC", count, gone);
    Value srcStructure =
        structure({row("ID", "N", 4), row("NAME", "C", 10), row("FLAG", "L", 1), row("AMT", "N", 8, 2)});
    struct Case {
        const char* engine;
        const char* ext;
        bool hideDeleted;
    };
    const Case cases[] = {{"DBFDBE", "dbf", false},
                          {"DBFDBE", "dbf", true},
                          {"SDFDBE", "sdf", false},
                          {"SDFDBE", "sdf", true},
                          {"DELDBE", "csv", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.engine) + (c.hideDeleted ? " hiding deleted records" : ""));
        set(SET_DELETED, Value(c.hideDeleted));
        const std::uint32_t expected = std::uint32_t(c.hideDeleted ? count - int(gone.size()) : count);
        std::string whole = dir.file(std::string("whole.") + c.ext),
                    each = dir.file(std::string("each.") + c.ext);
        dbSelectArea("SRC");
        // Starts in the middle on purpose: without NEXT the export covers the table from its first
        // record wherever the pointer stood, and ends on 5001, one past the last.
        dbGoto(10);
        EXPECT_EQ(dbExport(whole, Value(), Value(), Value(), Value(), Value(), Value(), c.engine), expected);
        EXPECT_TRUE(eof());
        EXPECT_EQ(recNo(), std::uint32_t(count + 1));
        dbGoto(10);
        EXPECT_EQ(dbExport(each, Value(), opaqueTrue(), Value(), Value(), Value(), Value(), c.engine),
                  expected);
        EXPECT_TRUE(eof());
        expectSameFiles(whole, each);
        // Imported back both ways: the same tables.
        for (const char* name : {"back1.dbf", "back2.dbf"}) {
            dbCreate(dir.file(name), srcStructure, "DBFDBE");
            ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file(name), "BACK", false));
            // The character after "back" picks the way: back1 is imported without a condition,
            // back2 with the opaque FOR.
            Value forBlock = name[4] == '1' ? Value() : opaqueTrue();
            EXPECT_EQ(
                dbImport(whole, Value(), forBlock, Value(), Value(), Value(), Value(), c.engine).appended,
                expected);
            EXPECT_EQ(lastRec(), expected);
            dbCloseArea();
        }
        // Record counts alone would not show a wrong deleted mark or a shifted field, so the two
        // tables are compared as files.
        expectSameFiles(dir.file("back1.dbf"), dir.file("back2.dbf"));
    }
}

TEST_F(ImportExportTest, ClientsOfTheTargetHearEveryAppendAndFieldWrite) {
    numberedTable(dir.file("src.dbf"), "SRC", 2);
    dbCloseArea();
    // The codes for one record: the move, the append, then one change for each of the two fields
    // copied, ID and AMT.
    std::vector<int> perRecord{NOTIFY_BEFORE_MOVE, NOTIFY_RECORD_APPENDED, NOTIFY_RECORD_CHANGED,
                               NOTIFY_RECORD_CHANGED};
    for (bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "with a client" : "without");
        std::string target = dir.file(listening ? "dst1.dbf" : "dst2.dbf");
        dbCreate(target, structure({row("ID", "N", 4), row("AMT", "N", 8, 2)}), "DBFDBE");
        ASSERT_TRUE(dbUseArea(true, "DBFDBE", target, "DST", false));
        // Made in both rounds but registered in one. In the other its list must stay empty, while
        // the table must receive the same records.
        auto rec = std::make_shared<Recorder>();
        if (listening) dbRegisterClient(Value(rec));
        ImportResult r =
            dbImport(dir.file("src.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE");
        EXPECT_EQ(r.appended, 2u);
        std::vector<int> want;
        if (listening) {
            for (int i = 0; i < 2; ++i) want.insert(want.end(), perRecord.begin(), perRecord.end());
            // One table change follows after the last record, so two records give 2 * 4 + 1 = 9
            // codes.
            want.push_back(NOTIFY_TABLE_CHANGED);
        }
        EXPECT_EQ(rec->codes, want);
        for (std::uint32_t n : {1u, 2u}) {
            dbGoto(n);
            EXPECT_EQ(fieldGet(1).num(), n);
            EXPECT_EQ(fieldGet(2).num(), n * 1.5);
        }
        dbCloseArea();
    }
}

TEST_F(ImportExportTest, ImportedRecordsReachTheTargetsOrders) {
    numberedTable(dir.file("src.dbf"), "SRC", 30);
    dbCloseArea();
    std::string target = dir.file("dst.dbf");
    dbCreate(target, structure({row("ID", "N", 4), row("NAME", "C", 10)}), "DBFNTX");
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", target, "DST", false));
    // The order exists before the import, so its keys have to come from the import's own appends;
    // nothing here rebuilds it afterwards.
    ordCreate(dir.file("dst_name.ntx"), "BYNAME", "NAME");
    ImportResult r =
        dbImport(dir.file("src.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE");
    EXPECT_EQ(r.appended, 30u);
    std::vector<std::string> walked;
    // Walks by the order, not by record number. A count of 30 shows that no key is missing or
    // doubled, and the sort check that each went to its place.
    for (dbGoTop(); !eof(); dbSkip(1)) walked.push_back(fieldGet(2).str());
    ASSERT_EQ(walked.size(), 30u);
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
    ASSERT_TRUE(dbSeek(Value("NAME17")));
    EXPECT_EQ(fieldGet(1).num(), 17);
}

}  // namespace
