// "~New Program", "~New CH File", "~New Form" and "~View Program" picked in IDE mode as a user picks them,
// checked on CODE, the work directory, the menus and the programs started.
#include "app/project/workspace/code_openers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../catalogue/catalogue_read_back.h"
#include "app/common/area_scope.h"
#include "app/project/catalogue/code_wnd.h"
#include "app/project/catalogue/form_wnd.h"
#include "app/project/catalogue/include_wnd.h"
#include "app/project/workspace/workspace.h"
#include "platform/value/date.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/dir_listing.h"
#include "support/file_size_limit.h"
#include "support/test_kit.h"
#include "workspace_fixture.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::kID;
using zy::scantest::ScanTest;

// Another program that holds the lock of a whole table: ZY_HOLD_TABLE (the file).
ZY_CHILD_SCENARIO(workspace_hold_table) {
    // The exit code tells the parent how far the child came: 2 when the table did not open, 3 when
    // the lock was refused, 4 when it was not told to let go, and 0 after a normal release.
    zy::cattest::MainThreadSettings();
    const char* table = std::getenv("ZY_HOLD_TABLE");
    // Opened shared, because the test program has the same table open; the lock alone is what
    // shuts the others out.
    if (!table || !xpp::dbUseArea(true, "FOXCDX", table, "HELD", true, false)) return 2;
    if (!xpp::fLock()) return 3;
    // Reported after the lock is obtained, so that a parent that sees held() can count on the
    // table being locked.
    zytest::childHolds();
    const bool letGo = zytest::childMayLetGo();
    xpp::dbCloseAll();
    return letGo ? 0 : 4;
}

namespace {

namespace fs = std::filesystem;

const std::string kDefInclud = "#include \"app.ch\"\r\n";

class CodeOpeners : public ScanTest {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        PutSettings({{"EDITOR", xpp::Value(editor)}, {"FORMDESIGN", xpp::Value(designer)}});
        wstest::WriteStandIn(editor, record);
        wstest::WriteStandIn(designer, record);
        AddProject();
        {
            AreaScope project("PROJECT");
            xpp::dbGoto(1);
            // The tables are shared with other programs, so the row has to be locked before a
            // field is put into it.
            ASSERT_TRUE(xpp::dbRLock(1));
            Put("DEF_INCLUD", xpp::Value(kDefInclud));
            xpp::dbCommit();
            xpp::dbUnlock();
        }
        // Comes last, when the settings and the finished project row are stored, so that the tests
        // start from a scanned project.
        ScanProjDir(Main(), kID);
    }

    std::shared_ptr<Code_Wnd> NewProgram() {
        // The result is null when no window came up or when it is of another type, so callers
        // assert it before use.
        return std::dynamic_pointer_cast<Code_Wnd>(
            xpp::test::openByMenu(Main(), "~Programs/~New Program", "Add New Program"));
    }
    // Field `field` of CODE row `recno` as stored (DTOS for a date, ".T."/".F." for a logical), deleted
    // rows included.
    static std::string Stored(std::uint32_t recno, const char* field) {
        // DELETED is switched off so that tombstoned rows can be read too. Afterwards it is set to
        // true whatever it was before, so a test that wants it off must set it again after this
        // call.
        AreaScope code("CODE");
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        xpp::dbGoto(recno);
        // Turned into text here, while the area still stands on the row.
        const std::string text = cattest::FieldText(Get(field));
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        return text;
    }
    static bool Deleted(std::uint32_t recno) {
        AreaScope code("CODE");
        // The same switch as in Stored: the row must stay reachable although it may be deleted,
        // which is what is being asked.
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        xpp::dbGoto(recno);
        const bool d = xpp::deleted();
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        return d;
    }
    static std::uint32_t Rows() {
        AreaScope code("CODE");
        // Counts the rows physically in the table, tombstoned ones included. A row that was
        // appended and then deleted still adds one.
        return xpp::lastRec();
    }
    // Presses Save with a message box to come, answered OK, and waits for it.
    static void SaveRefused(xpp::XbpPushButton& save) {
        // Old boxes have to go first, or the wait below would end at once on one of them. The
        // answer is queued before the click, as the box may come up while the click is still being
        // handled.
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::click(save));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    }
    static bool Focused(const xpp::XbpWindowRef& w) {
        // Pumps events while it waits, because the focus may arrive some time after the action
        // that asked for it.
        return GuiDriver::pumpUntil([&] { return xpp::setAppFocus() == w; });
    }
    // The arguments the stand-in editor or designer was started with (its working folder dropped).
    std::vector<std::string> Started() {
        auto lines = wstest::Recorded(record);
        if (!lines.empty()) lines.erase(lines.begin());
        // Removed once read, so that the next call reports later starts and not these again.
        fs::remove(record);
        return lines;
    }
    std::string Work(const std::string& name) const { return (work / name).string(); }

    std::string editor = (dir.path() / "tools/edit.sh").string();
    std::string designer = (dir.path() / "tools/design.sh").string();
    std::string record = (dir.path() / "started.txt").string();
};

