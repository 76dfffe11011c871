// The export engine on a small table with a memo field and a deleted record.
#include "app/tableeditor/tools/xo_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include "app/common/dbe_sys.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/import_export.h"

#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "support/temp_dir.h"
#include "tests/app/common/table_fixture.h"

namespace {

using xpp::Value;

// Four records, the second marked deleted, with the pointer parked on the third. The tests export
// from this area, read the result back through read, and check that area, pointer and default
// engine are as before.
class XoExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        xpp::dbeSetDefault("DBFNTX");
        source = dir.file("SOURCE.DBF");
        // 12345 and 45678 fill the five digits of QTY, which the test with the narrow target
        // relies on. CID has a blank date and an empty memo.
        zytest::makeTable(
            source,
            {{"NAME", "C", 10, 0},
             {"QTY", "N", 5, 0},
             {"BORN", "D", 8, 0},
             {"OK", "L", 1, 0},
             {"NOTES", "M", 10, 0}},
            {{Value("ANN"), Value(1), Value(xpp::makeDate(2001, 2, 3)), Value(true), Value("memo one")},
             {Value("BOB"), Value(12345), Value(xpp::makeDate(2002, 3, 4)), Value(false), Value("memo two")},
             {Value("CID"), Value(3), Value(xpp::Date{}), Value(true), Value("")},
             {Value("DAN"), Value(45678), Value(xpp::makeDate(2004, 5, 6)), Value(false),
              Value("memo four")}});
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", source, "SOURCE", false, false));
        xpp::dbGoto(2);
        xpp::dbDelete();
        // Neither the first nor the last record, so a pointer left behind by a scan is noticed.
        xpp::dbGoto(3);
    }
    void TearDown() override {
        xpp::dbCloseAll();
        xpp::dbeSetDefault("DBFNTX");
    }

    // The rows of `file` read through `engine`: each record's values and its deleted mark.
    struct Read {
        Value structure;
        std::vector<std::vector<Value>> rows;
        std::vector<bool> deleted;
    };
    // Opens the file in an area of its own and then selects the area that was current on entry.
    // Alias checks made after a read therefore still tell which area the export left selected.
    Read read(const std::string& file, const std::string& engine) {
        Read r;
        const int before = xpp::select();
        EXPECT_TRUE(xpp::dbUseArea(true, engine, file, "CHECK", false, true));
        r.structure = xpp::dbStruct();
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) {
            std::vector<Value> row;
            for (int i = 1; i <= xpp::fCount(); ++i) row.push_back(xpp::fieldGet(i));
            r.rows.push_back(row);
            r.deleted.push_back(xpp::deleted());
        }
        xpp::dbCloseArea();
        xpp::dbSelectArea(before);
        return r;
    }
    static std::vector<std::string> names(const Value& structure) {
        std::vector<std::string> out;
        for (const auto& row : *structure.arr()) out.push_back(row.arr()->at(0).str());
        return out;
    }

    zytest::TempDir dir;
    std::string source;
};

TEST_F(XoExportTest, DbfTargetKeepsStructureValuesMemosAndTheDeletedMark) {
    // The engine name is given in lower case on purpose: the export has to accept it so.
    const auto bad = zy::XoExport(dir.file("OUT.DBF"), {}, {}, {}, {}, {}, {}, "dbfntx");
    EXPECT_TRUE(bad.empty());
    const Read r = read(dir.file("OUT.DBF"), "DBFNTX");
    EXPECT_EQ(names(r.structure), (std::vector<std::string>{"NAME", "QTY", "BORN", "OK", "NOTES"}));
    ASSERT_EQ(r.rows.size(), 4u);
    // Character values come back padded with blanks to the field length of 10.
    EXPECT_EQ(r.rows[0][0].str(), "ANN       ");
    EXPECT_EQ(r.rows[1][1].num(), 12345);
    EXPECT_EQ(r.rows[0][2].date(), xpp::makeDate(2001, 2, 3));
    EXPECT_TRUE(r.rows[0][3].log());
    EXPECT_EQ(r.rows[1][4].str(), "memo two");
    // The deleted record is copied along with its mark, not skipped.
    EXPECT_EQ(r.deleted, (std::vector<bool>{false, true, false, false}));
    // The source is current again, on its record, and the default engine is the one of before.
    EXPECT_EQ(xpp::alias(), "SOURCE");
    EXPECT_EQ(xpp::recNo(), 3u);
    EXPECT_EQ(xpp::dbeSetDefault(), "DBFNTX");
}

