// The DLL, external library and external object entries of a loaded project, driven through the IDE-mode
// menus as a user would: new entries, chosen entries, the rescan after Save and Delete, one window per menu.
#include "app/project/workspace/open_entry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_files.h"
#include "app/project/catalogue/dll_def.h"
#include "app/project/catalogue/external_library.h"
#include "app/project/catalogue/external_object.h"
#include "app/project/workspace/workspace.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/xbp_push_button.h"
#include "scan_fixture.h"
#include "support/child_process.h"
#include "support/gui_kit.h"
#include "workspace_fixture.h"

using xpp::test::GuiDriver;
using namespace zy;
using zy::scantest::kID;
using zy::scantest::ScanTest;

namespace {

using Strings = std::vector<std::string>;

// The visible top-level windows titled `title`.
int WindowsTitled(const std::string& title) {
    // Widgets may be touched on the GUI thread alone, so the count is made there and handed back.
    // Hidden windows are skipped, so a closed dialog whose object still lives does not count.
    return xpp::guiCall([&] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().toStdString() == title) ++n;
        return n;
    });
}

// Drives the entry windows through the real menus. A test adds catalogue rows if it needs them,
// calls Load to scan them into the menus, opens windows with Pick and checks the tables with Rows.
// Menus change with a scan, so a row altered behind their back leaves its old item in place, which
// some tests rely on.
class OpenEntry : public ScanTest {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        WriteFile("a.prg", "? 1\n");  // the row menus are filled for a work directory with programs
    }
    void Load() {
        // The project row comes first because the scan looks the project up by kID.
        AddProject();
        zy::ScanProjDir(Main(), kID);
    }
    // Picks the item, then pumps events until a dialog with that title appears. The result is null
    // if none came or if it is of another type, and the expectations here do not stop the test, so
    // callers assert the pointer before using it.
    template <class W>
    std::shared_ptr<W> Pick(const std::string& path, const std::string& title) {
        EXPECT_TRUE(GuiDriver::pickMenu(Main(), path));
        std::shared_ptr<xpp::XbpDialog> d;
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return bool(d = GuiDriver::dialogTitled(title)); })) << path;
        return std::dynamic_pointer_cast<W>(d);
    }
    // The IDs and names of the rows of `alias` (deleted ones hidden), natural order.
    Strings Rows(const std::string& alias, const char* field) {
        // Leaves `alias` selected and its order switched off when it returns; a caller that needs
        // another area or order must select it again.
        xpp::dbSelectArea(alias);
        // Order 0 is record order, so a newly appended row comes last whatever its ID.
        xpp::ordSetFocus(0);
        Strings rows;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
            rows.push_back(Get("ID").str() + "|" + xpp::rtrim(Get(field).str()));
        return rows;
    }
};

}  // namespace

TEST_F(OpenEntry, ANewDllSavedIsListedItsItemReopensItAndAPickWhileOpenOnlyFocuses) {
    Load();
    auto w = Pick<DLL_Def>("D~LLs/~New DLL", "DLL Definition");
    ASSERT_TRUE(w);
    EXPECT_TRUE(WorkspaceOf(Main()).DllOpener.IsOpen());
    xpp::test::typeInto(*w->Dllname, "MYDLL");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    // Two fixed items plus the saved entry make three. The rescan follows the click, so the menu
    // is awaited, not read at once.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Items(kDllsMenu).size() == 3; }));
    EXPECT_EQ(Items(kDllsMenu), (Strings{"~New DLL", "-", "MYDLL"}));
    EXPECT_EQ(WindowsTitled("DLL Definition"), 0);
    // The opener must be free again after Save, or the next pick would open nothing.
    EXPECT_FALSE(WorkspaceOf(Main()).DllOpener.IsOpen());
    EXPECT_EQ(Rows("DLLS", "DLLNAME"), (Strings{kID + "|MYDLL"}));

    w = Pick<DLL_Def>("D~LLs/MYDLL", "DLL Definition");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Dllname->editBuffer(), "MYDLL");
    // While it is open, neither the new item nor the entry's own item opens another window.
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "D~LLs/~New DLL"));
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "D~LLs/MYDLL"));
    // Lets pending events run, so that a wrongly opened second window would be there to count.
    GuiDriver::settle();
    EXPECT_EQ(WindowsTitled("DLL Definition"), 1);
    EXPECT_EQ(w->Dllname->editBuffer(), "MYDLL");
    EXPECT_EQ(Rows("DLLS", "DLLNAME"), (Strings{kID + "|MYDLL"}));
    EXPECT_EQ(Boxes(), "");

    // The close box, like Save, must free the opener.
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return WindowsTitled("DLL Definition") == 0; }));
    EXPECT_FALSE(WorkspaceOf(Main()).DllOpener.IsOpen());
}

