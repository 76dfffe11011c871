// A catalogue table or index damaged on disk, met when IDE mode starts and loads the last project: the
// program says which file and what to do, and runs on without that project.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "../catalogue/catalogue_read_back.h"
#include "app/common/error_sys.h"
#include "app/project/catalogue/catalogue_layouts.h"
#include "app/project/catalogue/last_project.h"
#include "app/project/catalogue/project_wnd.h"
#include "app/project/workspace/compile_it.h"
#include "app/project/workspace/project_load.h"
#include "app/project/workspace/project_picker.h"
#include "app/project/workspace/workspace.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/file_size_limit.h"
#include "support/key_store_scope.h"
#include "support/test_kit.h"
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
    // ZY_CATALOGUE_HERE=1: the catalogue is the folder the program runs in, as when it is started.
    if (std::getenv("ZY_CATALOGUE_HERE") != nullptr) {
        if (::chdir(catalogue) != 0) return 3;
        zy::SetCatalogueFolder("");
    } else {
        zy::SetCatalogueFolder(catalogue);
    }
    // ZY_READ_ONLY=1: the catalogue folder takes no new file while the program starts.
    const bool readOnly = std::getenv("ZY_READ_ONLY") != nullptr;
    if (readOnly) ::chmod(catalogue, 0555);
    // ZY_WORK_READ_ONLY=1: the work folder takes no new file.
    const bool workReadOnly = std::getenv("ZY_WORK_READ_ONLY") != nullptr;
    if (workReadOnly) ::chmod(work, 0555);
    for (int i = 0; i < 5; ++i) GuiDriver::answerNextMessageBox("OK");
    zy::shelltest::MainWindow window(work);
    {
        // ZY_FILE_LIMIT: no file grows past that many bytes while IDE mode starts, as on a full disk.
        std::optional<zytest::FileSizeLimit> full;
        if (const char* limit = std::getenv("ZY_FILE_LIMIT")) full.emplace(rlim_t(std::stoul(limit)));
        zy::StartIdeMode(*window.main);
    }
    GuiDriver::settle();
    if (readOnly) ::chmod(catalogue, 0755);
    if (workReadOnly) ::chmod(work, 0755);
    std::ofstream out(std::string(catalogue) + "../start.txt");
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
    // Runs the start in another process; its output (boxes and the project loaded). `readOnly`: run by a
    // user who may not make files in the catalogue folder.
    std::string Start(bool readOnly = false, bool workReadOnly = false, bool catalogueHere = false,
                      const std::string& fileLimit = "") {
        std::vector<std::string> env = {"ZY_CATALOGUE=" + catalogue.string() + "/",
                                        "ZY_WORK=" + work.string()};
        if (catalogueHere) env.push_back("ZY_CATALOGUE_HERE=1");
        if (!fileLimit.empty()) env.push_back("ZY_FILE_LIMIT=" + fileLimit);
        if (readOnly) env.push_back("ZY_READ_ONLY=1");
        if (workReadOnly) env.push_back("ZY_WORK_READ_ONLY=1");
        readOnly = readOnly || workReadOnly;
        const int code =
            readOnly ? zytest::runChildAsNobody("workspace_start_on_damaged_catalogue", dir.str(), env)
                     : zytest::runChild("workspace_start_on_damaged_catalogue", dir.str(), env);
        return "exit " + std::to_string(code) + ": " + zytest::readBytes((dir.path() / "start.txt").string());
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
    // The number of whole records the table file `name` holds.
    std::size_t WholeRecords(const char* name) const {
        const std::string bytes = wstest::ReadFile(File(name));
        const std::size_t header = std::uint8_t(bytes[8]) | (std::size_t(std::uint8_t(bytes[9])) << 8);
        const std::size_t record = std::uint8_t(bytes[10]) | (std::size_t(std::uint8_t(bytes[11])) << 8);
        return (bytes.size() - header) / record;
    }
    // The catalogue's files, byte for byte, by name.
    std::map<std::string, std::string> CatalogueBytes() const {
        std::map<std::string, std::string> bytes;
        for (const auto& f : fs::directory_iterator(catalogue))
            bytes[f.path().filename().string()] = wstest::ReadFile(f.path().string());
        return bytes;
    }
    std::string DamagedTableText(const std::string& dbf, const std::string& what) const {
        return dbf + " is damaged: " + what + "\nRestore " + dbf +
               " from a backup, or move it away with its index and memo files: the program then starts with "
               "an empty table.";
    }
    // Runs Build, Load Project and, with `deleteToo`, Delete Project on a PROJECT table that is damaged as
    // `told` says, answering each one's box: each tells the damage in its own words, opens no picker and
    // writes nothing, neither in the catalogue nor the project file.
    void ExpectProjectReadersTell(const std::string& told, bool deleteToo) {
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
        const auto before = CatalogueBytes();
        for (const auto& c : cases) {
            if (!deleteToo && std::string(c.command) == "Delete Project") continue;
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
    // Moves the table `table` away with its index and memo files, as the message on a damaged table says.
    void MoveAway(const std::string& table) {
        const fs::path aside = dir.path() / "aside";
        fs::create_directories(aside);
        for (const char* ext : {".dbf", ".cdx", ".fpt"})
            if (fs::exists(catalogue / (table + ext)))
                fs::rename(catalogue / (table + ext), aside / (table + ext));
    }
    // Adds a second project (ID "         2") and loads it, then the first again: the first is the last
    // project, the second the last row of PROJECT.
    void AddSecondProject() {
        window = std::make_unique<shelltest::MainWindow>(work.string());
        StartIdeMode(Main());
        AddProject("", "", false, kSecond);
        ASSERT_TRUE(zy::ScanProjDir(Main(), kSecond));
        ASSERT_TRUE(zy::ScanProjDir(Main(), kID));
        window.reset();
        xpp::dbCloseAll();
    }
    const std::string kSecond = "         2";
    std::string DamagedIndexText(const std::string& cdx, const std::string& what) const {
        return cdx + " is damaged: " + what + "\nDelete " + cdx +
               ": the program makes the index again from its table when it starts next. If the table was "
               "cut short, restore it from a backup first.";
    }
};

// Started in its data folder, the program names a damaged file with that folder, so that the user knows
// which copy of the catalogue to mend: the table cut short, the leftovers of a missing one, a damaged index.
TEST_F(DamagedCatalogue, AFileDamagedInTheFolderTheProgramStartedInIsNamedWithThatFolder) {
    const std::string at = fs::canonical(catalogue).string() + "/";
    const auto own = CatalogueBytes();
    const auto restore = [&] {
        for (const auto& f : fs::directory_iterator(catalogue)) fs::remove(f.path());
        for (const auto& [name, bytes] : own) std::ofstream(File(name.c_str()), std::ios::binary) << bytes;
    };
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string told;  // after "Could not open "
    } cases[] = {
        {"a table cut inside a record", [&] { CutInsideRecord("CODE.dbf", 4); },
         "CODE.DBF: " + DamagedTableText(at + "CODE.dbf", "the file ends inside its record 4")},
        {"a table missing while its memo and index files are there", [&] { fs::remove(File("CODE.dbf")); },
         "CODE.DBF: " + at + "CODE.dbf is missing, but " + at + "CODE.fpt and " + at +
             "CODE.cdx are still there, so no new table is made.\nRestore " + at +
             "CODE.dbf from a backup, or "
             "move " +
             at + "CODE.fpt and " + at + "CODE.cdx away: the program then starts with an empty table."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const auto before = CatalogueBytes();
        EXPECT_EQ(Start(false, false, true), "exit 0: [Could not open " + c.told + "]loaded:");
        EXPECT_EQ(CatalogueBytes(), before);
        restore();
    }
    EXPECT_EQ(Start(false, false, true), "exit 0: loaded:" + kID);
}

// A catalogue made anew on a full disk: the disk is named as full, with what to do, no half-made table is
// left behind, and the program runs on; with room again, the next start makes the catalogue.
TEST_F(DamagedCatalogue, ACatalogueMadeOnAFullDiskIsToldAsSuchAndLeavesNoFile) {
    for (const auto& f : fs::directory_iterator(catalogue)) fs::remove(f.path());
    const std::string at = catalogue.string() + "/";
    EXPECT_EQ(
        Start(false, false, false, "100"),
        "exit 0: [Could not open SETTINGS.DBF: The disk of the folder " + at +
            " is full: SETTINGS.fpt could not be written (File too large).\nMake room on that disk.]loaded:");
    EXPECT_TRUE(CatalogueBytes().empty());
    EXPECT_EQ(Start(), "exit 0: loaded:");
    EXPECT_FALSE(CatalogueBytes().empty());
}

TEST_F(DamagedCatalogue, ACodeTableCutShortInItsRecordsIsNamedAndTheProgramRunsOn) {
    // The header still counts five rows; the file ends inside the fourth.
    std::ifstream in(File("CODE.dbf"), std::ios::binary);
    unsigned char head[12];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::size_t header = head[8] | (head[9] << 8);
    const std::size_t record = head[10] | (head[11] << 8);
    in.close();
    fs::resize_file(File("CODE.dbf"), header + 3 * record + record / 2);
    const auto before = CatalogueBytes();
    EXPECT_EQ(Start(), "exit 0: [Could not open CODE.DBF: " +
                           DamagedTableText(File("CODE.dbf"), "the file ends inside its record 4") +
                           "]loaded:");
    EXPECT_EQ(CatalogueBytes(), before);
    // As the message says: moved away with its index and memo files, the table is made anew at the next
    // start, and the project loads with its programs found again.
    MoveAway("CODE");
    EXPECT_EQ(Start(), "exit 0: loaded:" + kID);
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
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

// A missing index whose folder takes no new file: the folder is named as what refuses, not the index as
// unreadable; nothing is written, and with the folder writable again the index is made and the project loads.
TEST_F(DamagedCatalogue, AMissingIndexInAFolderThatTakesNoFileNamesTheFolder) {
    fs::remove(File("CODE.cdx"));
    const auto before = CatalogueBytes();
    const std::string folder = fs::canonical(catalogue).string() + "/";
    EXPECT_EQ(Start(true),
              "exit 0: [Could not open CODE.DBF: The folder " + folder +
                  " cannot take the new file CODE.cdx (Permission denied).\nMake the folder "
                  "writable for you, or start the program in a folder you may write to.]loaded:");
    EXPECT_EQ(CatalogueBytes(), before);
    EXPECT_EQ(Start(), "exit 0: loaded:" + kID);
    EXPECT_TRUE(fs::exists(File("CODE.cdx")));
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
}

// The last project's work folder takes no new file: the scan is given up with the folder named, what is
// wrong and what to do; nothing is written.
TEST_F(DamagedCatalogue, AWorkFolderThatTakesNoFileIsNamedWhenTheLastProjectLoads) {
    const auto before = CatalogueBytes();
    EXPECT_EQ(Start(false, true),
              "exit 0: [Aborting Scan - bad path: the work directory " + work.string() +
                  " takes no new file (Permission denied).\nMake it writable for you, or give "
                  "the project another work directory in Project > Edit Project.]loaded:" +
                  kID);
    EXPECT_EQ(CatalogueBytes(), before);
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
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
    EXPECT_EQ(Start(), "exit 0: [Could not open PROJECT.DBF: " +
                           DamagedTableText(File("PROJECT.dbf"), "the file ends inside its record 2") +
                           "]loaded:");
    EXPECT_EQ(CatalogueBytes(), before);
    // As the message says: moved away with its index and memo files, the next start begins with an empty
    // table, where the last project is not to be found.
    MoveAway("PROJECT");
    EXPECT_EQ(Start(), "exit 0: loaded:");
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
}

// A table cut inside a record, or shorter than the records its header counts, is refused at the start whether
// it has tags or not: nothing of the catalogue is written (no header brought down to the whole records, no
// row appended over the half one), and the table mended from its backup loads as before.
TEST_F(DamagedCatalogue, ATableCutShortIsRefusedAtStartWithNothingWrittenUntilItIsMended) {
    AddSecondProject();
    window = std::make_unique<shelltest::MainWindow>(work.string());
    StartIdeMode(Main());
    AddRow("DLLS", "DLLNAME", "TOOLS");
    window.reset();
    xpp::dbCloseAll();
    // Each table loses records from its end: `lost` whole ones, or half of its last one.
    struct Case {
        const char* table;
        std::size_t lost;
        bool half;
    } cases[] = {{"PROJECT", 0, true}, {"CODE", 0, true}, {"CODE", 2, false}, {"DLLS", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " less " + std::to_string(c.lost) +
                     (c.half ? " and a half" : ""));
        const std::string file = File((std::string(c.table) + ".dbf").c_str());
        const std::string whole = wstest::ReadFile(file);
        const auto byte = [&whole](std::size_t i) { return std::size_t(std::uint8_t(whole[i])); };
        const std::size_t count = byte(4) | (byte(5) << 8) | (byte(6) << 16) | (byte(7) << 24);
        const std::size_t header = byte(8) | (byte(9) << 8);
        const std::size_t record = byte(10) | (byte(11) << 8);
        ASSERT_GE(count, c.lost + (c.half ? 1 : 0));
        const std::size_t kept = count - c.lost - (c.half ? 1 : 0);
        fs::resize_file(file, header + kept * record + (c.half ? record / 2 : 0));
        const std::string what = c.half ? "the file ends inside its record " + std::to_string(count)
                                        : "the file holds " + std::to_string(kept) +
                                              " records where its header counts " + std::to_string(count);
        const auto before = CatalogueBytes();
        EXPECT_EQ(Start(), "exit 0: [Could not open " + std::string(c.table) +
                               ".DBF: " + DamagedTableText(file, what) + "]loaded:");
        EXPECT_EQ(CatalogueBytes(), before);
        std::ofstream(file, std::ios::binary) << whole;
        EXPECT_EQ(Start(), "exit 0: loaded:" + kID);
        EXPECT_EQ(cattest::CatalogueReadBack(), "");
    }
}

// A table whose data file is missing while its memo or index file is still there is not made anew over
// them: the start names the files and what to do, and writes nothing.
TEST_F(DamagedCatalogue, AMissingTableIsNotMadeOverTheMemoOrIndexFileItLeft) {
    struct Case {
        const char* table;
        std::vector<const char*> gone;  // besides the data file
        std::string left;
    } cases[] = {
        {"PROJECT", {}, File("PROJECT.fpt") + " and " + File("PROJECT.cdx") + " are"},
        {"CODE", {".cdx"}, File("CODE.fpt") + " is"},
        {"XOBJ", {}, File("XOBJ.cdx") + " is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const auto own = CatalogueBytes();
        const std::string dbf = File((std::string(c.table) + ".dbf").c_str());
        fs::remove(dbf);
        for (const char* ext : c.gone) fs::remove(File((std::string(c.table) + ext).c_str()));
        const auto before = CatalogueBytes();
        const std::string left = c.left.substr(0, c.left.rfind(' '));
        EXPECT_EQ(Start(), "exit 0: [Could not open " + std::string(c.table) + ".DBF: " + dbf +
                               " is missing, but " + c.left +
                               " still there, so no new table is made.\nRestore " + dbf +
                               " from a backup, or move " + left +
                               " away: the program then starts with an empty table.]loaded:");
        EXPECT_EQ(CatalogueBytes(), before);
        for (const auto& [name, bytes] : own) std::ofstream(catalogue / name, std::ios::binary) << bytes;
        EXPECT_EQ(Start(), "exit 0: loaded:" + kID);
        EXPECT_EQ(cattest::CatalogueReadBack(), "");
    }
}

TEST_F(DamagedCatalogue, AProjectTableCutWhileTheProgramRunsIsNamedByBuildAndLoadProject) {
    const std::string second = "         2";
    window = std::make_unique<shelltest::MainWindow>(work.string());
    StartIdeMode(Main());
    AddProject("", "", false, second);
    ASSERT_TRUE(zy::ScanProjDir(Main(), second));
    GuiDriver::clearMessageBoxes();
    CutInsideRecord("PROJECT.dbf", 2);
    // The index no longer agrees with the table, but the table is what was cut: it is named.
    ExpectProjectReadersTell(DamagedTableText(File("PROJECT.dbf"), "the file ends inside its record 2"),
                             true);
}

// A table cut inside its last record while the program runs (its open was whole) is written by no command:
// each tells the damage as the start does and writes nothing, and the table mended reads back whole.
TEST_F(DamagedCatalogue, ATableCutWhileTheProgramRunsIsWrittenByNoCommand) {
    AddSecondProject();
    struct Case {
        const char* table;
        const char* menu;
        const char* window;  // the window the command would open; none when it opens none
    } cases[] = {
        {"PROJECT", "P~roject/~New Project", "Add New Project"},
        {"CODE", "~Programs/~New Program", "Add New Program"},
        {"CODE", "E~xclude/A.PRG", nullptr},
        {"PROJECT", "~Build/~Build", nullptr},
        {"DLLS", "D~LLs/~New DLL", "DLL Definition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        window = std::make_unique<shelltest::MainWindow>(work.string());
        StartIdeMode(Main());
        GuiDriver::settle();
        ASSERT_EQ(WorkspaceOf(Main()).CurrID, kID);
        if (std::string(c.table) == "DLLS") AddRow("DLLS", "DLLNAME", "TOOLS");
        const std::string name = std::string(c.table) + ".dbf";
        const std::string whole = wstest::ReadFile(File(name.c_str()));
        const std::size_t last = WholeRecords(name.c_str());
        ASSERT_GT(last, 0u);
        CutInsideRecord(name.c_str(), last);
        const auto before = CatalogueBytes();
        GuiDriver::clearMessageBoxes();
        for (int i = 0; i < 3; ++i) GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), c.menu));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        GuiDriver::settle();
        EXPECT_EQ(Boxes(), "[Nothing was written. " +
                               DamagedTableText(File(name.c_str()),
                                                "the file ends inside its record " + std::to_string(last)) +
                               "]");
        if (c.window) {
            EXPECT_EQ(GuiDriver::dialogTitled(c.window), nullptr);
        }
        EXPECT_FALSE(fs::exists(work / "VekProj.prj"));
        window.reset();
        xpp::dbCloseAll();
        EXPECT_EQ(CatalogueBytes(), before);
        std::ofstream(File(name.c_str()), std::ios::binary) << whole;
        EXPECT_EQ(cattest::CatalogueReadBack(), "");
    }
}

// A record window open on a table that is cut meanwhile: its Save tells the damage, writes nothing and keeps
// the window with what was typed.
TEST_F(DamagedCatalogue, ARecordWindowOnATableCutMeanwhileSavesNothingAndKeepsWhatWasTyped) {
    AddSecondProject();
    window = std::make_unique<shelltest::MainWindow>(work.string());
    StartIdeMode(Main());
    GuiDriver::settle();
    auto w = std::dynamic_pointer_cast<Project_Wnd>(
        xpp::test::openByMenu(Main(), "P~roject/~Edit Project", "Edit Project"));
    ASSERT_TRUE(w);
    const std::string whole = wstest::ReadFile(File("PROJECT.dbf"));
    CutInsideRecord("PROJECT.dbf", 2);
    const auto before = CatalogueBytes();
    xpp::test::typeInto(*w->Name, "RENAMED");
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(Boxes(), "[Nothing was written. " +
                           DamagedTableText(File("PROJECT.dbf"), "the file ends inside its record 2") + "]");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(xpp::rtrim(w->Name->editBuffer()), "RENAMED");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(w)));
    window.reset();
    xpp::dbCloseAll();
    EXPECT_EQ(CatalogueBytes(), before);
    std::ofstream(File("PROJECT.dbf"), std::ios::binary) << whole;
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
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

namespace zy::scantest {
namespace {

// PROJECT.cdx written over, while the program runs, with the index of another copy of the catalogue whose
// rows hold the same projects under each other's IDs (the same tags, keys of the same width): the row the
// index finds for the loaded project is another project's. No command takes it for the project sought: the
// damage is told, nothing is built or written, and the window keeps its project.
TEST_F(DamagedCatalogue, AForeignProjectIndexWhileTheProgramRunsBuildsNothingAndIsNamed) {
    const fs::path beta = dir.path() / "beta";
    fs::create_directories(beta);
    std::ofstream(beta / "beta.prg", std::ios::binary) << "x";
    window = std::make_unique<shelltest::MainWindow>(work.string());
    StartIdeMode(Main());
    AddProject(beta.string(), "", false, kSecond);
    for (const auto& [recno, name] : {std::pair{1, "My App"}, std::pair{2, "Beta"}}) {
        xpp::dbGoto(recno);
        ASSERT_TRUE(xpp::dbRLock(recno));
        Put("NAME", xpp::Value(name));
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    ASSERT_TRUE(zy::ScanProjDir(Main(), kSecond));
    ASSERT_TRUE(zy::ScanProjDir(Main(), kID));
    const std::string title = Main().getTitle();
    ASSERT_NE(title.find("My App"), std::string::npos) << title;

    // The other copy: the same rows with their IDs swapped, indexed there.
    const fs::path other = dir.path() / "other";
    fs::create_directories(other);
    for (const char* ext : {".dbf", ".fpt"})
        fs::copy_file(File(("PROJECT" + std::string(ext)).c_str()), other / ("PROJECT" + std::string(ext)));
    {
        AreaScope keep("PROJECT");
        ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", (other / "PROJECT.dbf").string(), "OTHER", false, false));
        for (const auto& [recno, id] : {std::pair{1, kSecond}, std::pair{2, kID}}) {
            xpp::dbGoto(recno);
            Put("ID", xpp::Value(id));
        }
        for (const auto& tag : ProjectLayout().tags)
            xpp::ordCreate((other / "PROJECT.cdx").string(), tag.name, tag.key);
        xpp::dbCloseArea();
    }
    const std::string own = wstest::ReadFile(File("PROJECT.cdx"));
    const std::string foreign = wstest::ReadFile((other / "PROJECT.cdx").string());
    std::ofstream(File("PROJECT.cdx"), std::ios::binary | std::ios::in) << foreign;
    fs::resize_file(File("PROJECT.cdx"), foreign.size());
    const auto before = CatalogueBytes();

    const std::string told =
        DamagedIndexText(File("PROJECT.cdx"),
                         "its tag ID finds record 2 for the key \"1\", which holds \"2\" (it was made for "
                         "another table)");
    // Build, from its menu.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    GuiDriver::settle();
    EXPECT_EQ(Boxes(), "[The project could not be read. " + told + "]");
    EXPECT_EQ(Main().getTitle(), title);
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, kID);
    EXPECT_EQ(CatalogueBytes(), before);
    const auto nothingBuilt = [&] {
        for (const fs::path& folder : {work, beta})
            for (const char* name : {"VekProj.prj", "IDEBUILD.BAT", "Bresult.txt"})
                EXPECT_FALSE(fs::exists(folder / name)) << folder / name;
    };
    nothingBuilt();

    // Load Project, "My App" chosen in its picker: the project is not loaded as the other one.
    GuiDriver::clearMessageBoxes();
    auto picker = std::dynamic_pointer_cast<SelectProject>(
        xpp::test::openByMenu(Main(), "P~roject/~Load Project", "SelectProject"));
    ASSERT_TRUE(picker);
    ASSERT_EQ(xpp::rtrim(picker->ListP->getItem(2)), "My App");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::markListItems(*picker->ListP, {2}));
    ASSERT_TRUE(GuiDriver::pressKey(*picker->ListP, xpp::KEY_ENTER));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<SelectProject>(picker)));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    GuiDriver::settle();
    EXPECT_EQ(Boxes(), "[The project could not be loaded. " + told + "]");
    EXPECT_EQ(Main().getTitle().find("Beta"), std::string::npos) << Main().getTitle();
    EXPECT_NE(WorkspaceOf(Main()).CurrID, kSecond);
    EXPECT_EQ(CatalogueBytes(), before);
    nothingBuilt();
    window.reset();
    xpp::dbCloseAll();
    std::ofstream(File("PROJECT.cdx"), std::ios::binary) << own;
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
}

}  // namespace
}  // namespace zy::scantest

