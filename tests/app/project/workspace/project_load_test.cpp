// Loading and deleting projects through the project menu and the picker, as a user does it, checked on the
// catalogue tables, the main window and the registry.
#include "app/project/workspace/project_load.h"

#include <gtest/gtest.h>

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_files.h"
#include "app/project/catalogue/last_project.h"
#include "app/project/catalogue/project_wnd.h"
#include "app/project/workspace/project_picker.h"
#include "app/project/workspace/workspace.h"
#include "platform/gui/keys.h"
#include "platform/value/text.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/test_kit.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::ScanTest;

namespace {

using Strings = std::vector<std::string>;

// Gives each project a work folder of its own, so the CODE rows and paths a test finds show which
// project was acted on. Record numbers follow the order of the AddNamed calls and need not match
// the IDs.
class ProjectLoad : public ScanTest {
  protected:
    // Appends the project `name` with ID `id` on a work directory of its own holding `programs`.
    void AddNamed(const std::string& name, const std::string& id, const Strings& programs = {}) {
        // The folder name comes from the trimmed ID: "         2" gives work_2. Several tests
        // build the same path by hand, so the two must stay in step.
        const std::filesystem::path folder = dir.path() / ("work_" + xpp::alltrim(id));
        std::filesystem::create_directories(folder);
        for (const auto& p : programs) std::ofstream(folder / p) << "PROCEDURE X\r\nRETURN\r\n";
        AreaScope project("PROJECT");
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value(id));
        Put("NAME", xpp::Value(name));
        Put("WORKDIR", xpp::Value(folder.string()));
        // The append leaves the new row locked. It is committed before the lock is released, so
        // other processes see the finished row.
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    // Both pickers are the same class and differ in menu item and title. A null result means no
    // such window opened.
    std::shared_ptr<SelectProject> Picker(const std::string& item, const std::string& title) {
        return std::dynamic_pointer_cast<SelectProject>(
            xpp::test::openByMenu(Main(), "P~roject/" + item, title));
    }
    static Strings Listed(const SelectProject& w) {
        return xpp::test::listItems(*w.ListP, xpp::test::Blanks::Trimmed);
    }
    // Marks entry `item` of the picker and presses Enter; waits until the picker is gone.
    static void Choose(const std::shared_ptr<SelectProject>& w, int item) {
        // Positions count from 1 in the order shown by the list, which is neither record number
        // nor ID.
        ASSERT_TRUE(GuiDriver::markListItems(*w->ListP, {item}));
        ASSERT_TRUE(GuiDriver::pressKey(*w->ListP, xpp::KEY_ENTER));
        ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<SelectProject>(w)));
    }
    // Every row of `alias` in natural order as "ID|deleted", deleted rows included.
    static Strings Ids(const char* alias) {
        AreaScope area(alias);
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        // Without an active index the rows come in record order, so the first string belongs to
        // record 1. Both settings precede dbGoTop because they decide which row it lands on. A
        // live row reads "         1|", a deleted one ends in "|D".
        xpp::ordSetFocus(0);
        Strings rows;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
            rows.push_back(Get("ID").str() + (xpp::deleted() ? "|D" : "|"));
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        return rows;
    }
    // Returns the positions of the enabled menus, counted from 1, as text, so a failed comparison
    // prints exactly which ones differ.
    Strings Enabled() {
        Strings on;
        const auto bar = Main().queryMenuBar();
        for (int pos = 1; pos <= bar->numItems(); ++pos)
            if (bar->isItemEnabled(pos)) on.push_back(std::to_string(pos));
        return on;
    }
    const Strings allOn{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"};
    // A removed project or program row has its ID overwritten with ten X and is also marked
    // deleted. It stays in the table, so record numbers don't shift.
    const std::string tomb = "XXXXXXXXXX|D";
};

