// The compiler version switch on real folders: the active version under the compiler root's name, another
// version beside it, the compiler inside the root.
#include "app/project/workspace/version_switch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "../../shell/main_window_fixture.h"
#include "app/common/area_scope.h"
#include "app/project/workspace/workspace.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/xbp_clipboard.h"
#include "support/child_process.h"
#include "support/test_kit.h"
#include "workspace_fixture.h"

// The other copy of the program on the same catalogue: appends the version ZY_VER_NAME for the folder
// ZY_VER_DIR to VER (file ZY_VER_TABLE), or, with ZY_VER_RECNO, tombstones that row as a cancelled version is
// (VERNAME "XXXXXXXXXX", then deleted).
ZY_CHILD_SCENARIO(version_other_copy) {
    zy::cattest::MainThreadSettings();
    const char* table = std::getenv("ZY_VER_TABLE");
    // Opened shared and writable, as the test's own copy has VER open at the same time. Exit code
    // 2 means the table was not named or not opened, 3 that the row could not be locked or
    // appended; the tests expect 0.
    if (!table || !xpp::dbUseArea(true, "FOXCDX", table, "OTHER", true, false)) return 2;
    if (const char* recno = std::getenv("ZY_VER_RECNO")) {
        xpp::dbGoto(std::uint32_t(std::atoi(recno)));
        if (!xpp::dbRLock()) return 3;
        xpp::fieldPut(1, xpp::Value("XXXXXXXXXX"));
        xpp::dbDelete();
    } else {
        if (!xpp::dbAppend()) return 3;
        xpp::fieldPut(1, xpp::Value(std::getenv("ZY_VER_NAME")));
        xpp::fieldPut(2, xpp::Value(false));
        xpp::fieldPut(3, xpp::Value(std::getenv("ZY_VER_DIR")));
    }
    xpp::dbCommit();
    xpp::dbCloseAll();
    return 0;
}

