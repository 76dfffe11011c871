// Rebuilding a SETTINGS or PROJECT table of an older layout.
#include "app/project/catalogue/catalogue_open.h"

#include "catalogue_fixture.h"
#include "platform/value/date.h"
#include "support/child_locks.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"

namespace zy::cattest {
namespace {

using Row = std::vector<std::pair<std::string, xpp::Value>>;

// Writes `table` with the fields (rows {name, type, len}) and records; records whose first value is the
// tombstone are deleted.
void WriteOldTable(const std::string& file,
                   const std::vector<std::tuple<std::string, std::string, int>>& fields,
                   const std::vector<Row>& records) {
    // Each field becomes a four-element array of name, type, length and decimals. The decimals are
    // 0 throughout, as the layouts built here hold only text, memo, date and logical fields.
    xpp::Array rows;
    for (const auto& [name, type, len] : fields)
        rows.push_back(
            xpp::Value::array({xpp::Value(name), xpp::Value(type), xpp::Value(len), xpp::Value(0)}));
    xpp::dbCreate(file, xpp::Value::array(rows), "FOXCDX");
    // Opened exclusively and writable, so the appends and the delete below need no record locks. A
    // failed assertion in this void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", file, "OLD", false, false));
    for (const auto& record : records) {
        ASSERT_TRUE(xpp::dbAppend());
        bool tombstone = false;
        // Fields the row doesn't name keep the blank value of a fresh record. Each text value is
        // compared with the tombstone, wherever it stands in the row: SETTINGS rows carry it in
        // COMPILER at the front, PROJECT rows in ID at the end.
        for (const auto& [name, value] : record) {
            xpp::fieldPut(xpp::fieldPos(name), value);
            tombstone = tombstone || (value.isString() && value.str() == "XXXXXXXXXX");
        }
        // The delete only marks the record, which still takes up a record number in the old file.
        // A rebuild that copied by number without looking at the mark would bring it along.
        if (tombstone) xpp::dbDelete();
    }
    // The table is closed here so that the test can open, lock or read the files on disk with
    // nothing pending in this area.
    xpp::dbCloseArea();
}

// Sixteen fields, one fewer than the layout OpenSETTINGS produces: OBJ_DIR is the one missing.
// DEF_INCLUD is a memo, so the old table also has an .fpt file. DBUPROG must stay last, because a
// test swaps the last entry for another field.
std::vector<std::tuple<std::string, std::string, int>> SettingsFields16() {
    return {
        {"COMPILER", "C", 75},   {"DEF_CFLAGS", "C", 50}, {"LINKER", "C", 75},     {"DEF_LFLAGS", "C", 50},
        {"DEF_INCLUD", "M", 10}, {"EDITOR", "C", 75},     {"FORMDESIGN", "C", 75}, {"RESCOMP", "C", 75},
        {"PROFILER", "C", 75},   {"HELPPROG", "C", 75},   {"GRAPHPROG", "C", 75},  {"OTHER1", "C", 75},
        {"OTHER2", "C", 75},     {"LASTID", "C", 10},     {"PROGRAMMER", "C", 25}, {"DBUPROG", "C", 75}};
}

// PROJECT as it was before MAKEABOUT, less the fields named in `without`.
std::vector<std::tuple<std::string, std::string, int>> OldProjectFields(
    const std::vector<std::string>& without) {
    // Twenty-three fields when nothing is left out. The tests expect this count, or 19 with four
    // names left out, as the text of the message box, so adding a row here changes those
    // expectations.
    const std::vector<std::tuple<std::string, std::string, int>> all = {
        {"NAME", "C", 20},      {"DESC", "C", 100},    {"STARTDATE", "D", 8},   {"LASTDATE", "D", 8},
        {"VERNOTES", "M", 10},  {"LINKER", "C", 75},   {"LINKFLAGS", "C", 50},  {"COMPFLAGS", "C", 50},
        {"OBJ_DIR", "C", 50},   {"WORKDIR", "C", 75},  {"DEF_INCLUD", "M", 10}, {"ID", "C", 10},
        {"MAKEGUI", "L", 1},    {"MAKEDLL", "L", 1},   {"MAKEDYNDLL", "L", 1},  {"USETOOLS1", "L", 1},
        {"USETOOLS2", "L", 1},  {"USETOOLSB", "L", 1}, {"USETOOLSN", "L", 1},   {"PROGRAMMER", "C", 25},
        {"IMPPRGFLAG", "L", 1}, {"LASTVER", "C", 15},  {"DBE", "C", 6}};
    // The order of the remaining fields is kept. A name in `without` that matches no field is
    // ignored, so a misspelt one shows up only as a wrong field count.
    std::vector<std::tuple<std::string, std::string, int>> kept;
    for (const auto& f : all)
        if (std::find(without.begin(), without.end(), std::get<0>(f)) == without.end()) kept.push_back(f);
    return kept;
}

// A PROJECT row whose text values are built from the name, so that a value copied into the wrong
// record or field is noticed. Passing the tombstone as `id` makes WriteOldTable delete the record.
// MAKEDLL and other fields not set here stay blank, which reads back as .F. for a logical.
Row Project(const std::string& name, const std::string& id, const std::string& objDir) {
    return {{"NAME", xpp::Value(name)},
            {"DESC", xpp::Value("about " + name)},
            {"STARTDATE", xpp::Value(xpp::makeDate(2024, 3, 5))},
            {"VERNOTES", xpp::Value("notes of " + name)},
            {"OBJ_DIR", xpp::Value(objDir)},
            {"DEF_INCLUD", xpp::Value("#include \"" + name + ".ch\"")},
            {"MAKEGUI", xpp::Value(true)},
            {"USETOOLSB", xpp::Value(true)},
            {"PROGRAMMER", xpp::Value("Kim")},
            {"ID", xpp::Value(id)}};
}

// The fields of the current record that the checks look at, trimmed, as "NAME=value".
std::string Fields(const std::vector<std::string>& names) {
    // Only trailing blanks are cut, so a right-justified number keeps its leading ones: LASTID
    // holding 12 in ten columns gives "LASTID=" followed by eight blanks and 12. An empty field
    // gives the bare "NAME=".
    std::string out;
    for (const auto& n : names) {
        out += (out.empty() ? "" : " ") + n + "=" + xpp::rtrim(FieldText(xpp::fieldGet(xpp::fieldPos(n))));
    }
    return out;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CatalogueUpgradeTest : public CatalogueTest {};

// The deleted tombstone record comes first, so the record to keep is the second one in the old
// file. Taking record 1, or the last one, would fail the comparison of the values.
TEST_F(CatalogueUpgradeTest, ASixteenFieldSettingsKeepsItsFirstVisibleRecordInTheNewLayout) {
    const Row tomb = {{"COMPILER", xpp::Value("XXXXXXXXXX")}, {"LASTID", xpp::Value("        99")}};
    const Row first = {{"COMPILER", xpp::Value("/opt/xpp/bin/xpp")},
                       {"DEF_INCLUD", xpp::Value("#include \"x.ch\"")},
                       {"OTHER1", xpp::Value("gimp")},
                       {"LASTID", xpp::Value("        12")},
                       {"PROGRAMMER", xpp::Value("Kim")},
                       {"DBUPROG", xpp::Value("dbu")}};
    const Row later = {{"COMPILER", xpp::Value("later")}};
    WriteOldTable(dir.file("SETTINGS.dbf"), SettingsFields16(), {tomb, first, later});

    ASSERT_TRUE(OpenSETTINGS());
    EXPECT_EQ(xpp::alias(), "SETTINGS");
    EXPECT_EQ(xpp::fCount(), 17);
    // One record out of three: neither the tombstone nor the later visible record is carried over.
    EXPECT_EQ(xpp::lastRec(), 1u);
    xpp::dbGoto(1);
    // OBJ_DIR did not exist in the old table, so it must come out empty, while its neighbours keep
    // their values although the positions in the layout have changed.
    EXPECT_EQ(Fields({"COMPILER", "OBJ_DIR", "DEF_INCLUD", "OTHER1", "LASTID", "PROGRAMMER", "DBUPROG"}),
              "COMPILER=/opt/xpp/bin/xpp OBJ_DIR= DEF_INCLUD=#include \"x.ch\" OTHER1=gimp LASTID=        12 "
              "PROGRAMMER=Kim DBUPROG=dbu");
    xpp::dbCloseAll();
    // The areas are closed first, then the directory is listed: no working copy may remain, and no
    // index file belongs to SETTINGS here.
    EXPECT_EQ(Files(), (std::vector<std::string>{"SETTINGS.dbf", "SETTINGS.fpt"}));
    // Unlike the PROJECT upgrade, which shows a box with the field count, this one runs without a
    // message.
    EXPECT_EQ(Boxes(), "");
}

TEST_F(CatalogueUpgradeTest, AnOldSettingsThatHasTheObjectDirectoryKeepsIt) {
    auto fields = SettingsFields16();
    // Replacing the last entry keeps the count at sixteen but changes which field is missing. The
    // upgrade therefore has to match fields by name: OBJ_DIR has a value to carry over and DBUPROG
    // starts empty.
    fields.back() = {"OBJ_DIR", "C", 75};  // no DBUPROG, but an object directory
    WriteOldTable(dir.file("SETTINGS.dbf"), fields,
                  {{{"OBJ_DIR", xpp::Value("/work/obj")}, {"LASTID", xpp::Value("         4")}}});
    ASSERT_TRUE(OpenSETTINGS());
    EXPECT_EQ(xpp::fCount(), 17);
    EXPECT_EQ(Fields({"OBJ_DIR", "LASTID", "DBUPROG"}), "OBJ_DIR=/work/obj LASTID=         4 DBUPROG=");
}

TEST_F(CatalogueUpgradeTest, ATableWithMoreFieldsThanTheLayoutIsOpenedUnchanged) {
    auto fields = SettingsFields16();
    // Sixteen and two make eighteen fields, one more than the current layout, so the table must
    // not be rebuilt and EXTRA must not be lost.
    fields.push_back({"OBJ_DIR", "C", 75});
    fields.push_back({"EXTRA", "C", 5});
    WriteOldTable(dir.file("SETTINGS.dbf"), fields, {{{"EXTRA", xpp::Value("kept")}}});
    const auto before = zytest::readBytes(dir.file("SETTINGS.dbf"));
    ASSERT_TRUE(OpenSETTINGS());
    EXPECT_EQ(xpp::fCount(), 18);
    EXPECT_EQ(Fields({"EXTRA"}), "EXTRA=kept");
    xpp::dbCloseAll();
    // Compared after dbCloseAll, so that anything the open wrote would have reached the file by
    // then.
    EXPECT_EQ(zytest::readBytes(dir.file("SETTINGS.dbf")), before);
}

TEST_F(CatalogueUpgradeTest, ATwentyThreeFieldProjectKeepsEveryVisibleRecordAndItsObjectDirectory) {
    // The middle record is deleted, so of the three only Ledger and Stock are expected, and Stock
    // moves from record 3 to record 2.
    WriteOldTable(dir.file("PROJECT.dbf"), OldProjectFields({}),
                  {Project("Ledger", "         1", "obj/ledger"), Project("Gone", "XXXXXXXXXX", "obj/gone"),
                   Project("Stock", "         3", "obj/stock")});
    // The old index file has one tag only; the new one is built afresh.
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("PROJECT.dbf"), "OLD", false, false));
    xpp::ordCreate(dir.file("PROJECT.cdx"), "ID", "ID");
    xpp::dbCloseAll();
    // The answer is queued before the call because the box comes up inside OpenPROJECT, which
    // cannot return until it is answered.
    xpp::test::GuiDriver::answerNextMessageBox("OK");