TEST_F(ProjectLoad, WithNoProjectsLoadAndDeleteSayNoneWasFoundAndOpenNoPicker) {
    // The table holds one row, so a check for an empty table would not be enough to give the
    // message.
    AddNamed("Gone", "         3");
    {
        AreaScope project("PROJECT");  // a deleted project is no project
        xpp::dbGoto(1);
        ASSERT_TRUE(xpp::dbRLock(1));
        xpp::dbDelete();
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    for (const std::string item : {"~Load Project", "~Delete Project"}) {
        SCOPED_TRACE(item);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "P~roject/" + item));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        // Settling after the first box lets a second box or a picker appear, which the checks
        // below would then catch.
        GuiDriver::settle();
        EXPECT_EQ(Boxes(), "[ERROR-No Projects Found!]");
        EXPECT_FALSE(GuiDriver::dialogTitled("SelectProject"));
        EXPECT_FALSE(GuiDriver::dialogTitled("Delete Project"));
    }
}

TEST_F(ProjectLoad, ChoosingAProjectInTheLoadPickerMakesItCurrentAndScansIt) {
    // The append order differs from the list order, so entry 1 of the picker is record 2 with ID
    // 2. Confusing position and record number would load beta.
    AddNamed("beta", "         1", {"b.prg"});
    AddNamed("Alpha", "         2", {"main.prg", "util.prg"});
    AddNamed("gamma", "         3");
    auto w = Picker("~Load Project", "SelectProject");
    ASSERT_TRUE(w);
    // The title and the project's menus say that no project is loaded until one is chosen.
    EXPECT_EQ(Main().getTitle(), Main().Program_Title);
    EXPECT_EQ(Enabled(), (Strings{"1", "10", "11", "12", "15"}));
    EXPECT_EQ(Listed(*w), (Strings{"Alpha", "beta", "gamma"}));

    Choose(w, 1);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, "         2");
    EXPECT_EQ(Main().CurrProj, "Alpha");
    EXPECT_EQ(GetLastProj().str(), "         2");
    // The CODE rows keep the file names as they are on disk, while the menu shows them in capitals
    // after its fixed entry and a separator.
    EXPECT_EQ(CodeRows(), (Strings{"main.prg|         2", "util.prg|         2"}));
    EXPECT_EQ(Items(kProgramsMenu), (Strings{"~New Program", "-", "MAIN.PRG", "UTIL.PRG"}));
    // rfind with start 0 tests for a prefix, so the title may carry more text after the project
    // name.
    EXPECT_EQ(Main().getTitle().rfind(Main().Program_Title + "Alpha", 0), 0u) << Main().getTitle();
    EXPECT_EQ(Enabled(), allOn);
}

TEST_F(ProjectLoad, ClosingTheLoadPickerLoadsNothingAndLeavesTheMenusOff) {
    AddNamed("beta", "         1", {"b.prg"});
    // A project is loaded first, so the test can tell that opening the picker switches menus off
    // and that closing it does not switch them back on.
    ScanProjDir(Main(), "         1");
    ASSERT_EQ(Enabled(), allOn);
    auto w = Picker("~Load Project", "SelectProject");
    ASSERT_TRUE(w);
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<SelectProject>(w)));
    EXPECT_EQ(Main().getTitle(), Main().Program_Title);
    // Menus 6, 7 and 8 stay on here, unlike in a session where no project was ever loaded. The
    // title is reset too, but CurrID still names beta.
    EXPECT_EQ(Enabled(), (Strings{"1", "6", "7", "8", "10", "11", "12", "15"}));
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, "         1");
}