namespace zy::wstest {
namespace {

namespace fs = std::filesystem;

// The active version's folder bears the root's name, "xpp", and the others stand beside it under
// their own names, such as "xpp1.7". A switch renames folders, so the marker files v16 and v17
// inside them show which version a folder really holds, whatever it is called at the moment.
class VersionSwitchTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        dir.write("compilers/xpp/bin/xpp");
        dir.write("compilers/xpp/v16");
        // This batch file has no quotes around its names, unlike the ones the program writes, so
        // the first switch away from 1.6 also covers the unquoted form.
        dir.write("compilers/xpp/GOBACK.BAT", "ren " + root + " xpp1.6\r\n");
        // Version names are padded with blanks to the 15 characters of the VERNAME field: "1.6"
        // and twelve blanks. CurVersion and the window title carry the same padded form.
        dir.write("compilers/xpp/VERSION.IDE", "1.6            \r\n");
        dir.write("compilers/xpp1.7/v17");
        Setting("COMPILER", root + "/bin/xpp");
        ASSERT_TRUE(OpenVERSION());
        window = std::make_unique<shelltest::MainWindow>(dir.str());
        main = window->main;
        menu = std::make_shared<xpp::XbpMenu>(main->menuBar());
        menu->title = "Versio~ns";
        menu->create();
        // This item and the separator take positions 1 and 2, so the version items start at 3. The
        // checks in SetUp, State and Items all count from there.
        menu->addItem(xpp::MenuItem("~Add Version"));
        menu->addItem(xpp::MenuItem::separator());
        main->menuBar()->addItem(xpp::MenuItem(menu));
        main->aMenu[11] = menu;
        // The menu must exist by now, as AddRow also adds the item. AddRow only writes the default
        // flag to the row; the check mark and CurVersion are set separately below to match it.
        AddRow("1.6", versions + "xpp1.6", true);
        menu->checkItem(3);
        WorkspaceOf(*main).CurVersion = "1.6            ";
        GuiDriver::settle();
    }
    void TearDown() override {
        // The main window goes before the base class takes down the tables, with the pending
        // events handled in between.
        window.reset();
        GuiDriver::settle();
        WorkspaceTest::TearDown();
    }
    // A VER row and its menu item.
    void AddRow(const std::string& name, const std::string& verDir, bool isDefault) {
        xpp::dbSelectArea("VER");
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(1, xpp::Value(name));
        xpp::fieldPut(2, xpp::Value(isDefault));
        xpp::fieldPut(3, xpp::Value(verDir));
        xpp::dbCommit();
        // dbAppend leaves the new row locked; without this a switch or another process could not
        // get the lock on it.
        xpp::dbUnlock();
        // The item's action is bound to the record number, not to the menu position, so the row
        // has to be appended first. Tests in which rows and items no longer line up depend on
        // this.
        menu->addItem(xpp::MenuItem(name, VersionItemAction(xpp::recNo())));
    }
    // Adds a version through the "Add Version" window as a user does.
    void AddThroughWindow(const std::string& name, const std::string& verDir) {
        OpenVersion(*main, main, menu);
        auto w = std::dynamic_pointer_cast<Version_Wnd>(WorkspaceOf(*main).VersionOpener.oDlg());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->getTitle(), "Add Version");
        xpp::test::typeInto(*w->Vername, name);
        xpp::test::typeInto(*w->Verdir, verDir);
        ASSERT_TRUE(GuiDriver::click(*w->Save_Button));
        // The window has to close after the save, so this helper serves only saves that go
        // through. Tests of a refused save work the window themselves.
        ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Version_Wnd>(w)));
    }
    void Pick(const std::string& caption) {
        // The menu's title is "Versio~ns"; the tilde only marks the shortcut letter and is not
        // part of the path picked.
        ASSERT_TRUE(GuiDriver::pickMenu(*main, "Versions/" + caption));
        GuiDriver::settle();
    }
    // "name|ISDEFAULT" of every visible VER row, and the check marks of the version items.
    std::string State() {
        AreaScope ver("VER");
        std::string s;
        // Row and menu position advance together, which holds only while each visible row has one
        // item in the same order. With 1.6 active and 1.7 added the result is "1.6|T|checked
        // 1.7|F| ". Tests in which another copy changes the table compare Rows and Items instead.
        int pos = 3;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1), ++pos)
            s += xpp::rtrim(xpp::fieldGet(1).str()) + (xpp::fieldGet(2).log() ? "|T" : "|F") +
                 (menu->isItemChecked(pos) ? "|checked " : "| ");
        return s;
    }
    // Expects the blank-padded name, as the title shows it: "1.7" has to come with its twelve
    // blanks.
    std::string Title(const std::string& version) const {
        return main->Program_Title + "DEMO.XPJ Compiler:" + version;
    }

    // Has to stay above root, which is built from it; members are initialised in the order they
    // are declared.
    std::string versions = dir.str() + "compilers/";
    std::string root = versions + "xpp";
    std::unique_ptr<shelltest::MainWindow> window;
    std::shared_ptr<IDEmain> main;
    std::shared_ptr<xpp::XbpMenu> menu;
};

TEST_F(VersionSwitchTest, ANewVersionThenThreeSwitchesBackAndForthRenameTheFolders) {
    AddThroughWindow("1.7", versions + "xpp1.7/");
    // The batch file lies in the added version's own folder and undoes its activation: once that
    // folder is called "xpp", the command gives it the name "xpp1.7" back.
    EXPECT_EQ(ReadFile(versions + "xpp1.7/GOBACK.BAT"), "ren \"" + root + "\" \"xpp1.7\"\r\n");
    // "Add Version", the separator, 1.6 and the new 1.7.
    ASSERT_EQ(menu->numItems(), 4);
    EXPECT_EQ(menu->getItem(4).caption, "1.7");
    EXPECT_EQ(State(), "1.6|T|checked 1.7|F| ");
    {
        AreaScope ver("VER");
        xpp::dbGoto(2);
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(3).str()), versions + "xpp1.7")
            << "the trailing separator is dropped";
    }
    const std::string before = main->getTitle();
    Pick("1.6");  // the checked item
    // A switch leaves a MAKEDEF.BAT in the root, so its absence shows that picking the active
    // version did nothing at all.
    EXPECT_FALSE(fs::exists(root + "/MAKEDEF.BAT"));
    EXPECT_EQ(main->getTitle(), before);

    const struct {
        const char* pick;
        const char* marker;
        const char* other;
        const char* state;
    } steps[] = {{"1.7", "v17", "xpp1.6/v16", "1.6|F| 1.7|T|checked "},
                 {"1.6", "v16", "xpp1.7/v17", "1.6|T|checked 1.7|F| "},
                 {"1.7", "v17", "xpp1.6/v16", "1.6|F| 1.7|T|checked "}};
    // Each step renames two folders. Picking 1.7 turns "xpp" into "xpp1.6" and "xpp1.7" into
    // "xpp", so v17 is now under the root, v16 under "xpp1.6", and no "xpp1.7" is left.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.pick);
        Pick(s.pick);
        const std::string name = std::string(s.pick) + std::string(12, ' ');
        EXPECT_TRUE(fs::exists(root + "/" + s.marker));
        EXPECT_TRUE(fs::exists(versions + s.other));
        EXPECT_FALSE(fs::exists(versions + "xpp" + s.pick));
        // Found under the root because it moved there with its folder; the command inside still
        // names the folder as it was called before the switch.
        EXPECT_EQ(ReadFile(root + "/MAKEDEF.BAT"), "ren \"" + versions + "xpp" + s.pick + "\" \"xpp\"\r\n");
        EXPECT_EQ(ReadFile(root + "/VERSION.IDE"), name + "\r\n");
        EXPECT_EQ(State(), s.state);
        EXPECT_EQ(WorkspaceOf(*main).CurVersion, name);
        EXPECT_EQ(main->getTitle(), Title(name));
    }
    EXPECT_EQ(Boxes(), "");
}

