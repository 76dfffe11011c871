// The catalogue's windows under a window manager, as a user sees them; screenshots of each for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/common/dbe_sys.h"
#include "app/project/catalogue/catalogue_folder.h"
#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/code_wnd.h"
#include "app/project/catalogue/form_wnd.h"
#include "app/project/catalogue/include_wnd.h"
#include "app/project/catalogue/project_wnd.h"
#include "app/project/catalogue/setting.h"
#include "app/project/catalogue/version_wnd.h"
#include "framed_window.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/engine_registry.h"
#include "platform/sys/settings.h"
#include "platform/value/date.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"

namespace {

// Prompt can be any window type with create() and a FileName control that exists once create() has
// run. The size is fixed here, so both prompts must come out at 331 by 138.
template <class Prompt>
void ExpectPromptShownWhole(const std::string& png) {
    auto w = std::make_shared<Prompt>();
    w->create();
    // The guard is set once the window is created and lasts to the end of the scope, so it still
    // holds the window while the check runs.
    xpp::test::Closing closing{w};
    zytest::expectShownWhole(*w, {331, 138}, *w->FileName, png);
}

TEST(DesktopCatalogue, TheNamePromptsShowTheirLabelFieldAndSaveWhole) {
    zytest::DesktopSession::start();
    ExpectPromptShownWhole<zy::Include_WND>("desktop_include_prompt.png");
    ExpectPromptShownWhole<zy::Form_WND>("desktop_form_prompt.png");
}

// The catalogue in a fresh folder, with the main thread's engine and two-digit years, put back at the end.
class DesktopCatalogueTables : public ::testing::Test {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        // The comma expression calls dbeSys() and yields true. As the initialiser of a static
        // local it runs once per process, at the first test of this fixture, and later tests skip
        // it.
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        zy::SetCatalogueFolder(dir.str());
        // This call and the two set() calls below return the value they replace, which is kept in
        // a member for TearDown to put back.
        engine = xpp::dbeSetDefault("FOXCDX");
        century = xpp::set(xpp::SET_CENTURY, xpp::Value(false));
        // With this format 5 March 2024 reads 03/05/24, so the width of a date shown does not
        // depend on settings left by an earlier test.
        format = xpp::set(xpp::SET_DATEFORMAT, xpp::Value("mm/dd/yy"));
    }
    // Runs after the test body, whose window guard has gone by then, and before the dir member is
    // destroyed. Closing the work areas first means no table is still open when the folder goes.
    void TearDown() override {
        xpp::dbCloseAll();
        zy::SetCatalogueFolder("");
        xpp::dbeSetDefault(engine);
        xpp::set(xpp::SET_CENTURY, century);
        xpp::set(xpp::SET_DATEFORMAT, format);
    }
    // Appends a record to the current area with `values` {field, value} and commits it.
    static void Append(const std::vector<std::pair<std::string, xpp::Value>>& values) {
        // ASSERT_TRUE returns from the function it stands in, so Append has to be void. If no
        // record could be added, no field is written.
        ASSERT_TRUE(xpp::dbAppend());
        // Fields are found by name in the current area, so the pairs may come in any order, and a
        // field not listed keeps what the new record gave it.
        for (const auto& [field, value] : values) xpp::fieldPut(xpp::fieldPos(field), value);
        // The commit comes before the unlock, so the values are written while the record is still
        // locked.
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    // Each test gets its own fixture object and so its own folder: no records carry over from one
    // test to the next.
    zytest::TempDir dir;
    std::string engine;
    xpp::Value century, format;
};

TEST_F(DesktopCatalogueTables, TheVersionWindowShowsItsFieldsAndInstructionsWhole) {
    // The table is opened first because Append writes to the current area, and the record is added
    // before the window is created so that there are values to show.
    ASSERT_TRUE(zy::OpenVERSION());
    Append({{"VERNAME", xpp::Value("1.7")}, {"VERDIR", xpp::Value("d:\\alaska1.7")}});
    auto w = std::make_shared<zy::Version_Wnd>();
    w->create();
    xpp::test::Closing closing{w};
    zytest::expectShownWhole(*w, {443, 232}, *w->Vername, "desktop_version_window.png");
}

TEST_F(DesktopCatalogueTables, TheProgramWindowShowsItsFieldsWhole) {
    ASSERT_TRUE(zy::OpenCODE());
    // INCLUDES gets two lines, each ended by CR LF, so the window is checked with text of more
    // than one line.
    Append({{"FILENAME", xpp::Value("main.prg")},
            {"STARTDATE", xpp::Value(xpp::makeDate(2024, 3, 5))},
            {"LASTDATE", xpp::Value(xpp::makeDate(2024, 6, 1))},
            {"INCLUDES", xpp::Value("#include \"Common.ch\"\r\n#include \"Gra.ch\"\r\n")}});
    auto w = std::make_shared<zy::Code_Wnd>();
    w->create();
    xpp::test::Closing closing{w};
    zytest::expectShownWhole(*w, {324, 351}, *w->Startdate, "desktop_code_window.png");
}

TEST_F(DesktopCatalogueTables, TheSettingsWindowShowsItsTwoColumnsWhole) {
    ASSERT_TRUE(zy::OpenSETTINGS());
    Append({{"COMPILER", xpp::Value("/opt/xpp/bin/xpp")},
            {"DEF_INCLUD", xpp::Value("#include \"Common.ch\"\r\n")}});
    auto w = std::make_shared<zy::Setting>();
    w->create();
    xpp::test::Closing closing{w};
    zytest::expectShownWhole(*w, {628, 354}, *w->Programmer, "desktop_settings_window.png");
}

TEST_F(DesktopCatalogueTables, TheProjectWindowShowsItsFieldsBoxesAndEngineListWhole) {
    ASSERT_TRUE(zy::OpenPROJECT());
    Append({{"NAME", xpp::Value("Ledger")},
            {"STARTDATE", xpp::Value(xpp::makeDate(2024, 3, 5))},
            {"DBE", xpp::Value("FOXCDX")},
            {"DEF_INCLUD", xpp::Value("#include \"Common.ch\"\r\n")}});
    // As in the tests above, the window is created only after its record is committed.
    auto w = std::make_shared<zy::Project_Wnd>();
    w->create();
    xpp::test::Closing closing{w};
    zytest::expectShownWhole(*w, {412, 500}, *w->Name, "desktop_project_window.png");
}

}  // namespace