TEST_F(XoExportTest, TextTargetsLeaveTheMemoOutAndCarryNoMarks) {
    struct Case {
        std::string engine, file;
        bool autoCreation;  // SDFDBE_AUTOCREATION after the export
    };
    for (const Case& c : {Case{"SDFDBE", "OUT1.TXT", false}, Case{"SDFCDX", "OUT2.TXT", true},
                          Case{"DELDBE", "OUT3.CSV", false}}) {
        SCOPED_TRACE(c.engine);
        {
            // dbeInfo speaks to the default engine, so SDFDBE is made the default for a moment.
            // Starting each round from false means that a true found at its end was set during
            // that round.
            xpp::dbeSetDefault("SDFDBE");
            xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::SDFDBE_AUTOCREATION, Value(false));
            xpp::dbeSetDefault("DBFNTX");
        }
        EXPECT_TRUE(zy::XoExport(dir.file(c.file), {}, {}, {}, {}, {}, {}, c.engine).empty());
        const Read r = read(dir.file(c.file), c.engine);
        // The source has five fields; the memo NOTES is the one dropped.
        EXPECT_EQ(names(r.structure), (std::vector<std::string>{"NAME", "QTY", "BORN", "OK"}));
        ASSERT_EQ(r.rows.size(), 4u);
        EXPECT_EQ(r.rows[1][1].num(), 12345);
        EXPECT_EQ(r.rows[3][2].date(), xpp::makeDate(2004, 5, 6));
        // Record 2 still arrives as a row, but the text file has nowhere to keep its mark.
        EXPECT_EQ(r.deleted, (std::vector<bool>{false, false, false, false}));
        xpp::dbeSetDefault("SDFDBE");
        EXPECT_EQ(xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::SDFDBE_AUTOCREATION).log(), c.autoCreation);
        xpp::dbeSetDefault("DBFNTX");
    }
    xpp::dbeSetDefault("DELDBE");
    // The last round exported through DELDBE and left the type letters of NAME, QTY, BORN and OK,
    // in that order.
    EXPECT_EQ(xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DELDBE_FIELD_TYPES).str(), "CNDL");
    // The letters outlast the export, so they are reset for the tests that follow.
    xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DELDBE_FIELD_TYPES, Value(std::string()));
    xpp::dbeSetDefault("DBFNTX");
}

TEST_F(XoExportTest, FieldListSetsTheTargetOrderAndAppendAddsToAnExistingFile) {
    const std::string out = dir.file("PART.DBF");
    // Lower case and trailing blanks in the list must still find the fields; the target gets the
    // names as the source spells them.
    EXPECT_TRUE(zy::XoExport(out, {"qty ", "NAME "}).empty());
    Read r = read(out, "DBFNTX");
    EXPECT_EQ(names(r.structure), (std::vector<std::string>{"QTY", "NAME"}));
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[3][1].str(), "DAN       ");

    // Appending keeps what is there; without lAppend the file is made anew.
    EXPECT_TRUE(zy::XoExport(out, {"QTY", "NAME"}, {}, {}, {}, {}, {}, {}, {}, true, true).empty());
    // Four rows of the first export and four appended ones.
    EXPECT_EQ(read(out, "DBFNTX").rows.size(), 8u);
    EXPECT_TRUE(zy::XoExport(out, {"QTY", "NAME"}).empty());
    EXPECT_EQ(read(out, "DBFNTX").rows.size(), 4u);
}

TEST_F(XoExportTest, FailedRecordsAreListedAndStopTheCopyOnlyWhenAsked) {
    // A target whose QTY holds two digits: 12345 and 45678 cannot be written.
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        const std::string out = dir.file(stop ? "NARROW1.DBF" : "NARROW2.DBF");
        // The target is made beforehand and the export appends to it. Without appending, the file
        // would be made anew and the narrow QTY would be gone.
        xpp::dbCreate(out,
                      Value::array({Value::array({Value("QTY"), Value("N"), Value(2), Value(0)}),
                                    Value::array({Value("NAME"), Value("C"), Value(10), Value(0)})}),
                      "DBFNTX");
        const auto bad = zy::XoExport(out, {"QTY", "NAME"}, {}, {}, {}, {}, {}, {}, {}, stop, true);
        const Read r = read(out, "DBFNTX");
        if (stop) {
            // The list holds record numbers of the source. ANN with QTY 1 fits; 12345 in record 2
            // does not and ends the copy.
            EXPECT_EQ(bad, (std::vector<std::uint32_t>{2}));
            ASSERT_EQ(r.rows.size(), 2u);  // the failing record's own append stays, unmarked
            // Source record 2 is marked deleted, so an unmarked row shows that the copy broke off
            // before setting the mark.
            EXPECT_EQ(r.deleted[1], false);
        } else {
            // Without stopping, a failed record still leaves its appended row, so CID stays in
            // third place and the file has four rows.
            EXPECT_EQ(bad, (std::vector<std::uint32_t>{2, 4}));
            ASSERT_EQ(r.rows.size(), 4u);
            EXPECT_EQ(r.rows[2][1].str(), "CID       ");
        }
        EXPECT_EQ(xpp::recNo(), 3u);
        EXPECT_EQ(xpp::alias(), "SOURCE");
    }
}

