// The record windows' date fields with the dates as the program's start-up leaves the main thread: century
// on, "mm/dd/yyyy". A date shows whole and is saved as it was.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/code_wnd.h"
#include "app/project/catalogue/project_wnd.h"
#include "app/project/workspace/workspace.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/value/date.h"
#include "platform/value/text.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/key_store_scope.h"
#include "support/test_kit.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::ScanTest;

namespace {

// IDE mode on the catalogue in ZY_CATALOGUE (its last project loaded at the start), the dates as the start-up
// sets them: Sources > View Program, then the focus through the date fields. Its result: the boxes shown.
ZY_CHILD_CHECK(workspace_view_program_at_load) {
    zy::cattest::MainThreadSettings();
    xpp::set(xpp::SET_CENTURY, xpp::Value(true));
    xpp::set(xpp::SET_DATEFORMAT, xpp::Value("mm/dd/yyyy"));
    const char* catalogue = std::getenv("ZY_CATALOGUE");
    const char* work = std::getenv("ZY_WORK");
    ASSERT_TRUE(catalogue && work);
    zytest::KeyStoreScope keys{std::string(catalogue) + "../registry.keys"};
    zy::SetCatalogueFolder(catalogue);
    zy::shelltest::MainWindow window(work);
    zy::StartIdeMode(*window.main);
    ASSERT_EQ(WorkspaceOf(*window.main).CurrID, zy::scantest::kID);
    auto w = std::dynamic_pointer_cast<Code_Wnd>(
        xpp::test::openByMenu(*window.main, "~Sources/~View Program", "Program"));
    ASSERT_TRUE(w);
    EXPECT_EQ(xpp::alltrim(w->Startdate->editBuffer()), "/  /");
    for (const auto& field : {w->Startdate, w->Lastdate, w->Filename}) {
        ASSERT_TRUE(GuiDriver::focus(*field));
        GuiDriver::settle();
    }
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    EXPECT_EQ(xpp::setAppFocus().get(), w->Filename.get());
    w->destroy();
}

// The main thread's date settings as the start-up leaves them, for the scope.
class StartUpDates {
  public:
    StartUpDates()
        : century_(xpp::set(xpp::SET_CENTURY, xpp::Value(true))),
          format_(xpp::set(xpp::SET_DATEFORMAT, xpp::Value("mm/dd/yyyy"))) {}
    ~StartUpDates() {
        xpp::set(xpp::SET_CENTURY, century_);
        xpp::set(xpp::SET_DATEFORMAT, format_);
    }
    StartUpDates(const StartUpDates&) = delete;
    StartUpDates& operator=(const StartUpDates&) = delete;

  private:
    xpp::Value century_, format_;
};

class DateFields : public ScanTest {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        dates.emplace();
    }
    void TearDown() override {
        dates.reset();
        ScanTest::TearDown();
    }
    static xpp::Value Stored(const char* alias, std::uint32_t recno, const char* field) {
        AreaScope area(alias);
        xpp::dbGoto(recno);
        return Get(field);
    }
    std::optional<StartUpDates> dates;
};

TEST_F(DateFields, NewProjectShowsTodayWithItsCenturyAndSavesIt) {
    auto w = std::dynamic_pointer_cast<Project_Wnd>(
        xpp::test::openByMenu(Main(), "P~roject/~New Project", "Add New Project"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Startdate->editBuffer(), xpp::dtoc(xpp::today()));
    EXPECT_EQ(w->Startdate->editBuffer().size(), 10u);
    xpp::test::typeInto(*w->Name, "Ledger");
    xpp::test::typeInto(*w->Workdir, work.string());
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(w)));
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(Main().CurrProj, "Ledger");
    const xpp::Value start = Stored("PROJECT", 1, "STARTDATE");
    ASSERT_TRUE(start.isDate());
    EXPECT_EQ(start.date(), xpp::today());
}

TEST_F(DateFields, TheProgramWindowShowsAndSavesFourDigitYears) {
    AreaScope code("CODE");
    ASSERT_TRUE(xpp::dbAppend());
    Put("ID", xpp::Value(scantest::kID));
    Put("FILENAME", xpp::Value("main.prg"));
    Put("STARTDATE", xpp::Value(xpp::makeDate(2024, 3, 5)));
    xpp::dbCommit();
    xpp::dbUnlock();
    xpp::dbGoto(1);
    auto w = std::make_shared<Code_Wnd>(Main().selfRef());
    w->create();
    xpp::test::Closing closing{w};
    GuiDriver::settle();
    EXPECT_EQ(w->Startdate->editBuffer(), "03/05/2024");
    // The digits typed one key at a time from the field's start, as its mask takes them.
    ASSERT_TRUE(GuiDriver::focus(*w->Lastdate));
    ASSERT_TRUE(GuiDriver::pressKey(*w->Lastdate, xpp::KEY_HOME));
    for (const char c : std::string("12312025")) {
        ASSERT_TRUE(GuiDriver::pressKey(*w->Lastdate, c));
        GuiDriver::settle();
    }
    EXPECT_EQ(w->Lastdate->editBuffer(), "12/31/2025");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    EXPECT_EQ(Boxes(), "");
    ASSERT_TRUE(zy::OpenCODE());
    EXPECT_EQ(Stored("CODE", 1, "STARTDATE").date(), xpp::makeDate(2024, 3, 5));
    EXPECT_EQ(Stored("CODE", 1, "LASTDATE").date(), xpp::makeDate(2025, 12, 31));
}

TEST_F(DateFields, ViewProgramRightAfterLoadingAProjectTakesItsEmptyDatesAsValid) {
    AddProject();
    ASSERT_TRUE(ScanProjDir(Main(), scantest::kID));  // no programs: CODE stands on no row
    // In a process of its own: a date check that refuses the empty date gives the focus back to the field and
    // asks again, box after box, without end.
    EXPECT_EQ(zytest::runChild("workspace_view_program_at_load", dir.str(),
                               {"ZY_CATALOGUE=" + catalogue.string() + "/", "ZY_WORK=" + work.string()}, 30),
              0)
        << zytest::readBytes(dir.file("child.err"));
}

}  // namespace