    ASSERT_TRUE(OpenPROJECT());
    // The box shows the old table's field count, right-justified in ten columns: eight blanks and
    // 23.
    EXPECT_EQ(Boxes(), "[        23]");
    EXPECT_EQ(xpp::alias(), "PROJECT");
    EXPECT_TRUE(xpp::dbInfo(5).log());
    // The 23 old fields and MAKEABOUT.
    EXPECT_EQ(xpp::fCount(), 24);
    EXPECT_EQ(Orders(), (std::vector<std::string>{"ID:ID", "NAME:NAME"}));
    EXPECT_EQ(xpp::lastRec(), 2u);
    const std::vector<std::string> names = {"NAME",    "DESC",       "STARTDATE",  "VERNOTES",
                                            "OBJ_DIR", "DEF_INCLUD", "ID",         "MAKEGUI",
                                            "MAKEDLL", "USETOOLSB",  "PROGRAMMER", "MAKEABOUT"};
    // dbGoto takes the physical record number, so the active index order has no effect on which
    // record is checked.
    xpp::dbGoto(1);
    EXPECT_EQ(Fields(names),
              "NAME=Ledger DESC=about Ledger STARTDATE=20240305 VERNOTES=notes of Ledger OBJ_DIR=obj/ledger "
              "DEF_INCLUD=#include \"Ledger.ch\" ID=         1 MAKEGUI=.T. MAKEDLL=.F. USETOOLSB=.T. "
              "PROGRAMMER=Kim "
              "MAKEABOUT=.F.");
    xpp::dbGoto(2);
    EXPECT_EQ(Fields({"NAME", "OBJ_DIR", "ID"}), "NAME=Stock OBJ_DIR=obj/stock ID=         3");
    // Walking by NAME shows that the new tag holds keys for the copied records, not just that the
    // tag exists.
    EXPECT_EQ(Walk("NAME", "NAME"), (std::vector<std::string>{"Ledger", "Stock"}));
    xpp::dbCloseAll();
    EXPECT_EQ(Files(), (std::vector<std::string>{"PROJECT.cdx", "PROJECT.dbf", "PROJECT.fpt"}));
}

TEST_F(CatalogueUpgradeTest, AnOldProjectWithoutTheLaterFieldsGetsFalseAndEmptyTextInThem) {
    // Four of the 23 names are left out, which gives the 19 expected in the box. MAKEABOUT is
    // missing as well, as in each old PROJECT layout built here.
    WriteOldTable(dir.file("PROJECT.dbf"), OldProjectFields({"MAKEDLL", "MAKEDYNDLL", "LASTVER", "DBE"}),
                  {Project("Ledger", "         1", "obj"), Project("Stock", "         2", "obj")});
    xpp::test::GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(OpenPROJECT());
    EXPECT_EQ(Boxes(), "[        19]");
    // Both records are checked, since a default filled in for the first record only would
    // otherwise pass.
    for (std::uint32_t n = 1; n <= 2; ++n) {
        xpp::dbGoto(n);
        EXPECT_EQ(Fields({"MAKEDLL", "MAKEDYNDLL", "LASTVER", "DBE", "MAKEABOUT", "OBJ_DIR"}),
                  "MAKEDLL=.F. MAKEDYNDLL=.F. LASTVER= DBE= MAKEABOUT=.F. OBJ_DIR=obj");
    }
}

TEST_F(CatalogueUpgradeTest, ARefusedRenamePutsEveryFileBackAndTheOldTableStaysOpenable) {
    WriteOldTable(
        dir.file("PROJECT.dbf"), OldProjectFields({}),
        {Project("Ledger", "         1", "obj/ledger"), Project("Stock", "         2", "obj/stock")});
    // The index gives the upgrade a third file to rename, and that is the one the test blocks.
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("PROJECT.dbf"), "OLD", false, false));
    xpp::ordCreate(dir.file("PROJECT.cdx"), "ID", "ID");
    xpp::dbCloseAll();
    // The bytes are taken once the areas are closed, so they are the complete state that the
    // failed upgrade has to restore.
    const auto dbf = zytest::readBytes(dir.file("PROJECT.dbf"));
    const auto fpt = zytest::readBytes(dir.file("PROJECT.fpt"));
    const auto cdx = zytest::readBytes(dir.file("PROJECT.cdx"));
    {
        // Another program reads the index file: it cannot be renamed, after the table and memo were.
        zytest::ChildFlock reader(dir.file("PROJECT.cdx"), false);
        // Without the lock the rename would succeed and the test would check an ordinary upgrade.
        ASSERT_TRUE(reader.held());
        // Two boxes are expected, hence two answers: the field count first, then the error.
        xpp::test::GuiDriver::answerNextMessageBox("OK");
        xpp::test::GuiDriver::answerNextMessageBox("OK");
        EXPECT_FALSE(OpenPROJECT());
    }
    const auto boxes = xpp::test::GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "        23");
    EXPECT_NE(boxes[1].text.find("PROJECT.cdx"), std::string::npos) << boxes[1].text;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with "ERROR-".
    EXPECT_EQ(boxes[1].text.rfind("ERROR-", 0), 0u) << boxes[1].text;
    // select with an alias gives 0 when no area has it: the failed call leaves no PROJECT area
    // open.
    EXPECT_EQ(xpp::select("PROJECT"), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"PROJECT.cdx", "PROJECT.dbf", "PROJECT.fpt"}));
    // Equal names alone would not do: a half-finished upgrade could leave a new table under the
    // old name. Equal bytes show that the old files are back.
    EXPECT_EQ(zytest::readBytes(dir.file("PROJECT.dbf")), dbf);
    EXPECT_EQ(zytest::readBytes(dir.file("PROJECT.fpt")), fpt);
    EXPECT_EQ(zytest::readBytes(dir.file("PROJECT.cdx")), cdx);

    // The restored table and index must also work together, so the records are walked through the
    // old ID tag.
    Use("PROJECT");
    EXPECT_EQ(xpp::fCount(), 23);
    EXPECT_EQ(Walk("ID", "NAME"), (std::vector<std::string>{"Ledger", "Stock"}));
    xpp::dbCloseAll();

    // Once nothing holds the files, the next call upgrades the table.
    xpp::test::GuiDriver::answerNextMessageBox("OK");
    // A second try on the same directory shows that the failed one left nothing behind that gets
    // in its way.
    ASSERT_TRUE(OpenPROJECT());
    EXPECT_EQ(xpp::fCount(), 24);
    EXPECT_EQ(xpp::lastRec(), 2u);
}

