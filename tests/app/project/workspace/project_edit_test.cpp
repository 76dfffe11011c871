// "Add New Project" and "Edit Project" driven as a user drives them, checked on PROJECT, SETTINGS and the
// registry.
#include "app/project/workspace/project_edit.h"

#include <gtest/gtest.h>

#include "app/common/area_scope.h"
#include "app/project/catalogue/last_project.h"
#include "app/project/workspace/workspace.h"
#include "platform/value/date.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/manual_clock.h"
#include "support/test_kit.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::ScanTest;

namespace {

// The literal has 59 characters, so adding "Z" gives 60, ten more than the 50 a project's OBJ_DIR
// holds. Its first 49 characters plus "Z" fill the field exactly. Changing its length breaks both
// tests that use it.
const std::string kObjDir60 = "/srv/build/objects/of/every/project/kept/here/longer/than/x";  // 59 + 1 below

// Opens the project window through the menu, then checks the tables by record number, so the
// results don't depend on what the window itself shows.
class ProjectEdit : public ScanTest {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        // This OBJ_DIR has 18 characters and fits the project's field, so opening the window
        // raises no box; a test about the length limit puts in its own value. The two DEF_ flags
        // are expected to turn up in LINKFLAGS and COMPFLAGS of a new record.
        PutSettings({{"OBJ_DIR", xpp::Value("/srv/build/objects")},
                     {"LINKER", xpp::Value("alink")},
                     {"DEF_LFLAGS", xpp::Value("/map")},
                     {"DEF_CFLAGS", xpp::Value("/w /n")},
                     {"PROGRAMMER", xpp::Value("ANN")}});
    }
    // The result is null when the dialog that opened is not a Project_Wnd, so callers assert it
    // before use.
    std::shared_ptr<Project_Wnd> NewWindow() {
        return std::dynamic_pointer_cast<Project_Wnd>(
            xpp::test::openByMenu(Main(), "P~roject/~New Project", "Add New Project"));
    }
    // Field `field` of PROJECT record `recno` as stored, deleted rows included.
    static std::string Stored(std::uint32_t recno, const char* field) {
        AreaScope project("PROJECT");
        // Deleted rows are made visible just for this read. Afterwards the setting becomes true
        // whatever it was before, so callers must expect deleted rows to be hidden when this
        // returns.
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        xpp::dbGoto(recno);
        const xpp::Value v = Get(field);
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        // A date comes back as eight digits, year first, so it can be compared as text. Character
        // fields keep their padding: an empty ID reads as ten blanks, not as "".
        return v.isDate() ? xpp::dtos(v.date()) : v.str();
    }
    static bool Deleted(std::uint32_t recno) {
        AreaScope project("PROJECT");
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        xpp::dbGoto(recno);
        const bool d = xpp::deleted();
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        return d;
    }
    // The count includes deleted rows, so right after an append it is also the record number of
    // the new row.
    static std::uint32_t Rows(const char* alias = "PROJECT") {
        AreaScope area(alias);
        return xpp::lastRec();
    }
    static std::string LastID() {
        AreaScope settings("SETTINGS");
        xpp::dbGoto(1);
        return Get("LASTID").str();
    }
    // Presses Save, answering the boxes it raises with `answers`, and waits for `boxes` boxes in all.
    void Save(Project_Wnd& w, std::size_t boxes, const std::vector<std::string>& answers = {"OK"}) {
        // Answers are queued before the click, so they are ready when a box appears. The wait
        // counts the boxes recorded since the last clearMessageBoxes, so a test that has already
        // raised some must clear them first, or the wait ends too early.
        for (const auto& a : answers) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(GuiDriver::click(*w.SaveButton));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() >= boxes; }));
    }
};

