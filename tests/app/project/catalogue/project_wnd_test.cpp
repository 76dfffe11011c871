// The project window on a record of PROJECT, driven as a user drives it.
#include "app/project/catalogue/project_wnd.h"

#include <filesystem>

#include "app/filetools/dir_selector.h"
#include "app/project/catalogue/catalogue_open.h"
#include "catalogue_fixture.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/value/date.h"
#include "support/test_kit.h"

namespace zy::cattest {
namespace {

using xpp::test::GuiDriver;

// Fills COMPFLAGS to its last character, so a loss of even one at the end shows up in the
// comparisons.
const std::string kFlags50 = "/w /n /m /es2 /b /dDEBUG /dTRACE /dLOG /dTEST12345";  // 50 characters

// Tests call Stored before and after driving the window and compare the two strings, whole or
// field by field through Of. What the window shows is checked separately on its controls.
class ProjectWndTest : public CatalogueTest {
  protected:
    // PROJECT with two projects; the area stands on the second.
    void SetUp() override {
        CatalogueTest::SetUp();
        ASSERT_EQ(kFlags50.size(), 50u);
        ASSERT_TRUE(OpenPROJECT());
        // The second name has blanks on both sides, which tells trimming at the end from trimming
        // at the start. The rest is the same in both records.
        for (const char* name : {"Ledger", "  Stock  "}) {
            ASSERT_TRUE(xpp::dbAppend());
            Put("NAME", xpp::Value(name));
            Put("DESC", xpp::Value("stock keeping   "));
            Put("STARTDATE", xpp::Value(xpp::makeDate(2024, 3, 5)));
            Put("LASTDATE", xpp::Value(xpp::makeDate(2024, 3, 6)));
            Put("VERNOTES", xpp::Value("notes"));
            Put("COMPFLAGS", xpp::Value(kFlags50));
            Put("ID", xpp::Value("         2"));
            Put("MAKEDLL", xpp::Value(true));
            Put("MAKEDYNDLL", xpp::Value(true));
            Put("LASTVER", xpp::Value("1.7"));
            Put("MAKEABOUT", xpp::Value(true));
            Put("DEF_INCLUD", xpp::Value("#include \"Common.ch\"\r\n#include \"Gra.ch\""));
        }
        xpp::dbCommit();
        xpp::dbUnlock();
        // Standing on the second record makes a window that simply took the first one fail.
        xpp::dbGoto(2);
        MakeOwner();
    }
    // The window takes the record PROJECT stands on, so the area must be positioned before this
    // call. It stays hidden until create, and settle lets the pending events run before a test
    // looks at the controls.
    std::shared_ptr<Project_Wnd> Open() {
        auto w = std::make_shared<Project_Wnd>(owner);
        EXPECT_FALSE(w->isVisible());
        w->create();
        GuiDriver::settle();
        return w;
    }
    std::string Stored() { return StoredRecord("PROJECT", 2); }
    // Cuts one value out of the "FIELD=value;" text. In "NAME=Stock;DBE=FOXCDX;" the field DBE is
    // found at 11, its value starts at 11 + 3 + 1 = 15 and ends before the semicolon at 21, which
    // gives "FOXCDX". A field that is not there gives "?". Blanks in the value are kept.
    static std::string Of(const std::string& stored, const std::string& field) {
        const auto at = stored.find(field + "=");
        if (at == std::string::npos) return "?";
        const auto from = at + field.size() + 1;
        return stored.substr(from, stored.find(';', from) - from);
    }
};

TEST_F(ProjectWndTest, TheWindowShowsTheRecordAndListsTheVisibleEnginesInOrder) {
    auto w = Open();
    xpp::test::Closing closing{w};
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getTitle(), "Project_Wnd");
    EXPECT_EQ(w->currentSize().width, 412);
    EXPECT_EQ(w->currentSize().height, 500);
    ExpectFixedToolWindow(*w);
    EXPECT_EQ(w->CurrentRec, 2u);
    // The buffer length caps what can be typed, so it has to agree with the width of the field in
    // the table. The date takes 8 because it is edited as 03/05/24.
    const std::vector<std::pair<std::shared_ptr<xpp::XbpSle>, int>> lengths = {
        {w->Name, 20},      {w->Desc, 100},     {w->Startdate, 8}, {w->Programmer, 25}, {w->Linker, 75},
        {w->Linkflags, 50}, {w->Compflags, 50}, {w->Workdir, 75},  {w->Obj_dir, 50}};
    for (const auto& [field, length] : lengths) {
        EXPECT_EQ(field->bufferLength, length);
    }
    // Trailing blanks are dropped for editing, leading ones belong to the value and stay.
    EXPECT_EQ(w->Name->editBuffer(), "  Stock");
    EXPECT_EQ(w->Desc->editBuffer(), "stock keeping");
    EXPECT_EQ(w->Startdate->editBuffer(), "03/05/24");
    EXPECT_EQ(w->Compflags->editBuffer(), kFlags50);
    EXPECT_EQ(w->Def_includ->editBuffer(), "#include \"Common.ch\"\r\n#include \"Gra.ch\"");
    EXPECT_EQ(w->DBELIST->sle()->editBuffer(), "      ");  // an empty DBE keeps its six blanks
    std::vector<std::string> items;
    // List items are numbered from 1, so the loop runs up to and including numItems.
    for (int n = 1; n <= w->DBELIST->numItems(); ++n) items.push_back(w->DBELIST->getItem(n));
    EXPECT_EQ(items, (std::vector<std::string>{"DBFCDX", "DBFNTX", "DELCDX", "DELDBE", "DELNTX", "FOXCDX",
                                               "FOXNTX", "SDFCDX", "SDFDBE", "SDFNTX"}));
    // For the combo box it is the entry field inside that stands in EdControls, not the box
    // itself. The cast only brings both pointers to the same type for the comparison.
    EXPECT_EQ(w->EdControls->back(), std::static_pointer_cast<xpp::XbpWindow>(w->DBELIST->sle()));
    EXPECT_EQ(w->Impprgflag->caption.str(), "Treat FD Implimentation as PRG");
    // Tab in the include lines moves on to the object directory and enters no tab.
    ASSERT_TRUE(GuiDriver::focus(*w->Def_includ));
    ASSERT_TRUE(GuiDriver::pressKey(*w->Def_includ, xpp::KEY_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->Obj_dir->hasInputFocus(); }));
}