// A disk that cannot take the new table: the upgrade stops with the file and why, the old table stays as it
// was and opens, nothing is left beside it.
TEST_F(CatalogueUpgradeTest, AWriteTheSystemRefusesStopsTheUpgradeAndTheOldTableStaysAsItWas) {
    // Forty records make the table large enough for a limit of half its size to stop the copy. The
    // IDs are padded on the left to the ten columns of the field.
    std::vector<Row> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back(Project("P" + std::to_string(i), xpp::padl(std::to_string(i), 10), "obj"));
    WriteOldTable(dir.file("PROJECT.dbf"), OldProjectFields({}), rows);
    const auto dbf = zytest::readBytes(dir.file("PROJECT.dbf"));
    const auto fpt = zytest::readBytes(dir.file("PROJECT.fpt"));
    {
        // No file may grow past half the size of the old table, so the new one, which needs room
        // for the same forty records, cannot be finished. The old files are larger than the limit,
        // but the limit concerns only writing. It applies within this block, so the checks after
        // it are not affected.
        zytest::FileSizeLimit full(dbf.size() / 2);
        xpp::test::GuiDriver::answerNextMessageBox("OK");
        xpp::test::GuiDriver::answerNextMessageBox("OK");
        EXPECT_FALSE(OpenPROJECT());
    }
    const auto boxes = xpp::test::GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The whole text is compared: it names the table being copied, the working table PROJECTT.dbf
    // that could not be written, and the system's reason for refusing.
    EXPECT_EQ(boxes[1].text, "ERROR- Could not copy the records of " + dir.file("PROJECT.dbf") +
                                 ". Can't write " + dir.file("PROJECTT.dbf") +
                                 ": File too large. The run stopped there.");
    EXPECT_EQ(xpp::select("PROJECT"), 0);
    // The partly written PROJECTT files must be gone as well.
    EXPECT_EQ(Files(), (std::vector<std::string>{"PROJECT.dbf", "PROJECT.fpt"}));
    EXPECT_EQ(zytest::readBytes(dir.file("PROJECT.dbf")), dbf);
    EXPECT_EQ(zytest::readBytes(dir.file("PROJECT.fpt")), fpt);
    Use("PROJECT");
    EXPECT_EQ(xpp::fCount(), 23);
    // All forty records are still there in the 23-field layout, so the failure cost no data.
    EXPECT_EQ(xpp::lastRec(), 40u);
    xpp::dbCloseAll();
}

}  // namespace
}  // namespace zy::cattest
