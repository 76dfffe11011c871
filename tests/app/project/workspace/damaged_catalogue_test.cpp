// A catalogue table or index damaged on disk, met when IDE mode starts and loads the last project: the
// program says which file and what to do, and runs on without that project.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/common/error_sys.h"
#include "app/project/catalogue/last_project.h"
#include "app/project/workspace/compile_it.h"
#include "app/project/workspace/project_load.h"
#include "app/project/workspace/workspace.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/key_store_scope.h"
#include "workspace_fixture.h"

namespace {

using xpp::test::GuiDriver;

// The program as it starts: its error system, IDE mode on the catalogue in ZY_CATALOGUE, every box answered
// OK. Writes the boxes shown, then "loaded:" and the current project's ID, into "start.txt" of its folder;
// returns 0 when the start came back.
ZY_CHILD_SCENARIO(workspace_start_on_damaged_catalogue) {
    zy::cattest::MainThreadSettings();
    zy::ErrorSys();
    const char* catalogue = std::getenv("ZY_CATALOGUE");
    const char* work = std::getenv("ZY_WORK");
    if (!catalogue || !work) return 2;
    zytest::KeyStoreScope keys{std::string(catalogue) + "../registry.keys"};
    zy::SetCatalogueFolder(catalogue);
    for (int i = 0; i < 5; ++i) GuiDriver::answerNextMessageBox("OK");
    zy::shelltest::MainWindow window(work);
    zy::StartIdeMode(*window.main);
    GuiDriver::settle();
    std::ofstream out("start.txt");
    for (const auto& b : GuiDriver::messageBoxes()) out << "[" << b.text << "]";
    out << "loaded:" << zy::WorkspaceOf(*window.main).CurrID;
    return 0;
}

}  // namespace