TEST_F(ProjectLoad, EditProjectAfterTheLoadPickerShowsTheCurrentProjectAndRescansOnSave) {
    AddNamed("Stock", "         1", {"stock.prg"});
    AddNamed("Ledger", "         2", {"main.prg"});
    auto w = Picker("~Load Project", "SelectProject");
    ASSERT_TRUE(w);
    ASSERT_EQ(Listed(*w), (Strings{"Ledger", "Stock"}));
    // The list is sorted by name, so entry 2 is Stock, which is record 1 with ID 1.
    Choose(w, 2);
    ASSERT_EQ(WorkspaceOf(Main()).CurrID, "         1");

    // The pickers list PROJECT to its end; the edit window still shows the current project.
    auto picker = Picker("~Delete Project", "Delete Project");
    ASSERT_TRUE(picker);
    ASSERT_TRUE(GuiDriver::closeWindow(*picker));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<SelectProject>(picker)));
    {
        AreaScope project("PROJECT");
        // This is the precondition of the test: with the table at its end, a window that read the
        // current row would not find Stock.
        ASSERT_TRUE(xpp::eof());
    }
    // The file appears after the project was loaded, so only the rescan on saving can find it.
    std::ofstream(dir.path() / "work_1" / "report.prg") << "x";
    auto edit = std::dynamic_pointer_cast<Project_Wnd>(
        xpp::test::openByMenu(Main(), "P~roject/~Edit Project", "Edit Project"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->CurrentRec, 1u);
    EXPECT_EQ(xpp::rtrim(edit->Name->editBuffer()), "Stock");
    ASSERT_TRUE(GuiDriver::click(*edit->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(edit)));
    EXPECT_EQ(Boxes(), "");
    // The new program is appended behind the existing row, while the menu sorts by name and puts
    // REPORT.PRG first.
    EXPECT_EQ(CodeRows(), (Strings{"stock.prg|         1", "report.prg|         1"}));
    EXPECT_EQ(Items(kProgramsMenu), (Strings{"~New Program", "-", "REPORT.PRG", "STOCK.PRG"}));
}

TEST_F(ProjectLoad, DeletingThroughThePickerAProgramRowHeldByAnotherProcessDeletesNothingUntilItIsFree) {
    AddNamed("Stock", "         1", {"a.prg", "b.prg", "c.prg"});
    AddNamed("Ledger", "         2", {"main.prg"});
    // The order of the scans fixes the CODE records: main.prg is 1, then a.prg, b.prg and c.prg
    // are 2, 3 and 4. The lock below relies on b.prg being record 3.
    ScanProjDir(Main(), "         2");
    ScanProjDir(Main(), "         1");  // the CODE rows of both; Stock current
    // These rows carry Stock's ID so the test can show what a deletion does with them.
    for (const char* alias : {"DLLS", "XLIB", "XOBJ"}) {
        AreaScope area(alias);
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value("         1"));
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    ScanProjDir(Main(), "         2");  // Ledger current: deleting Stock leaves title and menus
    const std::string title = Main().getTitle();
    ASSERT_EQ(CodeRows(),
              (Strings{"main.prg|         2", "a.prg|         1", "b.prg|         1", "c.prg|         1"}));
    auto w = Picker("~Delete Project", "Delete Project");
    ASSERT_TRUE(w);
    ASSERT_EQ(Listed(*w), (Strings{"Ledger", "Stock"}));
    {
        // The held row is the middle one of Stock's three. A deletion that worked row by row would
        // already have removed a.prg when it met the lock.
        zytest::ChildHolding holder(
            "workspace_hold_row", dir.path().string(),
            {"ZY_HOLD_TABLE=" + (catalogue / "CODE.dbf").string(), "ZY_HOLD_RECNO=3"});
        ASSERT_TRUE(holder.held());
        GuiDriver::answerNextMessageBox("OK");
        // The picker closes even when the deletion is refused, so Choose returns and a later
        // attempt needs a new picker.
        Choose(w, 2);
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(Boxes(),
              "[Project Stock was not deleted: record 3 of " + CatalogueDataFile("CODE") +
                  " (its program b.prg) is locked by another user. Try again when they are done with it.]");
    // The refusal is all or nothing: the project row and its three program rows keep their IDs and
    // are not deleted.
    EXPECT_EQ(Ids("PROJECT"), (Strings{"         1|", "         2|"}));
    EXPECT_EQ(Ids("CODE"), (Strings{"         2|", "         1|", "         1|", "         1|"}));
    for (const char* alias : {"DLLS", "XLIB", "XOBJ"})
        EXPECT_EQ(Ids(alias), (Strings{"         1|"})) << alias;
    EXPECT_EQ(Main().getTitle(), title);

    // Once the row is free, the deletion goes through.
    GuiDriver::clearMessageBoxes();
    w = Picker("~Delete Project", "Delete Project");
    ASSERT_TRUE(w);
    Choose(w, 2);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(Ids("PROJECT"), (Strings{tomb, "         2|"}));
    EXPECT_EQ(Ids("CODE"), (Strings{"         2|", tomb, tomb, tomb}));
    // Even a completed deletion touches just PROJECT and CODE; the rows in these three tables keep
    // Stock's ID and stay live.
    for (const char* alias : {"DLLS", "XLIB", "XOBJ"})
        EXPECT_EQ(Ids(alias), (Strings{"         1|"})) << alias;
    EXPECT_EQ(Main().getTitle(), title);
    EXPECT_EQ(Enabled(), allOn);
}

TEST_F(ProjectLoad, DeletingTheCurrentProjectResetsTheTitleAndItsMenus) {
    AddNamed("beta", "         1", {"b.prg"});
    AddNamed("Alpha", "         2");
    AddNamed("Gamma", "         3");
    ScanProjDir(Main(), "         1");
    auto w = Picker("~Delete Project", "Delete Project");
    ASSERT_TRUE(w);
    // In the order NAME of PROJECT, not sorted as the load picker sorts.
    ASSERT_EQ(Listed(*w), (Strings{"Alpha", "Gamma", "beta"}));
    Choose(w, 3);
    EXPECT_EQ(Ids("PROJECT"), (Strings{tomb, "         2|", "         3|"}));
    EXPECT_EQ(Ids("CODE"), (Strings{tomb}));
    EXPECT_EQ(Main().getTitle(), Main().Program_Title);
    // Menus 2, 4, 5, 13 and 14 go off. Menus 3 and 9 stay on, whereas opening the load picker
    // switches them off as well.
    EXPECT_EQ(Enabled(), (Strings{"1", "3", "6", "7", "8", "9", "10", "11", "12", "15"}));
    // CurrID is not cleared, so it now names a project whose row is a tombstone. Code using it has
    // to look the row up and cope with not finding it.
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, "         1");
}