TEST_F(ProjectWndTest, SaveWritesTheBoundFieldsKeepsTheOthersAndClosesTheArea) {
    const std::string before = Stored();
    auto w = Open();
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Name, "Stores");
    // Ten characters are typed but DBE holds six, so "FOXCDX" is what must arrive in the table.
    xpp::test::typeInto(*w->DBELIST->sle(), "FOXCDXPLUS");
    // MAKEGUI was not set by SetUp, so one click has to turn it to true.
    ASSERT_TRUE(GuiDriver::click(*w->Makegui));
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    // The test still holds w, so the object outlives this wait; what is waited for is the window's
    // closing, not the end of its last reference.
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(w)));
    EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(owner));
    // select with an alias answers 0 when no area is open under that name.
    EXPECT_EQ(xpp::select("PROJECT"), 0) << "the window's own Save closes the area";
    const std::string after = Stored();
    // Stored values keep their padding, hence the name filled up to the 20 characters of its
    // field.
    EXPECT_EQ(Of(after, "NAME"), xpp::padr("Stores", 20));
    EXPECT_EQ(Of(after, "DBE"), "FOXCDX");
    EXPECT_EQ(Of(after, "MAKEGUI"), ".T.");
    EXPECT_EQ(Of(after, "COMPFLAGS"), kFlags50) << "the whole 50 characters survive a save";
    EXPECT_EQ(Of(after, "STARTDATE"), "20240305");
    // DESC and DEF_INCLUD pass through edit controls without being typed into and must come back
    // the same, although the control shows DESC without its trailing blanks.
    for (const char* kept : {"ID", "LASTDATE", "VERNOTES", "MAKEDLL", "MAKEDYNDLL", "LASTVER", "MAKEABOUT",
                             "DESC", "DEF_INCLUD"})
        EXPECT_EQ(Of(after, kept), Of(before, kept)) << kept;
    EXPECT_EQ(Boxes(), "");
}

