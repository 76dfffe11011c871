// The DLL, external library and external object windows under a window manager, as a user sees them;
// screenshots of each for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/common/dbe_sys.h"
#include "app/project/catalogue/catalogue_folder.h"
#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/dll_def.h"
#include "app/project/catalogue/external_library.h"
#include "app/project/catalogue/external_object.h"
#include "framed_window.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/engine_registry.h"
#include "platform/sys/settings.h"
#include "platform/value/var_bin.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"

namespace {

// A row with `path` in field 2 and a comment in COMMENT, current in the area `alias`.
void AddRow(const std::string& path, const std::string& comment) {
    // ASSERT_TRUE returns from the function it stands in, so this helper must stay void.
    ASSERT_TRUE(xpp::dbAppend());
    xpp::fieldPut(1, xpp::Value("         1"));
    xpp::fieldPut(2, xpp::Value(path));
    // Looked up by name, so the tables need not keep COMMENT at the same position.
    xpp::fieldPut(xpp::fieldPos("COMMENT"), xpp::Value(comment));
    xpp::dbCommit();
}

// Each of the three rounds opens its table first, because AddRow writes to whichever area is
// current, and then creates the window in a block of its own, so that the window's guard ends
// before the next table is opened.
TEST(DesktopProjectLists, TheDllLibraryAndObjectWindowsShowTheirControlsWhole) {
    zytest::DesktopSession::start();
    zytest::TempDir dir;
    // The static initialiser runs zy::dbeSys() once per process, even when the test is repeated.
    static const bool engines = (zy::dbeSys(), true);
    (void)engines;
    zy::SetCatalogueFolder(dir.str());
    // The call hands back the previous default engine, kept to be restored at the end.
    const std::string engine = xpp::dbeSetDefault("FOXCDX");
    const std::filesystem::path work = dir.path() / "work";
    std::filesystem::create_directory(work);
    for (const char* f : {"main.prg", "tools.prg", "report.prg", "print.prg"}) std::ofstream(work / f) << "x";

    ASSERT_TRUE(zy::OpenDLLS());
    AddRow("TOOLSDLL", "Shared tools");
    // AddRow leaves its row current, so this fills the same row. The list is stored in its var2Bin
    // form and names one of the four files made above; AddRow has already committed, hence the
    // second commit.
    xpp::fieldPut(xpp::fieldPos("DLLPROGRAM"),
                  xpp::Value(*xpp::var2Bin(xpp::Value::array({xpp::Value("tools.prg")}))));
    xpp::dbCommit();
    {
        auto w = std::make_shared<zy::DLL_Def>();
        // The path string has no separator at its end, so one is added.
        w->WorkDir = work.string() + "/";
        w->create();
        xpp::test::Closing closing{w};
        zytest::expectShownWhole(*w, {427, 363}, *w->Dllname, "desktop_dll_window.png");
    }
    ASSERT_TRUE(zy::OpenXLIBS());
    AddRow("/opt/xpp/lib/ASCOM10.LIB", "Communication library");
    {
        auto w = std::make_shared<zy::External_Library>();
        w->create();
        xpp::test::Closing closing{w};
        zytest::expectShownWhole(*w, {453, 190}, *w->Dllname, "desktop_external_library_window.png");
        // Both tops are screen positions, so the difference does not depend on where the window
        // manager puts the window: a drawing area at 300 and a field at 312 give 12.
        EXPECT_EQ(zytest::screenRect(*w->Dllname).top() - zytest::screenRect(*w->drawingArea()).top(), 12)
            << "the first line hangs 12 pixels below the top, no band above it";
    }
    ASSERT_TRUE(zy::OpenXOBJS());
    AddRow("/opt/xpp/obj/STARTUP.OBJ", "Start-up code");
    {
        auto w = std::make_shared<zy::External_Object>();
        w->create();
        xpp::test::Closing closing{w};
        zytest::expectShownWhole(*w, {355, 149}, *w->Objname, "desktop_external_object_window.png");
        EXPECT_EQ(zytest::screenRect(*w->Objname).top() - zytest::screenRect(*w->drawingArea()).top(), 12)
            << "the first line hangs 12 pixels below the top, no band above it";
    }
    // The tables are closed while the temporary folder still exists, since dir lives until the
    // test returns; then the process-wide settings are put back for later tests.
    xpp::dbCloseAll();
    zy::SetCatalogueFolder("");
    xpp::dbeSetDefault(engine);
}

}  // namespace
