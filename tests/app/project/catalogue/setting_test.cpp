// The tool settings window, opened through the main window's settings opener and driven as a user drives it.
#include "app/project/catalogue/setting.h"

#include <filesystem>

#include "app/filetools/dir_selector.h"
#include "app/project/catalogue/catalogue_files.h"
#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/new_id.h"
#include "catalogue_fixture.h"
#include "platform/gui/app_focus.h"
#include "support/file_bytes.h"
#include "support/test_kit.h"
#include "tests/app/shell/main_window_fixture.h"

namespace zy::cattest {
namespace {

using xpp::test::GuiDriver;

// Open goes through the main window's opener, as the menu user would meet it, while Stored reads
// the table behind the window. Comparing the two shows when something reaches the file, which must
// not happen before Save.
class SettingTest : public CatalogueTest {
  protected:
    // SETTINGS is open before the main window is built, and the opener later works on that area.
    void SetUp() override {
        CatalogueTest::SetUp();
        ASSERT_TRUE(OpenSETTINGS());
        main = std::make_unique<shelltest::MainWindow>(dir.str());
    }
    // The main window goes first and its pending events are run, so that nothing of it is left to
    // touch the tables when the base class cleans up.
    void TearDown() override {
        main.reset();
        GuiDriver::settle();
        CatalogueTest::TearDown();
    }
    // Returns null when the opener holds no window or one of another type, so callers check the
    // result before using it.
    std::shared_ptr<Setting> Open() {
        OpenSettings(*main->main, main->main);
        GuiDriver::settle();
        return std::dynamic_pointer_cast<Setting>(main->main->SettingsOpener().oDlg());
    }
    // SETTINGS record `n` as stored: "FIELD=value;" for every field, trailing blanks removed.
    std::string Stored(std::uint32_t n = 1) {
        // Opens the table a second time under the alias STORED, so the record position of the
        // SETTINGS area the window works with is not moved. Only this second area is closed again
        // at the end.
        Use("SETTINGS", "STORED");
        xpp::dbGoto(n);
        std::string out;
        // Trimming at the end makes short searches such as "PROGRAMMER=Kim;" possible. Leading
        // blanks stay, so a counter reads "LASTID=         1;".
        for (int f = 1; f <= xpp::fCount(); ++f)
            out += xpp::fieldName(f) + "=" + xpp::rtrim(xpp::fieldGet(f).str()) + ";";
        xpp::dbCloseArea();
        return out;
    }
    std::unique_ptr<shelltest::MainWindow> main;
};

TEST_F(SettingTest, OnAnEmptyTableTheOpenerAppendsOneBlankRecordAndShowsIt) {
    auto w = Open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getTitle(), "Settings");
    EXPECT_EQ(w->currentSize().width, 628);
    EXPECT_EQ(w->currentSize().height, 354);
    ExpectFixedToolWindow(*w);
    EXPECT_TRUE(main->main->SettingsOpener().IsOpen());
    // The window's opening may leave another area selected, so SETTINGS is chosen before its
    // record count and locks are read. The lock from the append must be gone, or other programs
    // could not draw IDs while the window is open.
    xpp::dbSelectArea("SETTINGS");
    EXPECT_EQ(xpp::lastRec(), 1u);
    EXPECT_EQ(xpp::dbRLockList().arr()->size(), 0u);
    EXPECT_EQ(w->CurrentRec, 1u);
    for (const auto& c : *w->EdControls) {
        // Controls of other kinds give null in the cast and are passed over; the entry fields must
        // all be empty on a blank record.
        if (auto sle = std::dynamic_pointer_cast<xpp::XbpSle>(c)) {
            EXPECT_EQ(sle->editBuffer(), "");
        }
    }
    // A second call only gives the open window the focus.
    xpp::setAppFocus(main->main);
    OpenSettings(*main->main, main->main);
    GuiDriver::settle();
    EXPECT_EQ(main->main->SettingsOpener().oDlg(), w);
    EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(w));
    int settingsWindows = 0;
    // The list holds weak references, so a window already destroyed fails to lock and is not
    // counted. A second settings window would make the count 2.
    for (const auto& s : VeksDialog::Siblings())
        if (auto d = s.lock(); d && d->getTitle() == "Settings") ++settingsWindows;
    EXPECT_EQ(settingsWindows, 1);
}