TEST_F(ProjectWndTest, TheLinkerPickerFillsTheFieldWithoutWritingAndTheCloseBoxKeepsTheArea) {
    dir.write("LINK.EXE", "x");
    const std::string before = Stored();
    auto w = Open();
    xpp::test::Closing closing{w};
    // The answer has to be queued before the click, because the dialog is opened by the click and
    // takes its answer from the queue.
    GuiDriver::answerNextFileDialog({dir.file("LINK.EXE")});
    // The list of file dialogs keeps growing, so the count before the click is the index of the
    // one about to open.
    const std::size_t dialogs = GuiDriver::fileDialogs().size();
    ASSERT_TRUE(GuiDriver::click(*w->LinkerFind));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->Linker->editBuffer() == dir.file("LINK.EXE"); }));
    EXPECT_EQ(GuiDriver::fileDialogs().at(dialogs).title, "Linker");
    // An empty answer stands for a cancelled dialog. The text does not change then, so the test
    // waits for the second dialog and for the focus to return to the field before it looks.
    GuiDriver::answerNextFileDialog({});
    ASSERT_TRUE(GuiDriver::click(*w->LinkerFind));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::fileDialogs().size() == dialogs + 2; }));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->Linker->hasInputFocus(); }));
    EXPECT_EQ(w->Linker->editBuffer(), dir.file("LINK.EXE"));
    EXPECT_EQ(Stored(), before);
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(w)));
    EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(owner));
    // Unlike Save, closing by the box must not take the area away from whoever opened it.
    EXPECT_NE(xpp::select("PROJECT"), 0) << "the close box leaves the area open";
    EXPECT_EQ(Stored(), before);
}

TEST_F(ProjectWndTest, TheDirectoryButtonsFillTheWorkAndObjectDirectoriesFromThePicker) {
    auto w = Open();
    xpp::test::Closing closing{w};
    const std::vector<std::pair<std::shared_ptr<xpp::XbpPushButton>, std::shared_ptr<xpp::XbpSle>>> rows = {
        {w->WorkdirFind, w->Workdir}, {w->ObjDirFind, w->Obj_dir}};
    for (const auto& [button, field] : rows) {
        ASSERT_TRUE(GuiDriver::click(*button));
        std::shared_ptr<xpp::XbpDialog> picker;
        // The predicate stores the dialog in picker as it polls, so the window found is at hand
        // once the wait succeeds.
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return (picker = GuiDriver::dialogTitled("Select Directory")) != nullptr; }));
        xpp::test::Closing closingPicker{picker};
        const auto dirs = xpp::test::findControl<DirSelector>(picker->drawingArea());
        const auto select = xpp::test::controlNamed<xpp::XbpPushButton>(picker->drawingArea(), "Select");
        ASSERT_TRUE(dirs && select);
        // The first entry below the root is the drive, whose path is "/". Until an entry is
        // selected curDir holds no string, so the wait after the click makes sure that Select has
        // something to return.
        const auto drive = dirs->dirTree->rootItem()->childList().front();
        ASSERT_TRUE(GuiDriver::clickItem(*dirs->dirTree, *drive));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return dirs->curDir().isString(); }));
        ASSERT_TRUE(GuiDriver::click(*select));
        // A structured binding cannot be captured by name before C++20, so its value is copied
        // into f.
        ASSERT_TRUE(GuiDriver::pumpUntil([&, f = field] { return f->editBuffer() == "/"; }));
        ASSERT_TRUE(GuiDriver::pumpUntil([&, f = field] { return f->hasInputFocus(); }));
    }
}