// The appended row carries the defaults but a blank ID, so until Save it belongs to no project.
// The row stays locked while the window is open, and a second pick of the menu item must neither
// append another row nor open a second window.
TEST_F(CodeOpeners, NewProgramAppendsOneLockedRowWithTheProjectsDefaultsAndOnlyFocusesItAgain) {
    auto w = NewProgram();
    ASSERT_TRUE(w);
    EXPECT_EQ(Rows(), 1u);
    EXPECT_EQ(w->CurrentRec, 1u);
    EXPECT_EQ(Stored(1, "INCLUDES"), kDefInclud);
    EXPECT_EQ(xpp::rtrim(Stored(1, "PROGRAMMER")), "ANN");
    EXPECT_EQ(Stored(1, "STARTDATE"), xpp::dtos(xpp::today()));
    EXPECT_EQ(Stored(1, "LASTDATE"), xpp::dtos(xpp::today()));
    EXPECT_EQ(Stored(1, "ID"), std::string(10, ' '));
    EXPECT_EQ(w->Includes->editBuffer(), kDefInclud);
    EXPECT_EQ(xpp::rtrim(w->Programmer->editBuffer()), "ANN");
    EXPECT_TRUE(Focused(w->Filename));
    {
        // Another program cannot take the row while the window is open.
        zytest::ChildHolding other("workspace_hold_row", dir.path().string(),
                                   {"ZY_HOLD_TABLE=" + (catalogue / "CODE.dbf").string(), "ZY_HOLD_RECNO=1"});
        EXPECT_FALSE(other.held());
        // The child ends by itself with 3 instead of holding the row, as the window's lock is in
        // its way.
        EXPECT_EQ(other.release(), 3);
    }

    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Programs/~New Program"));
    GuiDriver::settle();
    EXPECT_EQ(Rows(), 1u);
    // The opener still refers to the first window; the second pick has only given it the focus.
    EXPECT_EQ(WorkspaceOf(Main()).CodeOpener.oDlg(), w);
    EXPECT_TRUE(Focused(w));
}