TEST_F(SettingTest, TheFieldsShowTheRecordWithItsBufferLengthsAndTheElevenPickersTheirTitles) {
    xpp::dbSelectArea("SETTINGS");
    ASSERT_TRUE(xpp::dbAppend());
    // Blanks on both sides: the leading two must show in the field and survive in the table, the
    // trailing ones are dropped.
    xpp::fieldPut(xpp::fieldPos("COMPILER"), xpp::Value("  /opt/xpp/bin/xpp   "));
    xpp::fieldPut(xpp::fieldPos("DEF_INCLUD"), xpp::Value("#include \"Common.ch\"\r\n#include \"Gra.ch\""));
    xpp::dbCommit();
    xpp::dbUnlock();
    dir.write("TOOL.EXE", "x");
    auto w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Compiler->editBuffer(), "  /opt/xpp/bin/xpp");
    EXPECT_EQ(w->Def_includ->editBuffer(), "#include \"Common.ch\"\r\n#include \"Gra.ch\"");
    const std::vector<std::pair<std::shared_ptr<xpp::XbpSle>, int>> lengths = {
        {w->Programmer, 25}, {w->Compiler, 75}, {w->Def_cflags, 50}, {w->Linker, 75},  {w->Def_lflags, 50},
        {w->sleObjDir, 75},  {w->Editor, 75},   {w->Formdesign, 75}, {w->Rescomp, 75}, {w->Profiler, 75},
        {w->Dbuprog, 75},    {w->Helpprog, 75}, {w->Graphprog, 75},  {w->Other1, 75},  {w->Other2, 75}};
    for (const auto& [field, length] : lengths) {
        EXPECT_EQ(field->bufferLength, length);
    }
    const std::vector<
        std::tuple<std::shared_ptr<xpp::XbpPushButton>, std::shared_ptr<xpp::XbpSle>, std::string>>
        pickers = {{w->CompilerFind, w->Compiler, "Compiler"},
                   {w->LinkerFind, w->Linker, "Linker"},
                   {w->EditorFind, w->Editor, "Editor"},
                   {w->FormFind, w->Formdesign, "FormDesigner"},
                   {w->RescompFind, w->Rescomp, "ResourceCompiler"},
                   {w->ProfilerFind, w->Profiler, "Profiler"},
                   {w->DBUFind, w->Dbuprog, "DBU Program"},
                   {w->HelpFind, w->Helpprog, "Help Program"},
                   {w->GraphFind, w->Graphprog, "Graphic Editor Program"},
                   {w->Other1Find, w->Other1, "Other1 Program"},
                   {w->Other2Find, w->Other2, "Other2 Program"}};
    for (const auto& [button, field, title] : pickers) {
        SCOPED_TRACE(title);
        // The dialogs of the earlier rounds stay in the list, so each round waits for one more
        // than it found.
        const std::size_t before = GuiDriver::fileDialogs().size();
        // The picker buttons are left out of the Tab order, so Tab goes from field to field.
        EXPECT_FALSE(button->tabStop);
        GuiDriver::answerNextFileDialog({dir.file("TOOL.EXE")});
        ASSERT_TRUE(GuiDriver::click(*button));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::fileDialogs().size() == before + 1; }));
        EXPECT_EQ(GuiDriver::fileDialogs().back().title, title);
        // A separate wait, because the dialog is already recorded before its answer has reached
        // the field.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return field->editBuffer() == dir.file("TOOL.EXE"); }));
    }
    // A cancelled dialog leaves the field as it was; nothing reaches the table before "Save".
    GuiDriver::answerNextFileDialog({});
    ASSERT_TRUE(GuiDriver::click(*w->CompilerFind));
    // After a cancel the text stays the same and cannot show that the dialog is over; the focus
    // coming back to the field does.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->Compiler->hasInputFocus(); }));
    EXPECT_EQ(w->Compiler->editBuffer(), dir.file("TOOL.EXE"));
    // The table still holds the compiler written at the start of the test, although the field was
    // filled from a picker in the meantime.
    EXPECT_NE(Stored().find("COMPILER=  /opt/xpp/bin/xpp;"), std::string::npos);
}

TEST_F(SettingTest, WithoutTheOpenerTheWindowsOwnCloseBoxClosesTheArea) {
    // Built directly, without the opener. In that case the window closes the SETTINGS area itself,
    // whereas a window from the opener leaves it open.
    auto w = std::make_shared<Setting>(main->main);
    w->create();
    xpp::test::Closing closing{w};
    GuiDriver::settle();
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Setting>(w)));
    EXPECT_EQ(xpp::select("SETTINGS"), 0);
    EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(main->main));
}

TEST_F(SettingTest, TheObjectDirectoryButtonFillsItsFieldFromTheDirectoryPicker) {
    auto w = Open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(GuiDriver::click(*w->OBJDirFind));
    std::shared_ptr<xpp::XbpDialog> picker;
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (picker = GuiDriver::dialogTitled("Select Directory")) != nullptr; }));
    xpp::test::Closing closing{picker};
    const auto dirs = xpp::test::findControl<DirSelector>(picker->drawingArea());
    const auto select = xpp::test::controlNamed<xpp::XbpPushButton>(picker->drawingArea(), "Select");
    ASSERT_TRUE(dirs && select);
    const auto drive = dirs->dirTree->rootItem()->childList().front();
    ASSERT_TRUE(GuiDriver::clickItem(*dirs->dirTree, *drive));
    // curDir holds a string only once an entry is selected, and Select is pressed after that.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return dirs->curDir().isString(); }));
    ASSERT_TRUE(GuiDriver::click(*select));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->sleObjDir->editBuffer() == "/"; }));
    EXPECT_TRUE(w->sleObjDir->hasInputFocus());
    EXPECT_EQ(Stored().find("OBJ_DIR=/;"), std::string::npos) << "nothing is written before Save";
}

