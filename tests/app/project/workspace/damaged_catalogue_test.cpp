// A catalogue table or index damaged on disk, met when IDE mode starts and loads the last project: the
// program says which file and what to do, and runs on without that project.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/common/error_sys.h"
#include "app/project/catalogue/last_project.h"
#include "app/project/workspace/workspace.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/key_store_scope.h"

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

}  // namespace
}  // namespace zy::scantest