TEST_F(ProjectEdit, NewProjectShowsDefaultsRefusesBadInputAndSavesAGoodOne) {
    AddProject("", "", false, "        99");  // "DEMO", another project
    PutSettings({{"OBJ_DIR", xpp::Value(kObjDir60 + "Z")}});
    // The refused default folder raises its box while the window is still opening, so the answer
    // has to be queued before NewWindow.
    GuiDriver::answerNextMessageBox("OK");
    auto w = NewWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->title, "Add New Project");
    // The row is appended on opening, not on saving: DEMO is record 1 and the new project is
    // record 2.
    const std::uint32_t rec = Rows();
    EXPECT_EQ(rec, 2u);
    // The default object folder is longer than the project's field: not cut to another folder, refused.
    EXPECT_EQ(Boxes(), "[" + kObjDir60 +
                           "Z has 60 characters; a project's OBJ_DIR holds at most 50. It is left "
                           "empty: enter a shorter one, or shorten it in Settings.]");
    EXPECT_EQ(Stored(rec, "OBJ_DIR"), std::string(50, ' '));
    EXPECT_EQ(w->Obj_dir->editBuffer(), "");
    EXPECT_EQ(Stored(rec, "STARTDATE"), xpp::dtos(xpp::today()));
    EXPECT_EQ(xpp::rtrim(Stored(rec, "LINKFLAGS")), "/map");
    EXPECT_EQ(xpp::rtrim(Stored(rec, "COMPFLAGS")), "/w /n");
    EXPECT_EQ(Stored(rec, "ID"), std::string(10, ' '));

    // A second pick while the window is open appends nothing.
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "P~roject/~New Project"));
    // Nothing is expected to happen, so there is no condition to wait for; settling gives a
    // wrongly appended row the time to appear.
    GuiDriver::settle();
    EXPECT_EQ(Rows(), 2u);
    EXPECT_EQ(WorkspaceOf(Main()).NewProjectOpener.oDlg(), w);

    const std::string missing = (dir.path() / "nowhere").string();
    struct Case {
        std::string name, workdir, box;
        std::vector<std::string> answers;
    };
    // Each case fails at one check while the others pass. The last has a free name and a non-empty
    // folder, so it gets as far as the question about creating the folder, whose text shows the
    // path with a slash added.
    const Case cases[] = {
        {"", work.string(), "[ERROR- Must have a Project name]", {"OK"}},
        {"Ledger", "", "[ERROR- Must have a Work directory]", {"OK"}},
        {"DEMO", work.string(), "[ERROR- Duplicate Project Name]", {"OK"}},
        {"Ledger", missing, "[Dir " + missing + "/ does not exist. Create?]", {"No"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Without clearing, the box of the previous case would satisfy the wait in Save at once.
        GuiDriver::clearMessageBoxes();
        xpp::test::typeInto(*w->Name, c.name);
        xpp::test::typeInto(*w->Workdir, c.workdir);
        Save(*w, 1, c.answers);
        EXPECT_EQ(Boxes(), c.box);
        EXPECT_TRUE(w->isVisible());
        // A refused save must leave the row as it was on opening, with ID and NAME blank, and no
        // project may become current.
        EXPECT_EQ(Stored(rec, "ID"), std::string(10, ' '));
        EXPECT_EQ(xpp::rtrim(Stored(rec, "NAME")), "");
        EXPECT_EQ(WorkspaceOf(Main()).CurrID, "");
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    GuiDriver::clearMessageBoxes();
    WriteFile("main.prg", "PROCEDURE Main\r\nRETURN\r\n");
    // The two leading blanks must not reach CurrProj. The stored WORKDIR is compared trimmed, so
    // the blank typed before it may or may not be stored.
    xpp::test::typeInto(*w->Name, "  Ledger");
    xpp::test::typeInto(*w->Workdir, " " + work.string());
    // A good save raises no box, so the end of the window is awaited here instead of using Save.
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(w)));
    EXPECT_EQ(Boxes(), "");
    // The counter (empty) is behind the other project's ID 99: the new project's ID follows that one.
    EXPECT_EQ(Stored(rec, "ID"), "       100");
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, "       100");
    EXPECT_EQ(Main().CurrProj, "Ledger");
    EXPECT_EQ(xpp::alltrim(Stored(rec, "WORKDIR")), work.string());
    EXPECT_EQ(CodeRows(), (std::vector<std::string>{"main.prg|       100"}));
    EXPECT_FALSE(WorkspaceOf(Main()).NewProjectOpener.IsOpen());
    EXPECT_EQ(Stored(rec, "OBJ_DIR"), std::string(50, ' ')) << "saved without the refused default";
}

TEST_F(ProjectEdit, ADefaultObjectFolderTheProjectHoldsWholeIsCopiedWhole) {
    // 49 characters plus "Z" make 50, the longest folder accepted. The differing last character
    // shows up a cut of even one.
    const std::string fifty = kObjDir60.substr(0, 49) + "Z";
    PutSettings({{"OBJ_DIR", xpp::Value(fifty)}});
    auto w = NewWindow();
    ASSERT_TRUE(w);
    GuiDriver::settle();
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(Stored(1, "OBJ_DIR"), fifty);
    EXPECT_EQ(w->Obj_dir->editBuffer(), fifty);
    // The record on disk, byte by byte: OBJ_DIR follows NAME, DESC, STARTDATE, LASTDATE, VERNOTES, LINKER,
    // LINKFLAGS and COMPFLAGS.
    const std::string record = zytest::dbfRecordBytes((catalogue / "PROJECT.dbf").string(), 1);
    // The 50 characters are searched for as one unbroken run anywhere in the record, not at a
    // fixed offset.
    EXPECT_NE(record.find(fifty), std::string::npos);
}