TEST_F(VersionSwitchTest, FoldersWithBlanksAreSwitchedThereAndBackThreeTimes) {
    // A compiler root and its versions in a folder with a blank; the version added has a blank as well.
    const std::string cd = dir.str() + "c d/";
    const std::string blankRoot = cd + "xpp";
    dir.write("c d/xpp/bin/xpp");
    dir.write("c d/xpp/v16");
    dir.write("c d/xpp 3/v3");
    Setting("COMPILER", blankRoot + "/bin/xpp");
    {
        AreaScope ver("VER");
        // Row 1 is 1.6 from SetUp. Its folder must move to the new parent along with the compiler
        // setting, since a version whose parent is not the root's is refused with "Compiler root
        // not found".
        xpp::dbGoto(1);
        ASSERT_TRUE(xpp::dbRLock(1));
        xpp::fieldPut(3, xpp::Value(cd + "xpp 1.6"));
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    dir.write("c d/xpp/GOBACK.BAT", "ren \"" + blankRoot + "\" \"xpp 1.6\"\r\n");
    dir.write("c d/xpp/VERSION.IDE", "1.6            \r\n");
    AddThroughWindow("3", cd + "xpp 3");
    // One answer for each of the six picks below. An unexpected box is then closed instead of
    // blocking the run, and still shows up in the final check of Boxes.
    for (int i = 0; i < 6; ++i) GuiDriver::answerNextMessageBox("OK");  // for boxes that must not come
    EXPECT_EQ(ReadFile(cd + "xpp 3/GOBACK.BAT"), "ren \"" + blankRoot + "\" \"xpp 3\"\r\n");
    // Later rounds start from the folders and batch files the earlier ones left, so a name spoiled
    // by its blank on the way back would show in the next round.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        Pick("3");
        EXPECT_TRUE(fs::exists(blankRoot + "/v3"));
        EXPECT_TRUE(fs::exists(cd + "xpp 1.6/v16"));
        EXPECT_EQ(State(), "1.6|F| 3|T|checked ");
        Pick("1.6");
        EXPECT_TRUE(fs::exists(blankRoot + "/v16"));
        EXPECT_TRUE(fs::exists(cd + "xpp 3/v3"));
        EXPECT_EQ(State(), "1.6|T|checked 3|F| ");
    }
    EXPECT_EQ(Boxes(), "");
}

TEST_F(VersionSwitchTest, WithNoVersionActiveTheFirstSwitchOnlyGivesTheChosenFolderTheRootsName) {
    AddRow("1.7", versions + "xpp1.7", false);
    fs::create_directories(versions + "xpp1.6/bin");
    fs::rename(root + "/bin/xpp", versions + "xpp1.6/bin/xpp");
    fs::rename(root + "/v16", versions + "xpp1.6/v16");
    // With its contents moved to "xpp1.6", the root is gone and no version is active on disk. Row
    // 1 still carries the default flag, though, and the switch has to clear it: State below shows
    // "1.6|F".
    fs::remove_all(root);
    menu->checkItem(3, false);
    Pick("1.7");
    EXPECT_TRUE(fs::exists(root + "/v17"));
    EXPECT_TRUE(fs::exists(versions + "xpp1.6/v16"));
    // AddRow writes no batch file, and "xpp1.7" had none, so the switch itself made this one.
    EXPECT_EQ(ReadFile(root + "/GOBACK.BAT"), "ren \"" + root + "\" \"xpp1.7\"\r\n")
        << "written when missing";
    EXPECT_EQ(State(), "1.6|F| 1.7|T|checked ");
    EXPECT_EQ(Boxes(), "");
}