// Each refusal must leave the window open with the focus back in the name field, and the row
// without key or name. The second half takes the row's lock away from the window and checks that
// Save then changes nothing.
TEST_F(CodeOpeners, RefusedNamesAndARowLockedElsewhereKeepTheWindowOpen) {
    WriteFile("old.prg", "RETURN\r\n");
    // The scan enters old.prg in CODE, so the name is taken both on disk and in the catalogue.
    ScanProjDir(Main(), kID);
    auto w = NewProgram();
    ASSERT_TRUE(w);
    const std::uint32_t rec = w->CurrentRec;
    struct Case {
        std::string typed, box;
    };
    // The name is trimmed and completed before it is checked, so " old" collides with old.prg. The
    // last one has 22 characters, and .prg makes it 26, one more than fits.
    const Case cases[] = {
        {"", "[ERROR- Must have a Program name]"},
        {"   ", "[ERROR- Must have a Program name]"},
        {" old", "[ERROR-Program exist allready!]"},
        {"old.prg", "[ERROR-Program exist allready!]"},
        // Cut to FILENAME's 25 characters, two such names would share one row.
        {"abcdefghijklmnopqrstu1",
         "[ERROR- abcdefghijklmnopqrstu1.prg is longer than 25 characters, the most a program's name may "
         "have]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("typed '" + c.typed + "'");
        xpp::test::typeInto(*w->Filename, c.typed);
        SaveRefused(*w->SaveButton);
        EXPECT_EQ(Boxes(), c.box);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(Focused(w->Filename));
        EXPECT_EQ(Stored(rec, "ID"), std::string(10, ' '));
        EXPECT_EQ(xpp::rtrim(Stored(rec, "FILENAME")), "");
    }
    // The refused names must not have touched the file that already bears the name.
    EXPECT_EQ(wstest::ReadFile(Work("old.prg")), "RETURN\r\n");

    // The program window's save on the same row lets go of the append's lock; another program takes it.
    auto view = std::dynamic_pointer_cast<Code_Wnd>(
        xpp::test::openByMenu(Main(), "~Sources/~View Program", "Program"));
    ASSERT_TRUE(view);
    // View Program opens on the row CODE currently stands on, which is the one New Program has
    // just appended. Both windows therefore work on the same row.
    EXPECT_EQ(view->CurrentRec, rec);
    ASSERT_TRUE(GuiDriver::click(*view->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(view)));
    {
        zytest::ChildHolding other(
            "workspace_hold_row", dir.path().string(),
            {"ZY_HOLD_TABLE=" + (catalogue / "CODE.dbf").string(), "ZY_HOLD_RECNO=" + std::to_string(rec)});
        // Without a lock really held by the child, the refused Save below would prove nothing.
        ASSERT_TRUE(other.held());
        xpp::test::typeInto(*w->Filename, "fresh");
        SaveRefused(*w->SaveButton);
        // The 0 shows that the child kept the lock until it was told to let go, so it was held
        // during the whole Save.
        EXPECT_EQ(other.release(), 0);
    }
    EXPECT_EQ(Boxes(), "[LOCK ERROR- Could not Create new Program]");
    EXPECT_TRUE(w->isVisible());
    // The lock comes before the file: when it is refused, neither the program file nor the row's
    // key may be written.
    EXPECT_FALSE(fs::exists(Work("fresh.prg")));
    EXPECT_EQ(Stored(rec, "ID"), std::string(10, ' '));

    // Let go, the same Save goes through.
    GuiDriver::clearMessageBoxes();
    // Nothing is typed again; the name left in the window by the refused Save is the one used.
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    EXPECT_EQ(Boxes(), "");
    EXPECT_TRUE(fs::exists(Work("fresh.prg")));
    EXPECT_EQ(Stored(rec, "ID"), kID);
}

// Both windows are opened while the project still exists, and another process then tombstones its
// row. Each Save therefore has to look the project up again instead of relying on what was true
// when its window opened.
TEST_F(CodeOpeners, NewSourcesOfAProjectAnotherCopyDeletedWriteNothing) {
    auto w = NewProgram();
    ASSERT_TRUE(w);
    const std::uint32_t rec = w->CurrentRec;
    auto ch = std::dynamic_pointer_cast<NamePrompt_Layout>(
        xpp::test::openByMenu(Main(), "~Includes/~New CH File", "Add New CH File"));
    ASSERT_TRUE(ch);
    xpp::test::Closing closingCh{ch};
    // Runs the child to its end, so the project is already gone when the first Save is pressed.
    ASSERT_EQ(zytest::runChild("workspace_tombstone_row", dir.str(),
                               {"ZY_ROW_TABLE=" + (catalogue / "PROJECT.dbf").string(), "ZY_ROW_RECNO=1"}),
              0);
    const std::string gone = "[ERROR-Could not find Project " + kID + "]";
    xpp::test::typeInto(*w->Filename, "fresh");
    SaveRefused(*w->SaveButton);
    EXPECT_EQ(Boxes(), gone);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(fs::exists(Work("fresh.prg")));
    EXPECT_EQ(Stored(rec, "ID"), std::string(10, ' '));
    EXPECT_EQ(xpp::rtrim(Stored(rec, "FILENAME")), "");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    // The row was never keyed by a Save, so the close box deletes it.
    EXPECT_TRUE(Deleted(rec));

    xpp::test::typeInto(*ch->FileName, "defs");
    SaveRefused(*ch->SaveButton);
    EXPECT_EQ(Boxes(), gone);
    EXPECT_FALSE(fs::exists(Work("defs.CH")));
    // Like the program window, the prompt stays up with its name after the refusal.
    EXPECT_TRUE(ch->isVisible());

    // Picked again, New Program says so before it appends a row.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Programs/~New Program"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    GuiDriver::settle();
    EXPECT_EQ(Boxes(), gone);
    EXPECT_EQ(GuiDriver::dialogTitled("Add New Program"), nullptr);
    // The row count still equals the number of the first row, so the third pick appended nothing.
    // The deleted row itself is still counted.
    EXPECT_EQ(Rows(), rec);
    EXPECT_FALSE(fs::exists(record)) << "no editor was started";
}

// Follows one successful Save through everything it touches: the file from the template, the
// editor started on it, the CODE row, the Programs menu and the opener, which must be free for the
// next pick.
TEST_F(CodeOpeners, AGoodNameWritesKeysAndSavesTheRowRescansAndCloses) {
    auto w = NewProgram();
    ASSERT_TRUE(w);
    const std::uint32_t rec = w->CurrentRec;
    // The blanks around the name are dropped and the ending added, so the file becomes main.prg.
    xpp::test::typeInto(*w->Filename, "  main ");
    xpp::test::typeInto(*w->Desc, "the start of it all");
    // Marks the program as the main one, which is why the text checked below has a PROCEDURE
    // MAIN().
    ASSERT_TRUE(GuiDriver::click(*w->Ismain));
    GuiDriver::clearMessageBoxes();
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    EXPECT_EQ(Boxes(), "");
    EXPECT_FALSE(WorkspaceOf(Main()).CodeOpener.IsOpen());

    // The file, from the main program's template, and the editor started on it.
    const std::string text = wstest::ReadFile(Work("main.prg"));
    EXPECT_NE(text.find("*        FILE :main.prg\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*  the start of it all\r\n"), std::string::npos);
    EXPECT_NE(text.find(kDefInclud + "\r\n\r\nPROCEDURE MAIN()"), std::string::npos) << text;
    // The template ends without a line break after its last line.
    EXPECT_TRUE(text.ends_with("//  EOF"));
    // The editor gets a single argument, the full path of the new file.
    EXPECT_EQ(Started(), (std::vector<std::string>{Work("main.prg")}));

    // The row: keyed, with the file's name, then everything the window showed.
    EXPECT_EQ(Stored(rec, "ID"), kID);
    EXPECT_EQ(xpp::rtrim(Stored(rec, "FILENAME")), "main.prg");
    EXPECT_EQ(xpp::rtrim(Stored(rec, "DESC")), "the start of it all");
    EXPECT_EQ(Stored(rec, "ISMAIN"), ".T.");
    EXPECT_EQ(Stored(rec, "INCLUDES"), kDefInclud);
    // The menu shows the name in upper case although the file and the row keep main.prg.
    EXPECT_EQ(Items(kProgramsMenu), (std::vector<std::string>{"~New Program", "-", "MAIN.PRG"}));

    // A later scan finds the row: no second one, ISMAIN and DESC where they were.
    ScanProjDir(Main(), kID);
    // The scan must recognise the saved row by its name and project; a mismatch in either would
    // show here as a second row.
    EXPECT_EQ(CodeRows(), (std::vector<std::string>{"main.prg|" + kID}));
    EXPECT_EQ(Stored(rec, "ISMAIN"), ".T.");
    EXPECT_EQ(xpp::rtrim(Stored(rec, "DESC")), "the start of it all");
}

// The refused Save must not make the window forget that its row is new. Closing it afterwards
// still has to tombstone the row, or an unkeyed row would be left behind.
TEST_F(CodeOpeners, TheCloseBoxTombstonesTheNewRowAfterARefusedSave) {
    auto w = NewProgram();
    ASSERT_TRUE(w);
    const std::uint32_t rec = w->CurrentRec;
    SaveRefused(*w->SaveButton);
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    // The blank ID is overwritten with ten X and the row is marked deleted as well, so it no
    // longer matches a project's key.
    EXPECT_EQ(Stored(rec, "ID"), "XXXXXXXXXX");
    EXPECT_TRUE(Deleted(rec));
    EXPECT_FALSE(WorkspaceOf(Main()).CodeOpener.IsOpen());
    EXPECT_EQ(CodeRows(), std::vector<std::string>{});

    // The next pick appends a fresh row.
    auto again = NewProgram();
    ASSERT_TRUE(again);
    EXPECT_NE(again->CurrentRec, rec);
    // The tombstoned row is not used again: it still counts, and the new window stands on row 2.
    EXPECT_EQ(Rows(), 2u);
}

// The ending is compared with its letter case. MAIN.PRG does not count as ending in .prg and
// becomes MAIN.PRG.prg, and defs.ch becomes defs.ch.CH for the same reason.
TEST_F(CodeOpeners, TypedNamesGiveTheFilesOfTheExtensionRule) {
    struct Case {
        std::string menu, title, typed, file;
        bool written;  // a form is left to the designer
    };
    const Case cases[] = {
        {"~Programs/~New Program", "Add New Program", "main", "main.prg", true},
        {"~Programs/~New Program", "Add New Program", "MAIN.PRG", "MAIN.PRG.prg", true},
        {"~Includes/~New CH File", "Add New CH File", "defs.ch", "defs.ch.CH", true},
        {"For~ms/~New Form", "Add New Form", "order", "order.XFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto w = xpp::test::openByMenu(Main(), c.menu, c.title);
        ASSERT_TRUE(w);
        std::shared_ptr<xpp::XbpSle> name;
        std::shared_ptr<xpp::XbpPushButton> save;
        // Programs are entered in a Code_Wnd, include files and forms in a NamePrompt_Layout. The
        // name field and Save button are picked out here so that the rest of the loop is the same
        // for both.
        if (auto code = std::dynamic_pointer_cast<Code_Wnd>(w)) {
            name = code->Filename;
            save = code->SaveButton;
        } else {
            auto prompt = std::dynamic_pointer_cast<NamePrompt_Layout>(w);
            ASSERT_TRUE(prompt);
            name = prompt->FileName;
            save = prompt->SaveButton;
        }
        EXPECT_TRUE(Focused(name));
        xpp::test::typeInto(*name, c.typed);
        GuiDriver::clearMessageBoxes();
        ASSERT_TRUE(GuiDriver::click(*save));
        ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<xpp::XbpDialog>(w)));
        EXPECT_EQ(Boxes(), "");
        // Reading the record also empties it, so each round sees just its own start.
        EXPECT_EQ(Started(), (std::vector<std::string>{Work(c.file)}));
        // For the form the designer is handed a path where no file exists yet.
        EXPECT_EQ(fs::exists(Work(c.file)), c.written);
    }
    // Programs get CODE rows; the include file and the form do not.
    EXPECT_EQ(CodeRows(), (std::vector<std::string>{"main.prg|" + kID, "MAIN.PRG.prg|" + kID}));
    EXPECT_TRUE(wstest::ReadFile(Work("defs.ch.CH")).starts_with("/***"));
}

