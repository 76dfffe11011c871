// Deleting a project, checked on every catalogue table it touches.
#include "app/project/workspace/project_zap.h"

#include <gtest/gtest.h>

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_files.h"
#include "app/project/workspace/workspace.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/test_kit.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::kID;
using zy::scantest::ScanTest;

namespace {

// Ten characters with the number right-aligned, like kID. Ids() returns the ID field untrimmed, so
// a shorter constant would not match the stored value.
const std::string kOtherID = "         7";

class ProjectZap : public ScanTest {
  protected:
    // The base SetUp() comes first because it starts IDE mode, which creates and opens the tables
    // the rows go into. The project kID gets three programs and one row in each of DLLS, XLIB and
    // XOBJ; the second project gets one program, which has to survive.
    void SetUp() override {
        ScanTest::SetUp();
        AddProject();
        AddProject("", "", false, kOtherID);
        // These become records 1 to 3 of CODE in this order. The test with held rows relies on it:
        // record 2 is b.prg and record 3 is c.prg.
        for (const char* name : {"a.prg", "b.prg", "c.prg"}) AddRow("CODE", "FILENAME", name);
        {
            AreaScope code("CODE");  // a program of the other project
            ASSERT_TRUE(xpp::dbAppend());
            // Written by hand because AddRow() gives its rows the ID kID.
            Put("ID", xpp::Value(kOtherID));
            Put("FILENAME", xpp::Value("other.prg"));
            xpp::dbCommit();
            xpp::dbRUnlock();
        }
        AddRow("DLLS", "DLLNAME", "tools");
        AddRow("XLIB", "DLLNAME", "extra");
        AddRow("XOBJ", "OBJNAME", "start");
    }
    // Every row of `alias` in natural order as "ID|deleted", deleted rows included.
    static std::vector<std::string> Ids(const char* alias) {
        AreaScope area(alias);
        // With SET_DELETED on, dbSkip() would pass over deleted rows, and a tombstone would look
        // the same as a missing row. The setting is put back to true before returning.
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        xpp::ordSetFocus(0);
        std::vector<std::string> rows;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
            rows.push_back(Get("ID").str() + (xpp::deleted() ? "|D" : "|"));
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        return rows;
    }
    using Rows = std::vector<std::string>;
    // What a deleted row looks like in Ids(): its ID overwritten with ten X characters and its
    // deletion mark set.
    const std::string tomb = "XXXXXXXXXX|D";
};

TEST_F(ProjectZap, TombstonesTheProjectAndItsProgramsAndKeepsItsOtherRows) {
    auto list = std::make_shared<xpp::XbpListBox>(Main().drawingArea(), Main().drawingArea(),
                                                  xpp::Point{0, 0}, xpp::Size{100, 60});
    list->create();
    // The two entries are equal, so the count falling from 2 to 1 shows that one was removed, not
    // which one.
    list->addItem("DEMO");
    list->addItem("DEMO");
    ZapProj(Main(), kID, 1, list.get());
    EXPECT_EQ(Ids("PROJECT"), (Rows{tomb, kOtherID + "|"}));
    EXPECT_EQ(Ids("CODE"), (Rows{tomb, tomb, tomb, kOtherID + "|"}));
    EXPECT_EQ(Ids("DLLS"), (Rows{kID + "|"}));
    EXPECT_EQ(Ids("XLIB"), (Rows{kID + "|"}));
    EXPECT_EQ(Ids("XOBJ"), (Rows{kID + "|"}));
    EXPECT_EQ(list->numItems(), 1);
}

// A row another user holds leaves the whole project as it was: the message names the row, no lock of this
// program stays, the list keeps its entry and the title stays; once the row is free the deletion goes
// through.
TEST_F(ProjectZap, ARowHeldByAnotherUserDeletesNothingAndIsNamed) {
    // Loading the project puts its name into the title. Without that, the title staying as it was
    // would prove nothing.
    ScanProjDir(Main(), kID);
    const std::string loaded = Main().getTitle();
    const Rows projects{kID + "|", kOtherID + "|"};
    const Rows programs{kID + "|", kID + "|", kID + "|", kOtherID + "|"};
    const std::string undone = "Project DEMO was not deleted: record ";
    const std::string after = " is locked by another user. Try again when they are done with it.";
    // Each case holds one row. With a program held, the project's row and the programs before it
    // can already be locked when the refusal comes, so those locks have to be undone as well.
    const struct {
        const char* table;
        const char* recno;
        std::string what;
    } cases[] = {{"PROJECT", "1", "(the project's row)"},
                 {"CODE", "2", "(its program b.prg)"},
                 {"CODE", "3", "(its program c.prg)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.recno);
        auto list = std::make_shared<xpp::XbpListBox>(Main().drawingArea(), Main().drawingArea(),
                                                      xpp::Point{0, 0}, xpp::Size{100, 60});
        list->create();
        list->addItem("DEMO");
        const std::string file = CatalogueDataFile(c.table);
        {
            // The child process plays the other user. held() must be true before ZapProj() runs,
            // or the deletion would simply succeed.
            zytest::ChildHolding holder("workspace_hold_row", dir.path().string(),
                                        {"ZY_HOLD_TABLE=" + file, std::string("ZY_HOLD_RECNO=") + c.recno});
            ASSERT_TRUE(holder.held());
            GuiDriver::clearMessageBoxes();
            GuiDriver::answerNextMessageBox("OK");
            ZapProj(Main(), kID, 1, list.get());
            // The row is freed before the probes below; in the first case they ask for the very
            // record held here.
            EXPECT_EQ(holder.release(), 0);
        }
        EXPECT_EQ(Boxes(), "[" + undone + c.recno + " of " + file + " " + c.what + after + "]");
        EXPECT_EQ(Ids("PROJECT"), projects);
        EXPECT_EQ(Ids("CODE"), programs);
        EXPECT_EQ(Ids("DLLS"), (Rows{kID + "|"}));
        EXPECT_EQ(Ids("XLIB"), (Rows{kID + "|"}));
        EXPECT_EQ(Ids("XOBJ"), (Rows{kID + "|"}));
        EXPECT_EQ(list->numItems(), 1);
        EXPECT_EQ(Main().getTitle(), loaded);
        // First this program's own lock lists, then a probe from outside, which shows that the
        // locks are gone from the files too.
        for (const char* table : {"PROJECT", "CODE"}) {
            AreaScope area(table);
            EXPECT_TRUE(xpp::dbRLockList().arr()->empty()) << table;
        }
        // The rows locked before the refused one were let go: another process takes the first of each.
        for (const char* table : {"PROJECT", "CODE"}) {
            zytest::ChildHolding probe("workspace_hold_row", dir.path().string(),
                                       {"ZY_HOLD_TABLE=" + CatalogueDataFile(table), "ZY_HOLD_RECNO=1"});
            EXPECT_TRUE(probe.held()) << table;
        }
    }
    GuiDriver::clearMessageBoxes();
    // With no row held, the same call goes through. A null list is accepted: there is then no
    // entry to remove.
    ZapProj(Main(), kID, 1, nullptr);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(Ids("PROJECT"), (Rows{tomb, kOtherID + "|"}));
    EXPECT_EQ(Ids("CODE"), (Rows{tomb, tomb, tomb, kOtherID + "|"}));
    EXPECT_EQ(Main().getTitle(), Main().Program_Title);
}

TEST_F(ProjectZap, AnUnknownIDDeletesNothing) {
    ZapProj(Main(), "        42", 1, nullptr);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(Ids("PROJECT"), (Rows{kID + "|", kOtherID + "|"}));
    EXPECT_EQ(Ids("CODE"), (Rows{kID + "|", kID + "|", kID + "|", kOtherID + "|"}));
}

TEST_F(ProjectZap, DeletingTheCurrentProjectResetsTheTitleOtherProjectsLeaveIt) {
    ScanProjDir(Main(), kID);
    const std::string loaded = Main().getTitle();
    // Guards the last title check, which would pass without any reset if loading had left the bare
    // title.
    ASSERT_NE(loaded, Main().Program_Title);
    ZapProj(Main(), kOtherID, 1, nullptr);
    EXPECT_EQ(Main().getTitle(), loaded);
    ZapProj(Main(), kID, 1, nullptr);
    EXPECT_EQ(Main().getTitle(), Main().Program_Title);
    // Only the title is reset; CurrID still holds the ID of the deleted project.
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, kID);
}

}  // namespace