TEST_F(VersionSwitchTest, AnActiveRootWithoutItsBatchFileStopsBeforeAnythingIsWritten) {
    AddRow("1.7", versions + "xpp1.7", false);
    // Without this file the active version has no way back to its own name, so the switch must
    // stop before it puts either batch file into the chosen folder.
    fs::remove(root + "/GOBACK.BAT");
    GuiDriver::answerNextMessageBox("OK");
    Pick("1.7");
    EXPECT_EQ(Boxes(), "[ERROR- GOBACK.BAT not found in " + root + "]");
    EXPECT_FALSE(fs::exists(versions + "xpp1.7/MAKEDEF.BAT"));
    EXPECT_FALSE(fs::exists(versions + "xpp1.7/GOBACK.BAT"));
    EXPECT_EQ(State(), "1.6|T|checked 1.7|F| ");
}

TEST_F(VersionSwitchTest, AFolderThatCannotBeRenamedChangesNothingOfTheVersions) {
    AddRow("1.7", versions + "xpp1.7", false);
    // The file also creates the folder "xpp1.6". Renaming the root to that name fails because the
    // folder exists and is not empty, and this comes before the rename of "xpp1.7", so both
    // folders keep their names.
    dir.write("compilers/xpp1.6/stray");  // takes the name the active version's folder goes back to
    const std::string before = main->getTitle();
    GuiDriver::answerNextMessageBox("OK");
    Pick("1.7");
    EXPECT_EQ(Boxes(), "[Version not Changed, Could not rename " + root + " to xpp1.6: File exists]");
    EXPECT_EQ(State(), "1.6|T|checked 1.7|F| ");
    EXPECT_EQ(WorkspaceOf(*main).CurVersion, "1.6            ");
    EXPECT_EQ(main->getTitle(), before);
    EXPECT_TRUE(fs::exists(root + "/v16"));
    EXPECT_TRUE(fs::exists(versions + "xpp1.7/v17"));
}