TEST_F(CodeOpeners, ThePromptsRefuseABlankOrAnExistingNameWithTheirOwnMessages) {
    // Both files are empty, so a prompt that wrote over one of them would show in its size.
    WriteFile("defs.CH", "");
    WriteFile("order.XFF", "");
    struct Case {
        std::string menu, title, typed, box;
    };
    // "defs" is completed to defs.CH before the check. "order.XFF " loses its blank and already
    // has the right ending, so it is compared as order.XFF.
    const Case cases[] = {
        {"~Includes/~New CH File", "Add New CH File", " ", "[ERROR- Must have a CH file name]"},
        {"~Includes/~New CH File", "Add New CH File", "defs", "[ERROR-File exist allready!]"},
        {"For~ms/~New Form", "Add New Form", "", "[ERROR- Must have a Form name]"},
        {"For~ms/~New Form", "Add New Form", "order.XFF ", "[ERROR-FORM exist allready!]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        auto w = std::dynamic_pointer_cast<NamePrompt_Layout>(xpp::test::openByMenu(Main(), c.menu, c.title));
        ASSERT_TRUE(w);
        xpp::test::typeInto(*w->FileName, c.typed);
        SaveRefused(*w->SaveButton);
        EXPECT_EQ(Boxes(), c.box);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(Focused(w->FileName));
        // Picking the item again only brings the open prompt forward.
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), c.menu));
        GuiDriver::settle();
        EXPECT_EQ(GuiDriver::dialogTitled(c.title), w);
        // The prompt has to be gone before the next round, which may use the same menu item and
        // would otherwise just get this window again.
        ASSERT_TRUE(GuiDriver::closeWindow(*w));
        ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<NamePrompt_Layout>(w)));
    }
    EXPECT_EQ(wstest::ReadFile(Work("defs.CH")), "");
    EXPECT_FALSE(fs::exists(record));
}