TEST_F(ProjectWndTest, APickedPathLongerThanItsFieldIsRefusedWithTheReasonAndNotCut) {
    // A work directory of 89 characters and a linker of 80: WORKDIR and LINKER hold 75.
    std::string folder = dir.str() + "work dir ";
    // Pads to exactly 89 characters whatever the length of the temporary folder. With a base of
    // 20, "work dir " makes 29 and 60 more are added. The base must leave room for this, since the
    // subtraction is unsigned. The linker path is filled up to 80 in the same way.
    folder += std::string(89 - folder.size(), 'w');
    ASSERT_EQ(folder.size(), 89u);
    std::string linker = dir.str() + "tools/";
    linker += std::string(80 - linker.size(), 'l');
    // dir.write takes a path relative to the folder, so the leading part is cut off again. Writing
    // a file inside also brings the long folder into being, which the change of directory below
    // needs.
    dir.write(folder.substr(dir.str().size()) + "/x.prg", "x");
    dir.write(linker.substr(dir.str().size()), "x");
    auto w = Open();
    xpp::test::Closing closing{w};
    const std::string workBefore = w->Workdir->editBuffer();
    const std::string linkerBefore = w->Linker->editBuffer();

    // The folder picker opens at the current directory and has it selected.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ASSERT_TRUE(GuiDriver::click(*w->WorkdirFind));
    std::shared_ptr<xpp::XbpDialog> picker;
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (picker = GuiDriver::dialogTitled("Select Directory")) != nullptr; }));
    // The current directory belongs to the whole process. It is put back as soon as the picker is
    // up, since the picker has taken over its start folder by then.
    std::filesystem::current_path(cwd);
    xpp::test::Closing closingPicker{picker};
    const auto dirs = xpp::test::findControl<DirSelector>(picker->drawingArea());
    const auto select = xpp::test::controlNamed<xpp::XbpPushButton>(picker->drawingArea(), "Select");
    ASSERT_TRUE(dirs && select);
    // No entry is clicked in this test, so Select must act on the folder the picker chose by
    // itself. Without these two checks a wrong start folder would look like a missing refusal.
    ASSERT_TRUE(dirs->curDir().isString());
    ASSERT_EQ(dirs->curDir().str(), folder);
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*select));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text,
              folder + " has 89 characters; the field holds at most 75. Choose a shorter path.");
    // The field keeps its old text. A path cut to 75 characters would name another place without
    // anyone noticing.
    EXPECT_EQ(w->Workdir->editBuffer(), workBefore);
    EXPECT_TRUE(picker->isVisible()) << "the picker stays for another folder";

    // The folder picker is still open here. The linker comes from a file dialog instead, and its
    // path of 80 characters must meet the same limit and the same wording. The box count goes on
    // from 1 to 2.
    GuiDriver::answerNextFileDialog({linker});
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->LinkerFind));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; }));
    EXPECT_EQ(GuiDriver::messageBoxes()[1].text,
              linker + " has 80 characters; the field holds at most 75. Choose a shorter path.");
    EXPECT_EQ(w->Linker->editBuffer(), linkerBefore);
}

TEST_F(ProjectWndTest, ASaveWhileAnotherProcessHoldsTheRecordWritesNothing) {
    const std::string before = Stored();
    // The lock must belong to another process and be in place before Save. Opening the window and
    // showing the record are not hindered by it.
    zytest::ChildHolding holder("catalogue_hold", dir.path().string(), HoldEnv("PROJECT.dbf", "record", 2));
    ASSERT_TRUE(holder.held());
    auto w = Open();
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Name, "Stores");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    // The window closes although nothing was saved, so the typed name is gone and the message is
    // the one sign of it.
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Project_Wnd>(w)));
    EXPECT_EQ(Boxes(), "[Record is currently locked! Not updated.]");
    EXPECT_EQ(holder.release(), 0);
    EXPECT_EQ(Stored(), before);
}

}  // namespace
}  // namespace zy::cattest