TEST_F(ProjectEdit, TheCloseBoxTombstonesTheNewRecord) {
    auto w = NewWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(w)));
    // Closing unsaved overwrites the blank ID with ten X and also deletes the row; both marks are
    // checked.
    EXPECT_EQ(Stored(1, "ID"), "XXXXXXXXXX");
    EXPECT_TRUE(Deleted(1));
    EXPECT_FALSE(WorkspaceOf(Main()).NewProjectOpener.IsOpen());
}

TEST_F(ProjectEdit, ALockedNewRecordDrawsNoID) {
    auto w = NewWindow();
    ASSERT_TRUE(w);
    xpp::test::typeInto(*w->Name, "Ledger");
    xpp::test::typeInto(*w->Workdir, work.string());
    {
        // The lock belongs to another process, as it would with a second user. held() is asserted
        // first, since a save made before the lock exists would succeed.
        zytest::ChildHolding holder(
            "workspace_hold_row", dir.path().string(),
            {"ZY_HOLD_TABLE=" + (catalogue / "PROJECT.dbf").string(), "ZY_HOLD_RECNO=1"});
        ASSERT_TRUE(holder.held());
        Save(*w, 1);
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(Boxes(), "[LOCK ERROR- Could not save new project number]");
    EXPECT_TRUE(w->isVisible());
    // LASTID is still blank, so the row must be locked before a number is drawn; otherwise a
    // refused save would use one up.
    EXPECT_EQ(xpp::alltrim(LastID()), "");
    EXPECT_EQ(Stored(1, "ID"), std::string(10, ' '));
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, "");
}

TEST_F(ProjectEdit, SettingsHeldThroughoutRefusesTheSaveAndStoresNoTime) {
    auto w = NewWindow();
    ASSERT_TRUE(w);
    xpp::test::typeInto(*w->Name, "Ledger");
    xpp::test::typeInto(*w->Workdir, work.string());
    // The clock scope is opened before the row is held and outlasts the block, so it covers the
    // whole save attempt.
    zytest::ManualClockScope clock;
    {
        zytest::ChildHolding holder(
            "workspace_hold_row", dir.path().string(),
            {"ZY_HOLD_TABLE=" + (catalogue / "SETTINGS.dbf").string(), "ZY_HOLD_RECNO=1"});
        ASSERT_TRUE(holder.held());
        Save(*w, 1);
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(Boxes(), "[LOCK ERROR- Could not save new project number]");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Stored(1, "ID"), std::string(10, ' '));
    // The PROJECT row itself is free here, yet the typed name must not be written when no number
    // can be drawn.
    EXPECT_EQ(xpp::rtrim(Stored(1, "NAME")), "");
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, "");
    // With no project remembered, the value may be something other than a string or a blank
    // string; both count as none.
    const xpp::Value last = GetLastProj();
    EXPECT_TRUE(!last.isString() || xpp::alltrim(last.str()).empty());
}

TEST_F(ProjectEdit, EditShowsTheCurrentProjectAfterThePickerMovedTheTable) {
    // No current project: nothing opens.
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "P~roject/~Edit Project"));
    GuiDriver::settle();
    EXPECT_FALSE(WorkspaceOf(Main()).EditProjectOpener.IsOpen());

    AddProject("", "", false, "         1");
    AddProject("", "", false, "         2");
    {
        AreaScope project("PROJECT");
        xpp::dbGoto(2);
        ASSERT_TRUE(xpp::dbRLock(2));
        // Renaming record 2 makes the projects distinguishable: a window showing the wrong row
        // would read "Stock" instead of "DEMO".
        Put("NAME", xpp::Value("Stock"));
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    ScanProjDir(Main(), "         1");
    {
        AreaScope project("PROJECT");  // as the pickers leave it
        xpp::dbGoBottom();
        xpp::dbSkip(1);
    }
    // The file is written after the project was scanned, so its CODE row can only come from the
    // rescan that saving starts.
    WriteFile("main.prg", "PROCEDURE Main\r\nRETURN\r\n");
    GuiDriver::clearMessageBoxes();
    auto w = std::dynamic_pointer_cast<Project_Wnd>(
        xpp::test::openByMenu(Main(), "P~roject/~Edit Project", "Edit Project"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->title, "Edit Project");
    EXPECT_EQ(w->CurrentRec, 1u);
    EXPECT_EQ(xpp::rtrim(w->Name->editBuffer()), "DEMO");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(w)));
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(CodeRows(), (std::vector<std::string>{"main.prg|         1"}));
    EXPECT_EQ(Rows(), 2u);
    EXPECT_EQ(xpp::rtrim(Stored(2, "NAME")), "Stock");
}

}  // namespace