namespace zy::scantest {
namespace {

// PROJECT.dbf zeroed while the program runs (emptied, or its bytes all made zero): the table is named as
// damaged, not its index, by every command that reads the project, and nothing is written.
TEST_F(DamagedCatalogue, AProjectTableZeroedWhileTheProgramRunsIsNamedAsTheTable) {
    const std::string whole = wstest::ReadFile(File("PROJECT.dbf"));
    struct Zeroing {
        const char* name;
        std::string bytes;
        const char* what;
    } zeroings[] = {
        {"emptied", "", "the file is shorter than a table's header (0 bytes)"},
        {"zero bytes", std::string(whole.size(), '\0'), "its header is blank"},
    };
    for (const auto& z : zeroings) {
        SCOPED_TRACE(z.name);
        window = std::make_unique<shelltest::MainWindow>(work.string());
        StartIdeMode(Main());
        GuiDriver::settle();
        ASSERT_EQ(WorkspaceOf(Main()).CurrID, kID);
        std::ofstream(File("PROJECT.dbf"), std::ios::binary | std::ios::in) << z.bytes;
        fs::resize_file(File("PROJECT.dbf"), z.bytes.size());
        ExpectProjectReadersTell(DamagedTableText(File("PROJECT.dbf"), z.what), false);
        window.reset();
        xpp::dbCloseAll();
        std::ofstream(File("PROJECT.dbf"), std::ios::binary) << whole;
    }
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
}

}  // namespace
}  // namespace zy::scantest