// The dates travel from the window back to the row on Save, so a field too narrow for them would
// damage them: 01/02/2030 cut to eight characters is 01/02/20.
TEST_F(CodeOpeners, FourDigitYearsAreShownWholeKeptOnSaveAndWrittenInTheHeaders) {
    // As the program starts: four-digit years.
    xpp::set(xpp::SET_CENTURY, xpp::Value(true));
    xpp::set(xpp::SET_DATEFORMAT, xpp::Value("mm/dd/yyyy"));
    const xpp::Date today = xpp::today();
    const std::string shown = xpp::dtoc(today);
    // Ten characters prove that the century setting took effect; with two-digit years there would
    // be eight, and the rest would test nothing.
    ASSERT_EQ(shown.size(), 10u);
    auto w = NewProgram();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Startdate->editBuffer(), shown);
    EXPECT_EQ(w->Lastdate->editBuffer(), shown);
    xpp::test::typeInto(*w->Filename, "dated");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    // Compared as DTOS, which has the full year, so a century lost in the window would be noticed
    // here.
    EXPECT_EQ(Stored(1, "STARTDATE"), xpp::dtos(today));
    EXPECT_EQ(Stored(1, "LASTDATE"), xpp::dtos(today));
    EXPECT_NE(wstest::ReadFile(Work("dated.prg")).find("*  Created    :" + shown + "\r\n"),
              std::string::npos);

    auto include = std::dynamic_pointer_cast<NamePrompt_Layout>(
        xpp::test::openByMenu(Main(), "~Includes/~New CH File", "Add New CH File"));
    ASSERT_TRUE(include);
    xpp::test::typeInto(*include->FileName, "dated");
    ASSERT_TRUE(GuiDriver::click(*include->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<NamePrompt_Layout>(include)));
    EXPECT_NE(wstest::ReadFile(Work("dated.CH")).find("*  Created    :" + shown + "\r\n"), std::string::npos);
}