TEST_F(XoExportTest, EngineSettingsAndPointerComeBackAlsoAfterAFailure) {
    xpp::dbeSetDefault("DELDBE");
    // The token is read through the default engine, hence the switch to DELDBE and back around
    // this and the later checks.
    const Value tokenBefore = xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DELDBE_FIELD_TOKEN);
    xpp::dbeSetDefault("DBFNTX");
    const std::vector<zy::DbeSetting> settings{{xpp::DELDBE_FIELD_TOKEN, Value(";")}};

    const std::string out = dir.file("SEMI.CSV");
    EXPECT_TRUE(zy::XoExport(out, {"NAME", "QTY"}, {}, {}, {}, {}, {}, "deldbe", settings).empty());
    // Both the default engine and the changed token must be back, although the export ran with
    // DELDBE and ";".
    EXPECT_EQ(xpp::dbeSetDefault(), "DBFNTX");
    xpp::dbeSetDefault("DELDBE");
    EXPECT_EQ(xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DELDBE_FIELD_TOKEN).str(), tokenBefore.str());
    xpp::dbeSetDefault("DBFNTX");
    EXPECT_EQ(xpp::recNo(), 3u);

    // A name that is no field breaks the export off before anything is made.
    xpp::dbGoto(4);
    EXPECT_THROW(zy::XoExport(dir.file("NONE.CSV"), {"NOPE"}, {}, {}, {}, {}, {}, "DELDBE", settings),
                 xpp::BreakException);
    EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.CSV")));
    EXPECT_EQ(xpp::dbeSetDefault(), "DBFNTX");
    xpp::dbeSetDefault("DELDBE");
    EXPECT_EQ(xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DELDBE_FIELD_TOKEN).str(), tokenBefore.str());
    xpp::dbeSetDefault("DBFNTX");
    EXPECT_EQ(xpp::alias(), "SOURCE");
    EXPECT_EQ(xpp::recNo(), 4u);

    // A failing FOR breaks off the scan: the target is closed again, the pointer back.
    const Value failing = xpp::makeBlock([](std::span<const Value>) -> Value {
        if (xpp::recNo() == 2) xpp::breakWith(Value("stop"));
        return Value(true);
    });
    EXPECT_THROW(zy::XoExport(dir.file("HALF.DBF"), {}, failing), xpp::BreakException);
    EXPECT_EQ(xpp::alias(), "SOURCE");
    EXPECT_EQ(xpp::recNo(), 4u);
    EXPECT_FALSE(zy::TableFileOpen(dir.file("HALF.DBF")));
    // With no WHILE or rest the scan starts at the top although the pointer stood on 4, so record
    // 1 was written before the break.
    EXPECT_EQ(read(dir.file("HALF.DBF"), "DBFNTX").rows.size(), 1u);
}

TEST_F(XoExportTest, ExportThenImportThroughTextEnginesGivesTheSameValues) {
    // Values are compared as text, and just the first four fields, because the text engines carry
    // no memo.
    std::vector<std::vector<std::string>> original;
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) {
        std::vector<std::string> row;
        for (int i = 1; i <= 4; ++i) row.push_back(xpp::var2char(xpp::fieldGet(i)));
        original.push_back(row);
    }
    xpp::dbGoto(3);
    for (const std::string engine : {"DELDBE", "SDFDBE"}) {
        SCOPED_TRACE(engine);
        const std::string text = dir.file(engine + ".TXT"), back = dir.file(engine + ".DBF");
        EXPECT_TRUE(zy::XoExport(text, {}, {}, {}, {}, {}, {}, engine).empty());
        // dbStruct still describes SOURCE here, since BACK is opened afterwards. Its first four
        // rows give the import a table with matching fields.
        xpp::dbCreate(back,
                      Value::array({xpp::dbStruct().arr()->at(0), xpp::dbStruct().arr()->at(1),
                                    xpp::dbStruct().arr()->at(2), xpp::dbStruct().arr()->at(3)}),
                      "DBFNTX");
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", back, "BACK", false, false));
        // The import fills the selected area, which is BACK since it was just opened.
        xpp::dbImport(text, {}, {}, {}, {}, {}, {}, engine);
        std::vector<std::vector<std::string>> copied;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) {
            std::vector<std::string> row;
            for (int i = 1; i <= 4; ++i) row.push_back(xpp::var2char(xpp::fieldGet(i)));
            copied.push_back(row);
        }
        xpp::dbCloseArea();
        // Closing BACK does not bring SOURCE back by itself here, and the next round exports from
        // the selected area.
        xpp::dbSelectArea("SOURCE");
        EXPECT_EQ(copied, original);
    }
}

// The target's file name would give the alias SOURCE, which the open table already holds.
TEST_F(XoExportTest, TargetNamedLikeAnOpenAliasOpensUnderAnAliasOfItsOwn) {
    std::filesystem::create_directories(dir.path() / "sub");
    const std::string out = (dir.path() / "sub" / "SOURCE.DBF").string();
    EXPECT_TRUE(zy::XoExport(out, {"NAME"}).empty());
    EXPECT_EQ(read(out, "DBFNTX").rows.size(), 4u);
    EXPECT_TRUE(zy::TableFileOpen(source));
    // The answer goes by the whole path: this file shares its name with the open source but lies
    // in another folder.
    EXPECT_FALSE(zy::TableFileOpen(out));
    EXPECT_FALSE(zy::TableFileOpen(dir.file("MISSING.DBF")));
}

}  // namespace
