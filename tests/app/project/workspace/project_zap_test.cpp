// Deleting a project, checked on every catalogue table it touches.
#include "app/project/workspace/project_zap.h"

#include <gtest/gtest.h>

#include "app/common/area_scope.h"
#include "app/project/workspace/workspace.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/test_kit.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::kID;
using zy::scantest::ScanTest;

namespace {

const std::string kOtherID = "         7";

class ProjectZap : public ScanTest {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        AddProject();
        AddProject("", "", false, kOtherID);
        for (const char* name : {"a.prg", "b.prg", "c.prg"}) AddRow("CODE", "FILENAME", name);
        {
            AreaScope code("CODE");  // a program of the other project
            ASSERT_TRUE(xpp::dbAppend());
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
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        xpp::ordSetFocus(0);
        std::vector<std::string> rows;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
            rows.push_back(Get("ID").str() + (xpp::deleted() ? "|D" : "|"));
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        return rows;
    }
    using Rows = std::vector<std::string>;
    const std::string tomb = "XXXXXXXXXX|D";
};

TEST_F(ProjectZap, TombstonesTheProjectAndItsProgramsAndKeepsItsOtherRows) {
    auto list = std::make_shared<xpp::XbpListBox>(Main().drawingArea(), Main().drawingArea(),
                                                  xpp::Point{0, 0}, xpp::Size{100, 60});
    list->create();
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

TEST_F(ProjectZap, AProgramRowHeldByAnotherUserIsPassedOverAndTheDeletionEnds) {
    {
        zytest::ChildHolding holder(
            "workspace_hold_row", dir.path().string(),
            {"ZY_HOLD_TABLE=" + (catalogue / "CODE.dbf").string(), "ZY_HOLD_RECNO=2"});
        ASSERT_TRUE(holder.held());
        ZapProj(Main(), kID, 1, nullptr);
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(Ids("PROJECT"), (Rows{tomb, kOtherID + "|"}));
    EXPECT_EQ(Ids("CODE"), (Rows{tomb, kID + "|", tomb, kOtherID + "|"}));
    EXPECT_EQ(Ids("DLLS"), (Rows{kID + "|"}));
}

TEST_F(ProjectZap, AHeldProjectRowOrAnUnknownIDDeletesNothing) {
    const Rows projects{kID + "|", kOtherID + "|"};
    const Rows programs{kID + "|", kID + "|", kID + "|", kOtherID + "|"};
    ZapProj(Main(), "        42", 1, nullptr);
    EXPECT_EQ(Ids("PROJECT"), projects);
    EXPECT_EQ(Ids("CODE"), programs);
    {
        zytest::ChildHolding holder(
            "workspace_hold_row", dir.path().string(),
            {"ZY_HOLD_TABLE=" + (catalogue / "PROJECT.dbf").string(), "ZY_HOLD_RECNO=1"});
        ASSERT_TRUE(holder.held());
        ZapProj(Main(), kID, 1, nullptr);
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(Ids("PROJECT"), projects);
    EXPECT_EQ(Ids("CODE"), programs);
}

TEST_F(ProjectZap, DeletingTheCurrentProjectResetsTheTitleOtherProjectsLeaveIt) {
    ScanProjDir(Main(), kID);
    const std::string loaded = Main().getTitle();
    ASSERT_NE(loaded, Main().Program_Title);
    ZapProj(Main(), kOtherID, 1, nullptr);
    EXPECT_EQ(Main().getTitle(), loaded);
    ZapProj(Main(), kID, 1, nullptr);
    EXPECT_EQ(Main().getTitle(), Main().Program_Title);
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, kID);
}

}  // namespace