// The rows a switch writes, the chosen one and the one marked active, are held before anything is switched:
// one another user holds leaves folders, rows, marks and title as they were and is named; once it is free
// the switch goes through.
TEST_F(VersionSwitchTest, ARowHeldByAnotherUserSwitchesNothingAndIsNamed) {
    AddRow("1.7", versions + "xpp1.7", false);
    const std::string before = main->getTitle();
    const struct {
        const char* recno;
        const char* version;
    } cases[] = {{"2", "1.7"}, {"1", "1.6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recno);
        {
            // A child process holds the lock on the row until release: row 2 is the version
            // chosen, row 1 the one marked active. Either must be enough to stop the switch.
            zytest::ChildHolding holder(
                "workspace_hold_row", dir.path().string(),
                {"ZY_HOLD_TABLE=" + dir.file("VER.dbf"), std::string("ZY_HOLD_RECNO=") + c.recno});
            ASSERT_TRUE(holder.held());
            // Boxes returns every message since the last clearing, so without this the second case
            // would also see the first one's.
            GuiDriver::clearMessageBoxes();
            GuiDriver::answerNextMessageBox("OK");
            Pick("1.7");
            EXPECT_EQ(holder.release(), 0);
        }
        EXPECT_EQ(Boxes(), std::string("[Version not Changed: record ") + c.recno + " of " +
                               dir.file("VER.dbf") + " (version " + c.version +
                               ") is locked by another user. Try again when they are done with it.]");
        EXPECT_EQ(State(), "1.6|T|checked 1.7|F| ");
        EXPECT_EQ(WorkspaceOf(*main).CurVersion, "1.6            ");
        EXPECT_EQ(main->getTitle(), before);
        EXPECT_TRUE(fs::exists(root + "/v16"));
        EXPECT_TRUE(fs::exists(versions + "xpp1.7/v17"));
        EXPECT_FALSE(fs::exists(versions + "xpp1.7/MAKEDEF.BAT"));
        AreaScope ver("VER");
        // The row that was free may have been locked before the other was refused; no lock may
        // stay behind, or the other user would in turn be kept out.
        EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
    }
    GuiDriver::clearMessageBoxes();
    Pick("1.7");
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(State(), "1.6|F| 1.7|T|checked ");
    EXPECT_TRUE(fs::exists(root + "/v17"));
}

TEST_F(VersionSwitchTest, AMissingVersionFolderRunsNoBatchFileAndChangesNothing) {
    // The row is named 1.7 but points to a folder that does not exist. This must be noticed before
    // the active version is renamed, otherwise no folder would bear the root's name.
    AddRow("1.7", versions + "xpp1.9", false);
    GuiDriver::answerNextMessageBox("OK");
    Pick("1.7");
    EXPECT_EQ(Boxes(), "[Version not Changed, the folder " + versions + "xpp1.9 does not exist]");
    EXPECT_TRUE(fs::exists(root + "/v16")) << "the active version keeps the root's name";
    EXPECT_FALSE(fs::exists(versions + "xpp1.6"));
    EXPECT_EQ(State(), "1.6|T|checked 1.7|F| ");
}

TEST_F(VersionSwitchTest, AVersionAddedForAMissingFolderNamesWhatIsMissing) {
    GuiDriver::answerNextMessageBox("OK");
    // The failed batch file does not refuse the version: after the message the window closes, and
    // the row and its item are there, as State shows at the end.
    AddThroughWindow("1.9", versions + "xpp1.9");
    EXPECT_EQ(Boxes(), "[Could not write " + versions + "xpp1.9/GOBACK.BAT: the folder " + versions +
                           "xpp1.9/ does not exist]");
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    Pick("1.9");
    EXPECT_EQ(Boxes(), "[Version not Changed, the folder " + versions + "xpp1.9 does not exist]");
    EXPECT_EQ(State(), "1.6|T|checked 1.9|F| ");
}

TEST_F(VersionSwitchTest, ACompilerOutsideTheVersionsParentRenamesNothing) {
    AddRow("1.7", versions + "xpp1.7", false);
    // The root is now "elsewhere/xpp", whose parent is not the folder the versions lie in, so none
    // of them could take its name by a rename.
    Setting("COMPILER", dir.str() + "elsewhere/xpp/bin/xpp");
    GuiDriver::answerNextMessageBox("OK");
    Pick("1.7");
    EXPECT_EQ(Boxes(), "[ERROR- Compiler root not found]");
    EXPECT_FALSE(fs::exists(versions + "xpp1.7/MAKEDEF.BAT"));
    EXPECT_TRUE(fs::exists(root + "/v16"));
    EXPECT_TRUE(fs::exists(versions + "xpp1.7/v17"));
    EXPECT_EQ(State(), "1.6|T|checked 1.7|F| ");

    // The window refuses such a version and stays open.
    OpenVersion(*main, main, menu);
    auto w = std::dynamic_pointer_cast<Version_Wnd>(WorkspaceOf(*main).VersionOpener.oDlg());
    ASSERT_TRUE(w);
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Vername, "1.8");
    xpp::test::typeInto(*w->Verdir, versions + "xpp1.8");
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->Save_Button));
    EXPECT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(Boxes(), "[ERROR- Compiler root not found]");
    EXPECT_TRUE(w->isVisible());
    // Still the two fixed items, 1.6 and the 1.7 added above; the refused 1.8 got none.
    EXPECT_EQ(menu->numItems(), 4);
}

TEST_F(VersionSwitchTest, EmptyFieldsAreRefusedWithTheirMessages) {
    OpenVersion(*main, main, menu);
    auto w = std::dynamic_pointer_cast<Version_Wnd>(WorkspaceOf(*main).VersionOpener.oDlg());
    ASSERT_TRUE(w);
    xpp::test::Closing closing{w};
    GuiDriver::answerNextMessageBox("OK");
    // Both fields are empty, but only the name is complained of. The directory is checked once a
    // name is there, so the two presses give two messages in that order.
    ASSERT_TRUE(GuiDriver::click(*w->Save_Button));
    // The first box must be gone before the test types into the window behind it.
    ASSERT_TRUE(xpp::test::waitBoxesAnswered(1));
    xpp::test::typeInto(*w->Vername, "1.8");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->Save_Button));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; }));
    EXPECT_EQ(Boxes(), "[ERROR- Must have a Version Name][ERROR- Must have a Version Directory]");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(menu->numItems(), 3);
}

