// A second copy of the program on the same data folder deletes the project this copy has loaded: a build
// and a new DLL, external library or object entry stop at the message and write nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/project/catalogue/dll_def.h"
#include "app/project/catalogue/external_library.h"
#include "app/project/catalogue/external_object.h"
#include "app/project/workspace/compile_it.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/gui_kit.h"
#include "workspace_fixture.h"

// The other copy: tombstones row ZY_ROW_RECNO of the table ZY_ROW_TABLE as a project deletion does (ID
// "XXXXXXXXXX", then deleted).
ZY_CHILD_SCENARIO(workspace_tombstone_row) {
    zy::cattest::MainThreadSettings();
    const char* table = std::getenv("ZY_ROW_TABLE");
    const char* recno = std::getenv("ZY_ROW_RECNO");
    // The exit code tells the failures apart: 2 for missing settings or a table that does not
    // open, 3 for a row that cannot be locked. The table is opened shared, since the first copy
    // has it in use.
    if (!table || !recno || !xpp::dbUseArea(true, "FOXCDX", table, "OTHER", true, false)) return 2;
    xpp::dbGoto(std::uint32_t(std::atoi(recno)));
    // In a shared table a row has to be locked before its fields may be written.
    if (!xpp::dbRLock()) return 3;
    xpp::fieldPut(xpp::fieldPos("ID"), xpp::Value("XXXXXXXXXX"));
    xpp::dbDelete();
    xpp::dbCommit();
    xpp::dbCloseAll();
    return 0;
}

namespace zy::scantest {
namespace {

namespace fs = std::filesystem;
using xpp::test::GuiDriver;

// Each test begins with a project that is loaded in this copy while its row on disk is already
// tombstoned. The tests then start work that needs the row and check that it ends at the message
// with nothing written.
class AnotherCopy : public ScanTest {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        fs::create_directories(bin);
        std::ofstream(bin / "Pbuild") << "#!/bin/sh\ntouch '" << ran << "'\n";
        fs::permissions(bin / "Pbuild", fs::perms::owner_all);
        WriteFile("MAIN.prg", "PROCEDURE Main\r\nRETURN\r\n");
        AddProject();
        // The project has to be loaded before the child process deletes its row; the other way
        // round there would be no stale project to test.
        ASSERT_TRUE(ScanProjDir(Main(), kID));
        ASSERT_EQ(
            zytest::runChild("workspace_tombstone_row", dir.str(),
                             {"ZY_ROW_TABLE=" + (catalogue / "PROJECT.dbf").string(), "ZY_ROW_RECNO=1"}),
            0);
        GuiDriver::clearMessageBoxes();
    }
    void TearDown() override {
        if (auto r = oResults(Main())) r->destroy();
        GuiDriver::settle();
        ScanTest::TearDown();
    }
    // How many rows of `alias`, deleted ones included, belong to the loaded project.
    static int RowsOfProject(const char* alias) {
        // Deleted rows are made visible for the count, so a row that was written and then deleted
        // would still be noticed. The setting is turned back on before returning.
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        xpp::dbSelectArea(alias);
        // Order 0 walks the rows in record order, so the count does not depend on any index.
        xpp::ordSetFocus(0);
        int n = 0;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
            if (Get("ID").str() == kID) ++n;
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        return n;
    }
    const std::string missing = "[ERROR-Could not find Project " + kID + "]";
    fs::path bin = dir.path() / "bin";
    std::string ran = dir.str() + "pbuild.ran";
    // Members are initialized in the order of declaration, so this must stay below `bin`, whose
    // value it uses. With `bin` first in PATH, its Pbuild is found before one in the system
    // folders.
    wstest::EnvScope path{"PATH", bin.string() + ":/usr/bin:/bin"};
};

TEST_F(AnotherCopy, ABuildOfTheDeletedProjectStopsAfterItsMessage) {
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    GuiDriver::settle();
    EXPECT_EQ(Boxes(), missing);
    EXPECT_FALSE(fs::exists(work / "VekProj.prj"));
    EXPECT_FALSE(fs::exists(work / "IDEBUILD.BAT"));
    // The marker is absent, so the build stopped before running the tool.
    EXPECT_FALSE(fs::exists(ran));
    EXPECT_FALSE(oResults(Main()));
}

TEST_F(AnotherCopy, NoDllLibraryOrObjectRowIsSavedForTheDeletedProject) {
    const struct {
        const char* menu;
        const char* title;
        const char* alias;
    } cases[] = {{"D~LLs/~New DLL", "DLL Definition", "DLLS"},
                 {"~External Libs/~New External Lib", "External Library", "XLIB"},
                 {"External ~Objects/~New External Object", "External Object File", "XOBJ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        GuiDriver::clearMessageBoxes();
        auto w = xpp::test::openByMenu(Main(), c.menu, c.title);
        ASSERT_TRUE(w);
        xpp::test::Closing closing{w};
        std::shared_ptr<xpp::XbpSle> name;
        std::shared_ptr<xpp::XbpPushButton> save;
        // The three windows have different types, and only the cast that fits yields a pointer. It
        // picks the name entry and the save button, so the steps below are the same for all; if
        // none fits, the assertion after them fails.
        if (auto d = std::dynamic_pointer_cast<DLL_Def>(w)) name = d->Dllname, save = d->SaveButton;
        if (auto d = std::dynamic_pointer_cast<External_Library>(w)) name = d->Dllname, save = d->SaveButton;
        if (auto d = std::dynamic_pointer_cast<External_Object>(w)) name = d->Objname, save = d->SaveButton;
        ASSERT_TRUE(name && save);
        xpp::test::typeInto(*name, "/opt/ext/PRINTING");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::click(*save));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        GuiDriver::settle();
        EXPECT_EQ(Boxes(), missing);
        EXPECT_EQ(RowsOfProject(c.alias), 0);
        // The refused save leaves the window open with its entries.
        EXPECT_TRUE(w->isVisible());
    }
}

}  // namespace
}  // namespace zy::scantest