TEST_F(OpenEntry, ANewEntryLeftByTheCloseBoxKeepsABlankRowNoMenuLists) {
    Load();
    auto w = Pick<DLL_Def>("D~LLs/~New DLL", "DLL Definition");
    ASSERT_TRUE(w);
    // The row already exists when the window opens; this text is typed but never saved.
    xpp::test::typeInto(*w->Dllname, "GONE");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return WindowsTitled("DLL Definition") == 0; }));
    // Scans afresh, so the short menu below reflects the table and is not merely out of date.
    zy::ScanProjDir(Main(), kID);
    EXPECT_EQ(Items(kDllsMenu), (Strings{"~New DLL", "-"}));
    ASSERT_EQ(Rows("DLLS", "DLLNAME").size(), 1u);
    // The ID is ten characters wide, so the first eleven are ten blanks and the separator: the row
    // belongs to no project. What the name field holds is not checked.
    EXPECT_EQ(Rows("DLLS", "DLLNAME")[0].substr(0, 11), std::string(10, ' ') + "|");
}

TEST_F(OpenEntry, ABlankNameKeepsTheWindowAndTheOpenerAndStillRescans) {
    Load();
    auto w = Pick<DLL_Def>("D~LLs/~New DLL", "DLL Definition");
    ASSERT_TRUE(w);
    // Written after Load, so the Exclude menu can reach two items only through another scan.
    WriteFile("b.prg", "? 2\n");  // seen by the rescan that follows even a refused Save
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() == 1; }));
    EXPECT_EQ(Boxes(), "[Error- No DLL name]");
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Items(kExcludeMenu).size() == 2; }));
    // The refused Save leaves the window up and the opener taken, so the user can correct the
    // name.
    EXPECT_EQ(WindowsTitled("DLL Definition"), 1);
    EXPECT_TRUE(WorkspaceOf(Main()).DllOpener.IsOpen());
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return WindowsTitled("DLL Definition") == 0; }));
}

TEST_F(OpenEntry, AnEntryWhoseRowIsHeldElsewhereStaysOpenAndCanBeReopened) {
    AddRow("DLLS", "DLLNAME", "TOOLS");
    Load();
    auto w = Pick<DLL_Def>("D~LLs/TOOLS", "DLL Definition");
    ASSERT_TRUE(w);
    {
        // Another process holds record 1, the TOOLS row, as a second user would. The holder lives
        // in this block so that the row is free again for the reopening below.
        zytest::ChildHolding holder("workspace_hold_row", dir.path().string(),
                                    {"ZY_HOLD_TABLE=" + CatalogueDataFile("DLLS"), "ZY_HOLD_RECNO=1"});
        ASSERT_TRUE(holder.held());
        // Answers are used in the order queued: Yes confirms the deletion, OK closes the message
        // that the row is locked.
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::click(*w->DelButton));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() == 2; }));
        EXPECT_EQ(GuiDriver::messageBoxes()[1].text, "Record is currently locked! Not updated.");
        GuiDriver::settle();
        EXPECT_EQ(WindowsTitled("DLL Definition"), 1);
        EXPECT_TRUE(WorkspaceOf(Main()).DllOpener.IsOpen());
        // Frees the row and expects the child to end with status 0.
        EXPECT_EQ(holder.release(), 0);
    }
    // The refused deletion changed nothing: the row still has its ID and name.
    EXPECT_EQ(Rows("DLLS", "DLLNAME"), (Strings{kID + "|TOOLS"}));
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return WindowsTitled("DLL Definition") == 0; }));
    w = Pick<DLL_Def>("D~LLs/TOOLS", "DLL Definition");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Dllname->editBuffer(), "TOOLS");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return WindowsTitled("DLL Definition") == 0; }));
}