TEST_F(ProjectLoad, ArcFileAndRunActOnTheLoadedProjectAfterThePickersAndADeletion) {
    AddNamed("Alpha", "         1");
    AddNamed("Beta", "         2", {"main.prg"});
    ScanProjDir(Main(), "         2");
    const std::string betaWork = (dir.path() / "work_2").string() + "/";
    // Runs both commands and waits for one box, then for two, so their texts are joined in a known
    // order. Answering "No" keeps the archive from being created, which lets the same check run
    // twice.
    const auto arcAndRun = [&](const std::string& step) {
        SCOPED_TRACE(step);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("No");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Sources/~Arc File"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Run"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; }));
        EXPECT_EQ(Boxes(), "[Arc File Beta.arc does not exist. Create?][Could not find Program\n" + betaWork +
                               "Beta.exe\nPlease Enter full path name in Setup]");
        // These are the names that would result from taking the project name from the table
        // position: an empty one at the end of PROJECT, or Alpha's from its tombstone.
        EXPECT_FALSE(std::filesystem::exists(betaWork + ".arc"));
        EXPECT_FALSE(std::filesystem::exists(betaWork + "Alpha.arc"));
    };
    // The picker, closed unused, leaves PROJECT at its end.
    auto picker = Picker("~Delete Project", "Delete Project");
    ASSERT_TRUE(picker);
    ASSERT_TRUE(GuiDriver::closeWindow(*picker));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<SelectProject>(picker)));
    arcAndRun("after the picker");
    // Deleting another project leaves PROJECT on its tombstone.
    picker = Picker("~Delete Project", "Delete Project");
    ASSERT_TRUE(picker);
    ASSERT_EQ(Listed(*picker), (Strings{"Alpha", "Beta"}));
    // Alpha is record 1 and Beta, the loaded project, is record 2, so the table is left on a row
    // that is not the loaded one.
    Choose(picker, 1);
    arcAndRun("after Alpha was deleted");
}