TEST_F(VersionSwitchTest, ARefusedSaveAddsNoItemAndACancelledRowTakesNoPosition) {
    OpenVersion(*main, main, menu);
    auto w = std::dynamic_pointer_cast<Version_Wnd>(WorkspaceOf(*main).VersionOpener.oDlg());
    ASSERT_TRUE(w);
    {
        // Row 2 is the row the window opened above saves into, so its save finds the record
        // locked. The window is opened first and the lock taken afterwards.
        zytest::ChildHolding holder("workspace_hold_row", dir.path().string(),
                                    {"ZY_HOLD_TABLE=" + dir.file("VER.dbf"), "ZY_HOLD_RECNO=2"});
        ASSERT_TRUE(holder.held());
        xpp::test::typeInto(*w->Vername, "1.8");
        xpp::test::typeInto(*w->Verdir, versions + "xpp1.7");
        // The boxes are counted without clearing, so press 2 waits for the second one. Pressing
        // twice shows that a refusal neither adds an item nor leaves the window unusable.
        for (std::size_t press = 1; press <= 2; ++press) {
            GuiDriver::answerNextMessageBox("OK");
            ASSERT_TRUE(GuiDriver::click(*w->Save_Button));
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() == press; }));
        }
        EXPECT_EQ(Boxes(),
                  "[Record is currently locked! Not updated.][Record is currently locked! Not updated.]");
        EXPECT_EQ(menu->numItems(), 3);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(holder.release(), 0);
    }
    // Closing without a successful save cancels the version: its row stays in the table, renamed
    // to X's and deleted, as the block below reads it.
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Version_Wnd>(w)));
    EXPECT_EQ(menu->numItems(), 3);
    EXPECT_FALSE(WorkspaceOf(*main).VersionOpener.IsOpen());
    {
        AreaScope ver("VER");
        // Deleted rows are hidden otherwise, and row 2 could not be looked at. The setting is put
        // back afterwards, because State relies on walking the visible rows only.
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        xpp::dbGoto(2);
        EXPECT_EQ(xpp::fieldGet(1).str(), "XXXXXXXXXX     ");
        EXPECT_TRUE(xpp::deleted());
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
    }
    AddThroughWindow("1.7", versions + "xpp1.7");
    ASSERT_EQ(menu->numItems(), 4);
    Pick("1.7");  // item 4 stands for row 3, the second visible row
    EXPECT_TRUE(fs::exists(root + "/v17"));
    EXPECT_EQ(State(), "1.6|F| 1.7|T|checked ");
}

TEST_F(VersionSwitchTest, APictureOnTheClipboardIsEmptiedTextAloneIsKept) {
    AddRow("1.7", versions + "xpp1.7", false);
    // Qt's clipboard may be used only from the GUI thread, and the test body does not run there.
    xpp::runInGui([] {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
    });
    Pick("1.7");
    xpp::XbpClipboard clip;
    ASSERT_TRUE(clip.open());
    // After the pick no format at all is left. The second half puts plain text there, which must
    // survive the switch back to 1.6.
    EXPECT_TRUE(clip.queryFormats().arr()->empty());
    ASSERT_TRUE(clip.setBuffer(xpp::Value("kept")));
    clip.close();
    Pick("1.6");
    ASSERT_TRUE(clip.open());
    EXPECT_EQ(clip.getBuffer().str(), "kept");
    clip.close();
    EXPECT_EQ(State(), "1.6|T|checked 1.7|F| ");
}

// VERNAME|ISDEFAULT of every row, deleted ones included, in natural order.
std::string Rows() {
    AreaScope ver("VER");
    // Shows the deleted rows for the walk and hides them again before returning; left on, the
    // cancelled rows would turn up in State and throw its positions off.
    xpp::set(xpp::SET_DELETED, xpp::Value(false));
    std::string s;
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
        s += xpp::rtrim(xpp::fieldGet(1).str()) + (xpp::fieldGet(2).log() ? "|T " : "|F ");
    xpp::set(xpp::SET_DELETED, xpp::Value(true));
    return s;
}