// With the whole table locked elsewhere no row can be appended. The pick must end in the message
// alone, without a window and without an opener that believes it has one.
TEST_F(CodeOpeners, AnAppendRefusedByAnotherProgramOpensNoWindow) {
    {
        zytest::ChildHolding other("workspace_hold_table", dir.path().string(),
                                   {"ZY_HOLD_TABLE=" + (catalogue / "CODE.dbf").string()});
        ASSERT_TRUE(other.held());
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Programs/~New Program"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        EXPECT_EQ(Boxes(), "[Record is currently locked! Not updated.]");
        EXPECT_EQ(GuiDriver::dialogTitled("Add New Program"), nullptr);
        EXPECT_FALSE(WorkspaceOf(Main()).CodeOpener.IsOpen());
        EXPECT_EQ(other.release(), 0);
    }
    // The refused append leaves no empty row behind.
    EXPECT_EQ(Rows(), 0u);
    auto w = NewProgram();
    ASSERT_TRUE(w);
    EXPECT_EQ(Rows(), 1u);
}

// The typed name points into a folder that does not exist, so the write fails after the name
// itself has been accepted.
TEST_F(CodeOpeners, AFileThatCannotBeWrittenIsToldAndKeepsTheWindowOpen) {
    const std::string program = Work("nowhere/x.prg");
    auto w = NewProgram();
    ASSERT_TRUE(w);
    const std::uint32_t rec = w->CurrentRec;
    xpp::test::typeInto(*w->Filename, "nowhere/x");
    SaveRefused(*w->SaveButton);
    EXPECT_TRUE(Boxes().starts_with("[Could not write " + program + ": ")) << Boxes();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(WorkspaceOf(Main()).CodeOpener.IsOpen());
    // The window's fields are saved after the file is made, so none of them may have reached the
    // row.
    EXPECT_EQ(xpp::rtrim(Stored(rec, "DESC")), "");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    // The failed Save leaves the row as good as new: the close box still tombstones it.
    EXPECT_TRUE(Deleted(rec));
    EXPECT_EQ(CodeRows(), std::vector<std::string>{});
    // Removing a file that is not there is no error, so this works whether or not an editor was
    // started.
    fs::remove(record);

    auto include = std::dynamic_pointer_cast<NamePrompt_Layout>(
        xpp::test::openByMenu(Main(), "~Includes/~New CH File", "Add New CH File"));
    ASSERT_TRUE(include);
    xpp::test::typeInto(*include->FileName, "nowhere/defs");
    SaveRefused(*include->SaveButton);
    EXPECT_TRUE(Boxes().starts_with("[Could not write " + Work("nowhere/defs.CH") + ": the folder " +
                                    Work("nowhere/") + " does not exist]"))
        << Boxes();
    EXPECT_TRUE(include->isVisible());
    EXPECT_TRUE(WorkspaceOf(Main()).IncludeOpener.IsOpen());
}