namespace zy::scantest {
namespace {

namespace fs = std::filesystem;

class DamagedCatalogue : public ScanTest {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        for (const char* name : {"a.prg", "b.prg", "c.prg", "d.prg", "e.prg"}) WriteFile(name, "x");
        AddProject();
        ASSERT_TRUE(zy::ScanProjDir(Main(), kID));
        window.reset();
        xpp::dbCloseAll();
    }
    // Runs the start in another process; its output (boxes and the project loaded).
    std::string Start() {
        const int code =
            zytest::runChild("workspace_start_on_damaged_catalogue", dir.str(),
                             {"ZY_CATALOGUE=" + catalogue.string() + "/", "ZY_WORK=" + work.string()});
        std::ifstream in(dir.path() / "start.txt");
        std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return "exit " + std::to_string(code) + ": " + out;
    }
    std::string File(const char* name) const { return (catalogue / name).string(); }
    // Cuts the table `name` inside its record `recno` (its header still counts it).
    void CutInsideRecord(const char* name, std::size_t recno) {
        std::ifstream in(File(name), std::ios::binary);
        unsigned char head[12];
        in.read(reinterpret_cast<char*>(head), sizeof head);
        const std::size_t header = head[8] | (head[9] << 8);
        const std::size_t record = head[10] | (head[11] << 8);
        in.close();
        fs::resize_file(File(name), header + (recno - 1) * record + record / 2);
    }
    // The catalogue's files, byte for byte, by name.
    std::map<std::string, std::string> CatalogueBytes() const {
        std::map<std::string, std::string> bytes;
        for (const auto& f : fs::directory_iterator(catalogue))
            bytes[f.path().filename().string()] = wstest::ReadFile(f.path().string());
        return bytes;
    }
    std::string DamagedIndexText(const std::string& cdx, const std::string& what) const {
        return cdx + " is damaged: " + what + "\nDelete " + cdx +
               ": the program makes the index again from its table when it starts next. If the table was "
               "cut short, restore it from a backup first.";
    }
};

TEST_F(DamagedCatalogue, ACodeTableCutShortInItsRecordsIsNamedAndTheProgramRunsOn) {
    // The header still counts five rows; the file ends inside the fourth.
    std::ifstream in(File("CODE.dbf"), std::ios::binary);
    unsigned char head[12];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::size_t header = head[8] | (head[9] << 8);
    const std::size_t record = head[10] | (head[11] << 8);
    in.close();
    fs::resize_file(File("CODE.dbf"), header + 3 * record + record / 2);
    const std::string cdx = File("CODE.cdx");
    EXPECT_EQ(Start(), "exit 0: [The project could not be loaded. " + cdx +
                           " is damaged: Index entry names record 4 of a table of 3 records\nDelete " + cdx +
                           ": the program makes the index again from its table when it starts next. If the "
                           "table was cut short, restore it from a backup first.]loaded:");
    // As the message says: without the index the next start makes it again and loads the project.
    fs::remove(cdx);
    EXPECT_EQ(Start(), "exit 0: loaded:" + kID);
}

TEST_F(DamagedCatalogue, AnEmptyIndexIsNamedWithWhatToDo) {
    const std::string cdx = File("CODE.cdx");
    fs::resize_file(cdx, 0);
    EXPECT_EQ(Start(), "exit 0: [Could not open CODE.DBF: " + cdx +
                           " is damaged: Index file is corrupted: file too short\nDelete " + cdx +
                           ": the program makes the index again from its table when it starts next. If the "
                           "table was cut short, restore it from a backup first.]loaded:");
    fs::remove(cdx);
    EXPECT_EQ(Start(), "exit 0: loaded:" + kID);
}

TEST_F(DamagedCatalogue, AProjectTableCutInsideItsLastRecordIsNamedAtStartAndTheProgramRunsOn) {
    // The second project, the last one loaded, is the row the cut leaves half.
    const std::string second = "         2";
    window = std::make_unique<shelltest::MainWindow>(work.string());
    StartIdeMode(Main());
    AddProject("", "", false, second);
    ASSERT_TRUE(zy::ScanProjDir(Main(), second));
    window.reset();
    xpp::dbCloseAll();
    CutInsideRecord("PROJECT.dbf", 2);
    const auto before = CatalogueBytes();
    const std::string cdx = File("PROJECT.cdx");
    EXPECT_EQ(Start(), "exit 0: [The last project could not be loaded. " +
                           DamagedIndexText(cdx, "Index entry names record 2 of a table of 1 records") +
                           "]loaded:");
    EXPECT_EQ(CatalogueBytes(), before);
    // As the message says: the index made again holds the whole row only; the half row is not loaded.
    fs::remove(cdx);
    EXPECT_EQ(Start(), "exit 0: loaded:");
}

TEST_F(DamagedCatalogue, AProjectTableCutWhileTheProgramRunsIsNamedByBuildAndLoadProject) {
    const std::string second = "         2";
    window = std::make_unique<shelltest::MainWindow>(work.string());
    StartIdeMode(Main());
    AddProject("", "", false, second);
    ASSERT_TRUE(zy::ScanProjDir(Main(), second));
    GuiDriver::clearMessageBoxes();
    CutInsideRecord("PROJECT.dbf", 2);
    const auto before = CatalogueBytes();
    const std::string told =
        DamagedIndexText(File("PROJECT.cdx"), "Index entry names record 2 of a table of 1 records");
    struct Case {
        const char* command;
        void (*run)(IDEmain&);
        std::string box;
    } cases[] = {
        {"Build", [](IDEmain& m) { Compileit(m, false, false); },
         "[The project could not be read. " + told + "]"},
        {"Load Project", [](IDEmain& m) { LoadProject(m); },
         "[The list of projects could not be read. " + told + "]"},
        {"Delete Project", [](IDEmain& m) { DeleteProject(m); },
         "[The list of projects could not be read. " + told + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        c.run(Main());
        GuiDriver::settle();
        EXPECT_EQ(Boxes(), c.box);
        EXPECT_FALSE(GuiDriver::dialogTitled("SelectProject"));
        EXPECT_FALSE(GuiDriver::dialogTitled("Delete Project"));
        EXPECT_EQ(CatalogueBytes(), before);
        EXPECT_FALSE(fs::exists(work / "VekProj.prj"));
    }
}

TEST_F(DamagedCatalogue, AnIndexCopiedFromAnotherTableIsNamedAndNotTaken) {
    struct Case {
        const char* table;
        const char* copiedFrom;
        std::string why;
    } cases[] = {
        {"DLLS", "XLIB",
         "its tag NAME holds keys ID+DLLNAME of 75 characters where DLLS needs ID+DLLNAME of 25 (it was made "
         "for "
         "another table)"},
        {"PROJECT", "CODE", "its keys name fields PROJECT does not have (it was made for another table)"},
        {"XOBJ", "DLLS", "its keys name fields XOBJ does not have (it was made for another table)"},

    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string cdx = File((std::string(c.table) + ".cdx").c_str());
        const std::string own = wstest::ReadFile(cdx);
        fs::copy_file(File((std::string(c.copiedFrom) + ".cdx").c_str()), cdx,
                      fs::copy_options::overwrite_existing);
        const auto before = CatalogueBytes();
        EXPECT_EQ(Start(), "exit 0: [Could not open " + std::string(c.table) +
                               ".DBF: " + DamagedIndexText(cdx, c.why) + "]loaded:");
        EXPECT_EQ(CatalogueBytes(), before);
        std::ofstream(cdx, std::ios::binary) << own;
        EXPECT_EQ(Start(), "exit 0: loaded:" + kID);
    }
}

TEST_F(DamagedCatalogue, AMissingMemoFileIsNamedWithWhatToDo) {
    for (const char* table : {"SETTINGS", "PROJECT", "CODE", "DLLS"}) {
        SCOPED_TRACE(table);
        const std::string fpt = File((std::string(table) + ".fpt").c_str());
        const std::string own = wstest::ReadFile(fpt);
        fs::remove(fpt);
        const auto before = CatalogueBytes();
        EXPECT_EQ(Start(), "exit 0: [Could not open " + std::string(table) + ".DBF: its memo file " + fpt +
                               " is missing.\nRestore " + fpt +
                               " from a backup: without it the table's texts cannot be read.]loaded:");
        EXPECT_EQ(CatalogueBytes(), before);
        std::ofstream(fpt, std::ios::binary) << own;
        EXPECT_EQ(Start(), "exit 0: loaded:" + kID);
    }
}

TEST_F(DamagedCatalogue, ASettingsOrVersionTableCutInsideARecordIsNamedAndNeverWrittenOver) {
    ASSERT_TRUE(OpenVERSION());
    for (const char* name : {"V1", "V2"}) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(xpp::fieldPos("VERNAME"), xpp::Value(name));
        xpp::fieldPut(xpp::fieldPos("VERDIR"), xpp::Value(work.string()));
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    ASSERT_TRUE(OpenSETTINGS());
    if (xpp::lastRec() == 0) {
        ASSERT_TRUE(xpp::dbAppend());
    }
    xpp::dbGoto(1);
    ASSERT_TRUE(xpp::dbRLock(1));
    xpp::fieldPut(xpp::fieldPos("LASTID"), xpp::Value(kID));
    xpp::dbCommit();
    xpp::dbCloseAll();
    for (const auto& [table, recno] : {std::pair{"SETTINGS", 1}, std::pair{"VER", 2}}) {
        SCOPED_TRACE(table);
        const std::string dbf = File((std::string(table) + ".dbf").c_str());
        const std::string own = wstest::ReadFile(dbf);
        CutInsideRecord((std::string(table) + ".dbf").c_str(), std::size_t(recno));
        const auto before = CatalogueBytes();
        EXPECT_EQ(Start(),
                  "exit 0: [Could not open " + std::string(table) + ".DBF: " + dbf +
                      " is damaged: the file ends inside its record " + std::to_string(recno) + "\nRestore " +
                      dbf +
                      " from a backup, or move it away with its index and memo files: the program then "
                      "starts with an empty table.]loaded:");
        EXPECT_EQ(CatalogueBytes(), before);
        std::ofstream(dbf, std::ios::binary) << own;
        EXPECT_EQ(Start(), "exit 0: loaded:" + kID);
    }
}

}  // namespace
}  // namespace zy::scantest