TEST_F(SettingTest, SaveWritesTheFieldsKeepsTheIdDrawnMeanwhileAndLeavesTheAreaOpen) {
    auto w = Open();
    ASSERT_TRUE(w);
    xpp::test::typeInto(*w->Programmer, "Kim");
    xpp::test::typeInto(*w->Other2, "/usr/bin/other");
    // The ID is drawn from the same record the window is showing, after the window has read it. A
    // Save that wrote the whole record back from its earlier state would blank LASTID again, and
    // the next draw would repeat 1.
    EXPECT_EQ(NewID(), "         1");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Setting>(w)));
    EXPECT_FALSE(main->main->SettingsOpener().IsOpen());
    EXPECT_EQ(xpp::setAppFocus(), std::static_pointer_cast<xpp::XbpWindow>(main->main));
    // The opener's window must leave the area open, since NewID needs SETTINGS afterwards.
    EXPECT_NE(xpp::select("SETTINGS"), 0);
    const std::string stored = Stored();
    EXPECT_NE(stored.find("LASTID=         1;"), std::string::npos) << stored;
    EXPECT_NE(stored.find("PROGRAMMER=Kim;"), std::string::npos) << stored;
    EXPECT_NE(stored.find("OTHER2=/usr/bin/other;"), std::string::npos) << stored;
    EXPECT_EQ(Boxes(), "");
}

TEST_F(SettingTest, TheCloseBoxWritesNothingAndASaveOnALockedRecordSaysSoAndCloses) {
    auto w = Open();
    ASSERT_TRUE(w);
    // Taken after the opening, because on this empty table the opener has just appended the blank
    // record.
    const std::string before = Stored();
    xpp::test::typeInto(*w->Programmer, "Kim");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Setting>(w)));
    EXPECT_FALSE(main->main->SettingsOpener().IsOpen());
    EXPECT_EQ(Stored(), before);
    EXPECT_NE(xpp::select("SETTINGS"), 0);

    // The table is open here and in the child, but record 1 is locked by the child. The window can
    // still be opened and filled; it is the write that fails.
    zytest::ChildHolding holder("catalogue_hold", dir.path().string(), HoldEnv("SETTINGS.dbf", "record", 1));
    ASSERT_TRUE(holder.held());
    w = Open();
    ASSERT_TRUE(w);
    xpp::test::typeInto(*w->Programmer, "Kim");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    // Save closes the window even though it was refused, and the opener must notice that as well,
    // so that a later call can open a new one.
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Setting>(w)));
    EXPECT_EQ(Boxes(), "[Record is currently locked! Not updated.]");
    EXPECT_FALSE(main->main->SettingsOpener().IsOpen());
    EXPECT_EQ(holder.release(), 0);
    EXPECT_EQ(Stored(), before);
}

TEST_F(SettingTest, ARecordEmptiedOrCutWhileTheProgramRunsIsToldAndNeverWrittenOver) {
    auto w = Open();
    ASSERT_TRUE(w);
    const std::string file = CatalogueDataFile("SETTINGS");
    // Read after the opening has appended the record, so these bytes are the header followed by
    // one full record. Both kinds of damage below are made from them.
    const std::string whole = zytest::readBytes(file);
    const std::size_t header =
        std::size_t(std::uint8_t(whole[8])) | (std::size_t(std::uint8_t(whole[9])) << 8);
    const std::size_t record =
        std::size_t(std::uint8_t(whole[10])) | (std::size_t(std::uint8_t(whole[11])) << 8);
    // Another program empties the table while the window is open: Save tells the damage as the start does,
    // writes nothing and keeps what was typed.
    std::filesystem::resize_file(file, header);
    const std::string emptied = zytest::readBytes(file);
    xpp::test::typeInto(*w->Programmer, "Kim");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::click(*w->SaveButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(Boxes(), "[Nothing was written. " + file +
                           " is damaged: the file holds 0 records where its header counts 1\nRestore " +
                           file +
                           " from a backup, or move it away with its index and memo files: the program then "
                           "starts with an empty table.]");
    // Here the window stays, unlike after a locked record: the typed text is kept while the user
    // restores the file.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(xpp::rtrim(w->Programmer->editBuffer()), "Kim");
    EXPECT_EQ(zytest::readBytes(file), emptied);
    // Closing must not write either, so the bytes are compared once more after the window is gone.
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Setting>(w)));
    EXPECT_EQ(zytest::readBytes(file), emptied);

    // Cut inside its record: opening the window appends no record over the half one.
    zytest::writeBytes(file, whole.substr(0, header + record / 2));
    GuiDriver::clearMessageBoxes();
    w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(zytest::readBytes(file), whole.substr(0, header + record / 2));
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<Setting>(w)));
    EXPECT_EQ(zytest::readBytes(file), whole.substr(0, header + record / 2));
}

}  // namespace
}  // namespace zy::cattest