TEST_F(ProjectLoad, ArcFileRunAndViewProgramOfAProjectAnotherCopyDeletedSayItIsGone) {
    AddNamed("Beta", "         1", {"main.prg"});
    ScanProjDir(Main(), "         1");
    // A child process removes the rows, so this process gets no notice and still holds ID 1 as
    // current. The commands must discover the loss in the table.
    ASSERT_EQ(zytest::runChild("workspace_tombstone_row", dir.str(),
                               {"ZY_ROW_TABLE=" + (catalogue / "PROJECT.dbf").string(), "ZY_ROW_RECNO=1"}),
              0);
    ASSERT_EQ(zytest::runChild("workspace_tombstone_row", dir.str(),
                               {"ZY_ROW_TABLE=" + (catalogue / "CODE.dbf").string(), "ZY_ROW_RECNO=1"}),
              0);
    for (const char* item : {"~Sources/~Arc File", "~Build/~Run", "~Sources/~View Program"}) {
        SCOPED_TRACE(item);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), item));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        GuiDriver::settle();
        // The ID is printed in its full width of ten, hence the nine blanks in front of the 1
        // after the separating one.
        EXPECT_EQ(Boxes(), "[ERROR-Could not find Project          1]");
    }
    EXPECT_EQ(GuiDriver::dialogTitled("Program"), nullptr);
    // The folder must hold just the program it started with, so none of the three commands left a
    // file behind.
    EXPECT_EQ(std::vector<std::string>{"main.prg"}, [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / "work_1"))
            names.push_back(e.path().filename().string());
        return names;
    }());
}

}  // namespace

namespace {

TEST_F(ProjectLoad, AProjectHalfMadeInItsAddWindowIsNeitherListedNorLoadedNorSavedIntoADeletedRow) {
    AddNamed("Alpha", "         3");
    auto added = std::dynamic_pointer_cast<Project_Wnd>(
        xpp::test::openByMenu(Main(), "P~roject/~New Project", "Add New Project"));
    ASSERT_TRUE(added);
    xpp::test::Closing closing{added};
    // The window's row is already in the table, live but with ten blanks as ID. That is what the
    // pickers and the loader have to recognise.
    ASSERT_EQ(Ids("PROJECT"), (Strings{"         3|", "          |"}));
    // The pickers list the saved project only: the new row has neither ID nor work directory yet.
    for (const auto& [item, title] :
         {std::pair{"~Delete Project", "Delete Project"}, std::pair{"~Load Project", "SelectProject"}}) {
        SCOPED_TRACE(item);
        auto w = Picker(item, title);
        ASSERT_TRUE(w);
        EXPECT_EQ(Listed(*w), (Strings{"Alpha"}));
        ASSERT_TRUE(GuiDriver::closeWindow(*w));
        ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<SelectProject>(w)));
    }
    // Loading by an empty ID would take the half made row: it is refused and nothing is loaded.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    // The argument is ten blanks, which equals the stored ID of the half made row, so a plain
    // search would find it.
    EXPECT_FALSE(ScanProjDir(Main(), "          "));
    EXPECT_EQ(Boxes(),
              "[ERROR-The project has no ID or no work directory yet and is not loaded. Save it in its \"Add "
              "New Project\" window first.]");
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, "");

    // Another copy of the program deletes the new row; this window's Save then says so and writes nothing.
    ASSERT_EQ(zytest::runChild("workspace_tombstone_row", dir.str(),
                               {"ZY_ROW_TABLE=" + (catalogue / "PROJECT.dbf").string(), "ZY_ROW_RECNO=2"}),
              0);
    // Name and folder are valid, so the save passes the input checks and the deleted row is the
    // one reason left to refuse it.
    xpp::test::typeInto(*added->Name, "Beta");
    xpp::test::typeInto(*added->Workdir, work.string());
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*added->SaveButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    GuiDriver::settle();
    EXPECT_EQ(
        Boxes(),
        "[ERROR-The row of this new project was deleted meanwhile; the project is not saved. Close this "
        "window and add the project again.]");
    // The row must remain a tombstone: a save that went ahead would have put a new ID over the ten
    // X.
    EXPECT_EQ(Ids("PROJECT"), (Strings{"         3|", tomb}));
    EXPECT_EQ(WorkspaceOf(Main()).CurrID, "");
}

}  // namespace