// A disk that refuses the new file's bytes (full): the file is told, none is left (neither empty nor cut),
// nothing is catalogued, and the window stays open with what was typed; a Save with room then makes it.
TEST_F(CodeOpeners, ANewFileTheDiskRefusesLeavesNoFileCataloguesNothingAndKeepsWhatWasTyped) {
    // The folder and the catalogue as they are beforehand; the refused Save is measured against
    // them.
    const std::vector<std::string> files = zytest::Entries(work);
    const std::vector<std::string> rows = CodeRows();
    auto w = NewProgram();
    ASSERT_TRUE(w);
    const std::uint32_t rec = w->CurrentRec;
    xpp::test::typeInto(*w->Filename, "Added");
    xpp::test::typeInto(*w->Desc, "posts the day");
    {
        // Room for the first bytes of a file only: every catalogue file is larger, and the program's write
        // grows none of them before the new file is whole.
        const zytest::FileSizeLimit full(16);
        // The limit ends with this block, before the checks read the catalogue and the second Save
        // has to write again.
        SaveRefused(*w->SaveButton);
    }
    EXPECT_TRUE(Boxes().starts_with("[Could not write " + Work("Added.prg") + ": ")) << Boxes();
    EXPECT_NE(Boxes().find("\nMake room on the disk of the folder "), std::string::npos) << Boxes();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(WorkspaceOf(Main()).CodeOpener.IsOpen());
    EXPECT_EQ(xpp::rtrim(w->Filename->editBuffer()), "Added");
    EXPECT_EQ(xpp::rtrim(w->Desc->editBuffer()), "posts the day");
    // The same listing as before means that not even a cut-off file was left.
    EXPECT_EQ(zytest::Entries(work), files);
    EXPECT_EQ(Stored(rec, "ID"), std::string(10, ' '));
    EXPECT_EQ(xpp::rtrim(Stored(rec, "FILENAME")), "");
    EXPECT_EQ(Items(kExcludeMenu), std::vector<std::string>{});
    EXPECT_EQ(cattest::CatalogueReadBack(), "");

    GuiDriver::clearMessageBoxes();
    // Pressed again without typing: what the refusal left in the fields must be enough to make the
    // file and fill the row.
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    EXPECT_EQ(Boxes(), "");
    EXPECT_NE(zytest::Bytes(work / "Added.prg").find("*  posts the day"), std::string::npos);
    EXPECT_EQ(Stored(rec, "ID"), kID);
    EXPECT_EQ(xpp::rtrim(Stored(rec, "FILENAME")), "Added.prg");
    EXPECT_EQ(xpp::rtrim(Stored(rec, "DESC")), "posts the day");
    // The expected rows are the earlier ones plus this program, so a second row or a lost one
    // would both show.
    std::vector<std::string> added = rows;
    added.push_back("Added.prg|" + kID);
    EXPECT_EQ(CodeRows(), added);
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
    fs::remove(record);

    auto include = std::dynamic_pointer_cast<NamePrompt_Layout>(
        xpp::test::openByMenu(Main(), "~Includes/~New CH File", "Add New CH File"));
    ASSERT_TRUE(include);
    xpp::test::typeInto(*include->FileName, "defs");
    // Listed anew, since Added.prg is in the folder by now and the first listing no longer fits.
    const std::vector<std::string> before = zytest::Entries(work);
    {
        const zytest::FileSizeLimit full(16);
        SaveRefused(*include->SaveButton);
    }
    EXPECT_TRUE(Boxes().starts_with("[Could not write " + Work("defs.CH") + ": ")) << Boxes();
    EXPECT_TRUE(include->isVisible());
    EXPECT_EQ(xpp::rtrim(include->FileName->editBuffer()), "defs");
    EXPECT_EQ(zytest::Entries(work), before);
    // An include file has no CODE row, so the rows stay as they were after the program was added.
    EXPECT_EQ(CodeRows(), added);
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
    GuiDriver::clearMessageBoxes();
    ASSERT_TRUE(GuiDriver::click(*include->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<NamePrompt_Layout>(include)));
    EXPECT_EQ(Boxes(), "");
    EXPECT_TRUE(fs::exists(work / "defs.CH"));
    EXPECT_EQ(cattest::CatalogueReadBack(), "");
}

