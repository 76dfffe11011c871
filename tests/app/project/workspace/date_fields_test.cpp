// The record windows' date fields with the dates as the program's start-up leaves the main thread: century
// on, "mm/dd/yyyy". A date shows whole and is saved as it was.
#include <gtest/gtest.h>

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/code_wnd.h"
#include "app/project/catalogue/project_wnd.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/value/date.h"
#include "platform/value/text.h"
#include "scan_fixture.h"
#include "support/test_kit.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::ScanTest;

namespace {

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
    ScanProjDir(Main(), scantest::kID);  // no programs: CODE stands on no row
    // Answers for boxes that must not come, so that a fault shows as boxes, not as a wait.
    for (int i = 0; i < 4; ++i) GuiDriver::answerNextMessageBox("OK");
    auto w = std::dynamic_pointer_cast<Code_Wnd>(
        xpp::test::openByMenu(Main(), "~Sources/~View Program", "Program"));
    ASSERT_TRUE(w);
    xpp::test::Closing closing{w};
    EXPECT_EQ(xpp::alltrim(w->Startdate->editBuffer()), "/  /");
    for (const auto& field : {w->Startdate, w->Lastdate, w->Filename}) {
        ASSERT_TRUE(GuiDriver::focus(*field));
        GuiDriver::settle();
    }
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(xpp::setAppFocus().get(), w->Filename.get());
}

}  // namespace
