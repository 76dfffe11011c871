// Opening and creating the catalogue tables, and rebuilding a missing index file.
#include "app/project/catalogue/catalogue_open.h"

#include "catalogue_fixture.h"
#include "support/file_bytes.h"

namespace zy::cattest {
namespace {

// What one table must look like once created. `table` is both the alias and the file name's stem,
// `fields` and `tags` use the forms that Structure() and Orders() return, and `files` is sorted
// because Files() sorts.
struct TableCase {
    const char* table;
    bool (*open)();
    std::vector<std::string> fields;
    std::vector<std::string> tags;
    std::vector<std::string> files;
};

// The expected files follow from the structure: a table with an M or V field has an .fpt, and a
// table with tags has a .cdx. A change to fields or tags may therefore need a change to `files` as
// well.
const std::vector<TableCase>& Tables() {
    static const std::vector<TableCase> cases = {
        {"SETTINGS",
         &OpenSETTINGS,
         {"COMPILER C 75", "DEF_CFLAGS C 50", "LINKER C 75", "OBJ_DIR C 75", "DEF_LFLAGS C 50",
          "DEF_INCLUD M 10", "EDITOR C 75", "FORMDESIGN C 75", "RESCOMP C 75", "PROFILER C 75",
          "HELPPROG C 75", "GRAPHPROG C 75", "OTHER1 C 75", "OTHER2 C 75", "LASTID C 10", "PROGRAMMER C 25",
          "DBUPROG C 75"},
         {},
         {"SETTINGS.dbf", "SETTINGS.fpt"}},
        {"VER", &OpenVERSION, {"VERNAME C 15", "ISDEFAULT L 1", "VERDIR C 100"}, {}, {"VER.dbf"}},
        {"PROJECT",
         &OpenPROJECT,
         {"NAME C 20",       "DESC C 100",     "STARTDATE D 8",  "LASTDATE D 8",  "VERNOTES M 10",
          "LINKER C 75",     "LINKFLAGS C 50", "COMPFLAGS C 50", "OBJ_DIR C 50",  "WORKDIR C 75",
          "DEF_INCLUD M 10", "ID C 10",        "MAKEGUI L 1",    "MAKEDLL L 1",   "MAKEDYNDLL L 1",
          "USETOOLS1 L 1",   "USETOOLS2 L 1",  "USETOOLSB L 1",  "USETOOLSN L 1", "PROGRAMMER C 25",
          "IMPPRGFLAG L 1",  "LASTVER C 15",   "DBE C 6",        "MAKEABOUT L 1"},
         {"ID:ID", "NAME:NAME"},
         {"PROJECT.cdx", "PROJECT.dbf", "PROJECT.fpt"}},
        {"CODE",
         &OpenCODE,
         {"ID C 10", "CODETYPE C 100", "STARTDATE D 8", "LASTDATE D 8", "INCLUDES M 10", "FILENAME C 25",
          "PROGRAMMER C 25", "ISMAIN L 1", "EXCLUDEPRO L 1", "DESC C 150"},
         {"ID:ID", "NAME:UPPER(FILENAME)+ID", "PROG:PROGRAMMER"},
         {"CODE.cdx", "CODE.dbf", "CODE.fpt"}},
        {"DLLS",
         &OpenDLLS,
         {"ID C 10", "DLLNAME C 15", "STARTDATE D 8", "LASTDATE D 8", "DLLPROGRAM V 10", "COMMENT C 100"},
         {"ID:ID", "NAME:ID+DLLNAME"},
         {"DLLS.cdx", "DLLS.dbf", "DLLS.fpt"}},
        {"XLIB",
         &OpenXLIBS,
         {"ID C 10", "DLLNAME C 65", "STARTDATE D 8", "LASTDATE D 8", "COMMENT C 100"},
         {"ID:ID", "NAME:ID+DLLNAME"},
         {"XLIB.cdx", "XLIB.dbf"}},
        {"XOBJ",
         &OpenXOBJS,
         {"ID C 10", "OBJNAME C 65", "STARTDATE D 8", "LASTDATE D 8", "COMMENT C 100"},
         {"ID:ID", "NAME:ID+OBJNAME"},
         {"XOBJ.cdx", "XOBJ.dbf"}},
    };
    return cases;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class CatalogueOpenTest : public CatalogueTest {};

TEST_F(CatalogueOpenTest, InAnEmptyFolderEachTableIsCreatedWithItsFieldsAndTagsAndOpenedShared) {
    for (const auto& c : Tables()) {
        SCOPED_TRACE(c.table);
        // A folder for each table keeps the files of earlier cases out of the listing. The
        // catalogue folder has to be set before the open call, which takes no path.
        zytest::TempDir own;
        SetCatalogueFolder(own.str());
        ASSERT_TRUE(c.open());
        EXPECT_EQ(xpp::alias(), c.table);
        EXPECT_TRUE(xpp::dbInfo(5).log());
        EXPECT_EQ(xpp::lastRec(), 0u);
        EXPECT_EQ(Orders(), c.tags);
        // Order 0 is the natural order: the tags are attached, but none is active.
        EXPECT_EQ(xpp::ordNumber(), 0);
        xpp::dbCloseAll();

        EXPECT_EQ(Files(own.path()), c.files);
        // Opened again from the file under another alias, so the structure compared is the one
        // stored on disk and not one left in the first work area.
        ASSERT_TRUE(
            xpp::dbUseArea(true, "FOXCDX", own.file(std::string(c.table) + ".dbf"), "PEEK", true, false));
        EXPECT_EQ(Structure(), c.fields);
        xpp::dbCloseAll();
    }
}

TEST_F(CatalogueOpenTest, ASecondCallChangesNothingNotEvenTheCurrentArea) {
    ASSERT_TRUE(OpenPROJECT());
    ASSERT_TRUE(OpenCODE());
    const int codeArea = xpp::select();
    // Gives CODE a record to stand on, so the test can tell later that its position was kept.
    ASSERT_TRUE(xpp::dbAppend());
    xpp::fieldPut(xpp::fieldPos("FILENAME"), xpp::Value("main.prg"));
    xpp::dbCommit();
    xpp::dbSelectArea("PROJECT");
    const int projectArea = xpp::select();
    xpp::ordSetFocus("NAME");
    // Taken after the commit, so any later difference in these bytes comes from the repeated open
    // calls, such as a rebuilt index.
    const auto cdx = zytest::readBytes(dir.file("CODE.cdx"));

    // PROJECT is the current area, so opening CODE tests that the selection does not move to the
    // other table, and opening PROJECT tests that its active tag survives.
    for (auto open : {&OpenCODE, &OpenPROJECT}) {
        ASSERT_TRUE(open());
        EXPECT_EQ(xpp::select(), projectArea);
        EXPECT_EQ(xpp::ordSetFocus(), "NAME");
    }
    xpp::dbSelectArea(codeArea);
    EXPECT_EQ(xpp::recNo(), 1u);
    // Still three: the tags were not attached a second time. The next check shows that the alias
    // still belongs to the same area.
    EXPECT_EQ(xpp::ordCount(), 3);
    EXPECT_EQ(xpp::select("CODE"), codeArea);
    EXPECT_EQ(zytest::readBytes(dir.file("CODE.cdx")), cdx);
    EXPECT_EQ(Boxes(), "");
}

TEST_F(CatalogueOpenTest, ADeletedIndexFileIsRebuiltOverTheRecordsWithTheTagsKeys) {
    ASSERT_TRUE(OpenCODE());
    // Records 1 and 2 have the same file name except for letter case, and differ in project. The
    // IDs are right-aligned to the ten characters of the ID field, as the keys need.
    const std::vector<std::vector<std::string>> rows = {{"         2", "main.prg", "Zed"},
                                                        {"         1", "MAIN.PRG", "Amy"},
                                                        {"         1", "Util.prg", "Bob"}};
    for (const auto& r : rows) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(xpp::fieldPos("ID"), xpp::Value(r[0]));
        xpp::fieldPut(xpp::fieldPos("FILENAME"), xpp::Value(r[1]));
        xpp::fieldPut(xpp::fieldPos("PROGRAMMER"), xpp::Value(r[2]));
    }
    xpp::dbCommit();
    // The tables are closed before the index file is removed, so the next call really opens CODE
    // instead of finding it open.
    xpp::dbCloseAll();
    ASSERT_TRUE(std::filesystem::remove(dir.file("CODE.cdx")));

    ASSERT_TRUE(OpenCODE());
    EXPECT_EQ(xpp::alias(), "CODE");
    EXPECT_TRUE(xpp::dbInfo(5).log());
    EXPECT_EQ(Orders(), (std::vector<std::string>{"ID:ID", "NAME:UPPER(FILENAME)+ID", "PROG:PROGRAMMER"}));
    EXPECT_EQ(xpp::ordNumber(), 0);
    EXPECT_EQ(Walk("PROG", "PROGRAMMER"), (std::vector<std::string>{"Amy", "Bob", "Zed"}));
    // Records 2 and 3 share ID 1 and come in record order; record 1 with ID 2 follows.
    EXPECT_EQ(Walk("ID", "FILENAME"), (std::vector<std::string>{"MAIN.PRG", "Util.prg", "main.prg"}));
    // One program of one project: the file name's letter case does not count, the project does.
    xpp::ordSetFocus("NAME");
    // The key is the upper-case file name in its full 25 characters followed by the ID, so the
    // name must be padded or the ID would sit in the wrong place. ID 1 finds record 2 and ID 2
    // finds record 1.
    EXPECT_TRUE(xpp::dbSeek(xpp::Value(xpp::padr("MAIN.PRG", 25) + "         1")));
    EXPECT_EQ(xpp::recNo(), 2u);
    EXPECT_TRUE(xpp::dbSeek(xpp::Value(xpp::padr("MAIN.PRG", 25) + "         2")));
    EXPECT_EQ(xpp::recNo(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("CODE.cdx")));
}

TEST_F(CatalogueOpenTest, TheNameTagOfARebuiltProjectIndexIsKeyedOnTheName) {
    ASSERT_TRUE(OpenPROJECT());
    // Added out of alphabetical order, so the walk below can only succeed through the tag and not
    // through the record order.
    for (const char* name : {"Zulu", "Alpha", "Mike"}) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(1, xpp::Value(name));
    }
    xpp::dbCloseAll();
    ASSERT_TRUE(std::filesystem::remove(dir.file("PROJECT.cdx")));
    ASSERT_TRUE(OpenPROJECT());
    EXPECT_EQ(Orders(), (std::vector<std::string>{"ID:ID", "NAME:NAME"}));
    EXPECT_EQ(Walk("NAME", "NAME"), (std::vector<std::string>{"Alpha", "Mike", "Zulu"}));
}

TEST_F(CatalogueOpenTest, ATableHeldExclusivelyByAnotherProcessGivesFalseWithoutAMessage) {
    ASSERT_TRUE(OpenPROJECT());
    // The table is created first so that there is a file to hold, then closed so that the other
    // process can open it alone.
    xpp::dbCloseAll();
    zytest::ChildHolding holder("catalogue_hold", dir.path().string(), HoldEnv("PROJECT.dbf", "exclusive"));
    ASSERT_TRUE(holder.held());
    EXPECT_FALSE(OpenPROJECT());
    // The failure shows in the return value and in netErr(), with no box, so telling the user is
    // left to the caller.
    EXPECT_TRUE(xpp::netErr());
    EXPECT_EQ(xpp::select("PROJECT"), 0);
    EXPECT_EQ(Boxes(), "");
    // Exit code 0 confirms that the holder had the table open until it was released.
    EXPECT_EQ(holder.release(), 0);
}

TEST_F(CatalogueOpenTest, AMissingIndexIsNotBuiltWhileAnotherProcessHasTheTableOpen) {
    ASSERT_TRUE(OpenXLIBS());
    ASSERT_TRUE(xpp::dbAppend());
    xpp::fieldPut(1, xpp::Value("         1"));
    xpp::dbCloseAll();
    ASSERT_TRUE(std::filesystem::remove(dir.file("XLIB.cdx")));
    const auto before = zytest::readBytes(dir.file("XLIB.dbf"));
    // A shared open elsewhere is enough to stop the rebuild, although the table itself could still
    // be opened shared.
    zytest::ChildHolding holder("catalogue_hold", dir.path().string(), HoldEnv("XLIB.dbf", "shared"));
    ASSERT_TRUE(holder.held());

    EXPECT_FALSE(OpenXLIBS());
    EXPECT_EQ(xpp::select("XLIB"), 0);
    // No work area stays open after the refusal, and the checks below show that neither a partial
    // index file nor a changed table is left behind.
    EXPECT_FALSE(xpp::used());
    EXPECT_EQ(Files(), std::vector<std::string>{"XLIB.dbf"});
    EXPECT_EQ(zytest::readBytes(dir.file("XLIB.dbf")), before);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(holder.release(), 0);
}

TEST_F(CatalogueOpenTest, FilesStoredInAnotherLetterCaseAreFoundAndNoneIsAdded) {
    ASSERT_TRUE(OpenDLLS());
    xpp::dbCloseAll();
    // Each of the three names gets its own mix of letter case, so finding one file does not help
    // to find the others.
    std::filesystem::rename(dir.file("DLLS.dbf"), dir.file("dlls.DBF"));
    std::filesystem::rename(dir.file("DLLS.fpt"), dir.file("Dlls.FPT"));
    std::filesystem::rename(dir.file("DLLS.cdx"), dir.file("dlls.CDX"));
    const auto cdx = zytest::readBytes(dir.file("dlls.CDX"));
    ASSERT_TRUE(OpenDLLS());
    EXPECT_EQ(xpp::ordCount(), 2);
    xpp::dbCloseAll();
    // Upper-case letters sort before lower-case ones, so "Dlls.FPT" comes first. A file created
    // under the standard name would appear here as a fourth entry.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Dlls.FPT", "dlls.CDX", "dlls.DBF"}));
    EXPECT_EQ(zytest::readBytes(dir.file("dlls.CDX")), cdx);
}

}  // namespace
}  // namespace zy::cattest