// A table another user holds whole refuses a new entry's row: the user is told, no window opens and no row
// is written over (the area stood on another project's row); once the table is free the entry is added.
TEST_F(OpenEntry, ANewEntryTheTableRefusesOpensNoWindowAndWritesOverNoRow) {
    // An ID fills ten characters, here nine blanks and a 7. The string has the form Rows returns,
    // so it can be compared directly.
    const std::string other = "         7|C:\\L\\OTHER.LIB";
    {
        AreaScope xlib("XLIB");  // a library of another project, after this project's rows in order ID
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value("         7"));
        Put("DLLNAME", xpp::Value("C:\\L\\OTHER.LIB"));
        xpp::dbCommit();
        // dbAppend leaves the new row locked; it is released so that the child process can later
        // take the whole table.
        xpp::dbRUnlock();
    }
    Load();
    const std::string file = CatalogueDataFile("XLIB");
    // The item's text is read from the menu, where the new-entry item stands first.
    const std::string newItem = "External ~Libs/" + Items(kXlibMenu)[0];
    {
        zytest::ChildHolding holder("workspace_hold_table", dir.path().string(), {"ZY_HOLD_TABLE=" + file});
        ASSERT_TRUE(holder.held());
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), newItem));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
        GuiDriver::settle();
        EXPECT_EQ(Boxes(), "[No new entry: " + file +
                               " is locked by another user. Try again when they are done with it.]");
        EXPECT_EQ(WindowsTitled("External Library"), 0);
        // The failed attempt must not leave the opener taken, or the second try below would open
        // nothing.
        EXPECT_FALSE(WorkspaceOf(Main()).XlibOpener.IsOpen());
        EXPECT_EQ(holder.release(), 0);
    }
    // One row, unchanged: nothing was appended and the other project's row was not overwritten.
    EXPECT_EQ(Rows("XLIB", "DLLNAME"), (Strings{other}));
    auto d = Pick<External_Library>(newItem, "External Library");
    ASSERT_TRUE(d);
    // An empty field shows that the window stands on a fresh row and not on OTHER.LIB.
    EXPECT_EQ(d->Dllname->editBuffer(), "");
    xpp::test::typeInto(*d->Dllname, "C:\\L\\NEW.LIB");
    ASSERT_TRUE(GuiDriver::click(*d->SaveButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Items(kXlibMenu).size() == 3; }));
    EXPECT_EQ(Rows("XLIB", "DLLNAME"), (Strings{other, kID + "|C:\\L\\NEW.LIB"}));
}

TEST_F(OpenEntry, AnItemWhoseRowIsGoneIsSaidAndOpensNothing) {
    AddRow("XOBJ", "OBJNAME", "FAST.OBJ");
    Load();
    // The row is changed after Load without a scan, so the menu still offers FAST.OBJ although no
    // row of this project stands behind it.
    xpp::dbSelectArea("XOBJ");
    xpp::dbGoTop();
    ASSERT_TRUE(xpp::dbRLock());
    // The ID is overwritten as well as the row deleted, so a lookup by project ID cannot meet it
    // even where deleted rows are visible.
    Put("ID", xpp::Value("XXXXXXXXXX"));
    xpp::dbDelete();
    xpp::dbCommit();
    xpp::dbRUnlock();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "External ~Objects/FAST.OBJ"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() == 1; }));
    EXPECT_EQ(Boxes(), "[ERROR-Cold not find X Object record!]");
    EXPECT_FALSE(WorkspaceOf(Main()).XobjOpener.IsOpen());
    EXPECT_EQ(WindowsTitled("External Object File"), 0);
    xpp::dbSelectArea("XOBJ");
    // Called without an argument, ordSetFocus returns the current order. The failed lookup must
    // leave the area in order ID.
    EXPECT_EQ(xpp::ordSetFocus(), "ID");
}