// The window opened by View Program shares its class with New Program's, but its row is an
// existing one. Save writes the fields, and the close box must drop what was typed without
// tombstoning the row.
TEST_F(CodeOpeners, ViewProgramShowsTheCurrentRowSavesItAndItsCloseBoxKeepsIt) {
    // A program is added first so that CODE has a keyed current row to show.
    auto added = NewProgram();
    ASSERT_TRUE(added);
    const std::uint32_t rec = added->CurrentRec;
    xpp::test::typeInto(*added->Filename, "ledger");
    ASSERT_TRUE(GuiDriver::click(*added->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(added)));

    auto w = std::dynamic_pointer_cast<Code_Wnd>(
        xpp::test::openByMenu(Main(), "~Sources/~View Program", "Program"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CurrentRec, rec);
    EXPECT_EQ(xpp::rtrim(w->Filename->editBuffer()), "ledger.prg");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Sources/~View Program"));
    GuiDriver::settle();
    // View Program has an opener of its own, which also keeps one window and brings it forward on
    // a second pick.
    EXPECT_EQ(WorkspaceOf(Main()).ViewCodeOpener.oDlg(), w);
    xpp::test::typeInto(*w->Desc, "posts the day");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(w)));
    EXPECT_EQ(xpp::rtrim(Stored(rec, "DESC")), "posts the day");

    auto again = std::dynamic_pointer_cast<Code_Wnd>(
        xpp::test::openByMenu(Main(), "~Sources/~View Program", "Program"));
    ASSERT_TRUE(again);
    xpp::test::typeInto(*again->Desc, "not kept");
    ASSERT_TRUE(GuiDriver::closeWindow(*again));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Code_Wnd>(again)));
    // Here the close box behaves differently from New Program's: the row stays, with its key and
    // the description saved before.
    EXPECT_FALSE(Deleted(rec));
    EXPECT_EQ(Stored(rec, "ID"), kID);
    EXPECT_EQ(xpp::rtrim(Stored(rec, "DESC")), "posts the day");
    EXPECT_EQ(CodeRows(), (std::vector<std::string>{"ledger.prg|" + kID}));
}

}  // namespace
