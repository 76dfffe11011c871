// Ending the program while record windows are open: each ends as its close box ends it, so a window opened
// on a row appended for it leaves no blank row behind. Run in a child process, since the end is the
// process's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/project/catalogue/catalogue_folder.h"
#include "app/project/workspace/ide_mode.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "app/project/workspace/workspace.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/key_store_scope.h"

namespace {

using xpp::test::GuiDriver;

// IDE mode on the catalogue in ZY_CATALOGUE with the project of ZY_WORK loaded; opens "Add New Program" and
// "Add New CH File", then ends through ZY_END: "closebox" (the main window's close box) or File > Exit.
ZY_CHILD_SCENARIO(workspace_exit_with_windows_open) {
    zy::cattest::MainThreadSettings();
    const char* catalogue = std::getenv("ZY_CATALOGUE");
    const char* work = std::getenv("ZY_WORK");
    const char* end = std::getenv("ZY_END");
    if (!catalogue || !work || !end) return 2;
    zytest::KeyStoreScope keys{std::string(catalogue) + "registry.keys"};
    zy::SetCatalogueFolder(catalogue);
    zy::shelltest::MainWindow window(work);
    zy::IDEmain& m = *window.main;
    zy::StartIdeMode(m);
    if (!zy::ScanProjDir(m, zy::scantest::kID)) return 3;
    if (!GuiDriver::pickMenu(m, "~Programs/~New Program")) return 4;
    if (!GuiDriver::pickMenu(m, "~Includes/~New CH File")) return 5;
    if (!GuiDriver::pumpUntil(
            [&m] { return WorkspaceOf(m).CodeOpener.IsOpen() && WorkspaceOf(m).IncludeOpener.IsOpen(); }))
        return 6;
    if (std::string(end) == "closebox")
        GuiDriver::closeWindow(m);
    else
        GuiDriver::pickMenu(m, "~File/E~xit");
    GuiDriver::pumpUntil([] { return false; });
    return 98;
}

}  // namespace

namespace zy::scantest {
namespace {

TEST_F(ScanTest, ExitingWithAddNewProgramOpenLeavesNoBlankRow) {
    WriteFile("MAIN.prg", "PROCEDURE Main\r\nRETURN\r\n");
    AddProject();
    ASSERT_TRUE(ScanProjDir(Main(), kID));
    for (const std::string end : {"menu", "closebox"}) {
        SCOPED_TRACE(end);
        EXPECT_EQ(zytest::runChild("workspace_exit_with_windows_open", dir.str(),
                                   {"ZY_CATALOGUE=" + catalogue.string() + "/", "ZY_WORK=" + work.string(),
                                    "ZY_END=" + end}),
                  0);
        // Every row there is is the program's, or the tombstone of the one appended for the window.
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        xpp::dbSelectArea("CODE");
        xpp::ordSetFocus(0);
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1)) {
            const std::string id = Get("ID").str();
            if (id == kID) {
                EXPECT_EQ(xpp::rtrim(Get("FILENAME").str()), "MAIN.prg");
                EXPECT_FALSE(xpp::deleted());
            } else {
                EXPECT_EQ(id, "XXXXXXXXXX");
                EXPECT_TRUE(xpp::deleted());
            }
        }
        EXPECT_EQ(xpp::lastRec(), end == "menu" ? 2u : 3u);
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
    }
}

}  // namespace
}  // namespace zy::scantest