TEST_F(OpenEntry, LibrariesAndObjectsAreAddedAndRemovedThroughTheirMenus) {
    Load();
    // One case per kind of entry, so that both go through the same steps. `slot` is the menu's
    // place for Items, and `item` the text the menu should show for the stored `path`.
    struct Case {
        const char* menu;
        const char* title;
        const char* alias;
        const char* field;
        int slot;
        const char* path;
        const char* item;
    };
    for (const Case c : {Case{"~External Libs", "External Library", "XLIB", "DLLNAME", kXlibMenu,
                              "C:\\L\\EXTRA.LIB", "C:\\L\\EXTRA.LIB"},
                         Case{"External ~Objects", "External Object File", "XOBJ", "OBJNAME", kXobjMenu,
                              "C:\\O\\FAST.OBJ", "C:\\O\\FAST.OBJ"}}) {
        SCOPED_TRACE(c.title);
        const std::string menu = c.menu;
        // Asked for as the common base class, since the loop does not know which of the two
        // windows it gets.
        auto d = Pick<VeksDialog>(menu + "/" + Items(c.slot)[0], c.title);
        ASSERT_TRUE(d);
        std::shared_ptr<xpp::XbpSle> path;
        // Just one of these two casts succeeds, and it supplies the field for the file name.
        if (auto lib = std::dynamic_pointer_cast<External_Library>(d)) path = lib->Dllname;
        if (auto obj = std::dynamic_pointer_cast<External_Object>(d)) path = obj->Objname;
        // The button is found by its caption, which works for either window without knowing its
        // class.
        auto save = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Save");
        ASSERT_TRUE(path && save);
        xpp::test::typeInto(*path, c.path);
        ASSERT_TRUE(GuiDriver::click(*save));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Items(c.slot).size() == 3; }));
        EXPECT_EQ(Items(c.slot)[2], c.item);
        EXPECT_EQ(WindowsTitled(c.title), 0);
        EXPECT_EQ(Rows(c.alias, c.field), (Strings{kID + "|" + c.path}));

        // Reopened through the item that Save has just added, so the deletion also tests that the
        // item leads to its row.
        d = Pick<VeksDialog>(menu + "/" + c.item, c.title);
        ASSERT_TRUE(d);
        auto del = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Delete");
        ASSERT_TRUE(del);
        GuiDriver::answerNextMessageBox("Yes");
        ASSERT_TRUE(GuiDriver::click(*del));
        // Back to the two fixed items once the rescan after Delete has run.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Items(c.slot).size() == 2; }));
        EXPECT_EQ(WindowsTitled(c.title), 0);
        EXPECT_EQ(Rows(c.alias, c.field), Strings{});
    }
}

namespace {

// A menu can be older than the table when another copy of the program deletes a row. The pick must
// then report the missing record and not fall through to a neighbour.
TEST_F(OpenEntry, AnItemWhoseRowAnotherCopyDeletedSaysSoAndOpensNoOtherRow) {
    const struct {
        const char* alias;
        const char* field;
        const char* menu;
        const char* title;
        const char* missing;
    } cases[] = {
        {"DLLS", "DLLNAME", "D~LLs/", "DLL Definition", "[ERROR-Cold not find DLL record!]"},
        {"XLIB", "DLLNAME", "~External Libs/", "External Library", "[ERROR-Cold not find X Lib record!]"},
        {"XOBJ", "OBJNAME", "External ~Objects/", "External Object File",
         "[ERROR-Cold not find X Object record!]"}};
    // MyLib becomes record 1 and MyLib2 record 2 in each table. The first name is the beginning of
    // the second, so a lookup that accepts a partial match would wrongly open MyLib2.
    for (const auto& c : cases)
        for (const char* name : {"MyLib", "MyLib2"}) AddRow(c.alias, c.field, name);
    Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        const std::string file = CatalogueDataFile(c.alias);
        // A child process deletes record 1, so this process gets no rescan and its menu keeps the
        // MyLib item.
        ASSERT_EQ(zytest::runChild("workspace_tombstone_row", dir.str(),
                                   {"ZY_ROW_TABLE=" + file, "ZY_ROW_RECNO=1"}),
                  0);
        // Taken after the child's deletion, so the comparison at the end of the pass covers what
        // the pick itself does to the file.
        const std::string before = wstest::ReadFile(file);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), std::string(c.menu) + "MyLib"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        GuiDriver::settle();
        EXPECT_EQ(Boxes(), c.missing);
        EXPECT_EQ(WindowsTitled(c.title), 0);
        EXPECT_EQ(Rows(c.alias, c.field), (Strings{kID + "|MyLib2"}));
        // Byte for byte the same: the failed pick neither appended a row nor touched MyLib2.
        EXPECT_EQ(wstest::ReadFile(file), before);
    }
}

}  // namespace