// The captions of the version items, a star after the checked one.
std::string Items(const xpp::XbpMenu& menu) {
    std::string s;
    // The separator and "Add Version" are skipped. The captions come from the menu alone, so
    // comparing this with Rows shows where the menu and the table differ.
    for (int i = 3; i <= menu.numItems(); ++i)
        s += menu.getItem(i).caption + (menu.isItemChecked(i) ? "* " : " ");
    return s;
}

TEST_F(VersionSwitchTest, AVersionAnotherCopyAddedTakesNoItemOfThisCopy) {
    dir.write("compilers/xpp odd/vodd");
    // The child process appends "V3 odd" as row 2 while this copy's menu knows nothing of it. The
    // 1.7 added next becomes row 3 but item 4, the second version item.
    ASSERT_EQ(zytest::runChild("version_other_copy", dir.str(),
                               {"ZY_VER_TABLE=" + dir.file("VER.dbf"), "ZY_VER_NAME=V3 odd",
                                "ZY_VER_DIR=" + versions + "xpp odd"}),
              0);
    AddThroughWindow("1.7", versions + "xpp1.7");
    ASSERT_EQ(Items(*menu), "1.6* 1.7 ");
    // Counted by position, item 4 would lead to row 2 and switch to "V3 odd". Its own record
    // number leads to row 3.
    Pick("1.7");
    EXPECT_EQ(Boxes(), "");
    EXPECT_TRUE(fs::exists(root + "/v17"));
    EXPECT_TRUE(fs::exists(versions + "xpp1.6/v16"));
    EXPECT_TRUE(fs::exists(versions + "xpp odd/vodd")) << "the other copy's version keeps its folder";
    EXPECT_EQ(ReadFile(root + "/VERSION.IDE"), "1.7            \r\n");
    EXPECT_EQ(Rows(), "1.6|F V3 odd|F 1.7|T ");
    EXPECT_EQ(Items(*menu), "1.6 1.7* ");
    EXPECT_EQ(main->getTitle(), Title("1.7            "));

    Pick("1.6");
    EXPECT_TRUE(fs::exists(root + "/v16"));
    EXPECT_EQ(Rows(), "1.6|T V3 odd|F 1.7|F ");
    EXPECT_EQ(Items(*menu), "1.6* 1.7 ");
    EXPECT_EQ(main->getTitle(), Title("1.6            "));
}

TEST_F(VersionSwitchTest, AVersionAnotherCopyRemovedIsNotSwitchedToAndTheItemsAreMadeAgain) {
    AddRow("1.7", versions + "xpp1.7", false);
    AddRow("1.8", versions + "xpp1.8", false);
    dir.write("compilers/xpp1.8/v18");
    // The child marks row 2, version 1.7, as cancelled. This copy's menu still offers it.
    ASSERT_EQ(zytest::runChild("version_other_copy", dir.str(),
                               {"ZY_VER_TABLE=" + dir.file("VER.dbf"), "ZY_VER_RECNO=2"}),
              0);
    Pick("1.8");  // the item after the removed one stands for its own row still
    EXPECT_EQ(Boxes(), "");
    EXPECT_TRUE(fs::exists(root + "/v18"));
    EXPECT_EQ(Rows(), "1.6|F XXXXXXXXXX|F 1.8|T ");
    // Switching to a row that still stands doesn't rebuild the menu, so the cancelled 1.7 keeps
    // its item and the check mark goes to the third version item.
    EXPECT_EQ(Items(*menu), "1.6 1.7 1.8* ");

    GuiDriver::answerNextMessageBox("OK");
    // Row 2 is now found deleted. The pick is refused, the user is told to pick again, and the
    // items are made anew from the visible rows, which drops 1.7 and keeps the mark on 1.8.
    Pick("1.7");
    EXPECT_EQ(Boxes(),
              "[Version not Changed, the list of versions was changed by another user; pick the "
              "version again.]");
    EXPECT_TRUE(fs::exists(root + "/v18"));
    // The folder of the cancelled version is left alone; only its row was removed.
    EXPECT_TRUE(fs::exists(versions + "xpp1.7/v17"));
    EXPECT_FALSE(fs::exists(versions + "xpp1.7/MAKEDEF.BAT"));
    EXPECT_EQ(Items(*menu), "1.6 1.8* ");
    EXPECT_EQ(Rows(), "1.6|F XXXXXXXXXX|F 1.8|T ");
}

}  // namespace
}  // namespace zy::wstest
