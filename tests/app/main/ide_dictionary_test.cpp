// The data dictionary opened as the first and only window of a fresh program in IDE mode (no table editor
// ever ran in the process): its buttons run their commands. The program is started as main starts it, in a
// child process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main/startup.h"
#include "app/project/workspace/ide_mode.h"
#include "app/shell/main_procedure.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/value/text.h"
#include "support/child_process.h"
#include "support/gui_kit.h"
#include "support/list_items.h"
#include "support/temp_dir.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"

using xpp::test::Blanks;
using xpp::test::GuiDriver;
using xpp::test::listItems;

namespace {

namespace fs = std::filesystem;

xpp::Value Text(const std::string& s) {
    return xpp::Value(s);
}

// In the child's folder: tables/ALPHA.DBF (with ALPHA.CDX, tag FIRST) and tables/BETA.DBF, and in home/ the
// dictionary "S" over tables/ that lists ALPHA.DBF with its field and its index definition.
void MakeDictionaryAndTables(const std::string& home, const std::string& tables) {
    for (const char* name : {"ALPHA.DBF", "BETA.DBF"})
        xpp::dbCreate(
            tables + name,
            xpp::Value::array({xpp::Value::array({Text("NAME"), Text("C"), xpp::Value(10), xpp::Value(0)})}),
            "DBFCDX");
    xpp::dbUseArea(true, "DBFCDX", tables + "ALPHA.DBF", "ALPHA", false, false);
    xpp::ordCreate(tables + "ALPHA.CDX", "FIRST", "NAME");
    xpp::dbCloseArea();
    zytest::CreateDictionaryTables(home);
    zytest::AddDictRows(home, "Dictionary",
                        {{Text("S"), Text("Tables"), Text(tables), Text("DBFCDX"), xpp::Value(1)}});
    zytest::AddDictRows(home, "Files", {{Text("S"), Text("ALPHA.DBF")}});
    zytest::AddDictRows(
        home, "Structure",
        {{Text("S"), Text("ALPHA.DBF"), Text("NAME"), Text("C"), xpp::Value(10), xpp::Value(0)}});
    zytest::AddDictRows(home, "Indexes",
                        {{Text("S"), Text("ALPHA.DBF"), Text("ALPHA.CDX"), Text("FIRST"), Text("NAME"), false,
                          false, Text("")}});
}

std::shared_ptr<xpp::XbpDialog> WaitDialog(const std::string& title) {
    std::shared_ptr<xpp::XbpDialog> d;
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(title)) != nullptr; }))
        << title;
    return d;
}

// Clicks the button named `name` of `d`.
bool Press(const xpp::XbpDialog& d, const std::string& name) {
    auto b = xpp::test::controlNamed<xpp::XbpPushButton>(d.drawingArea(), name);
    EXPECT_TRUE(b) << name;
    return b && GuiDriver::click(*b);
}

// Clicks `button` of `d` and waits for the window titled `title`; then closes that window with `close`.
// False (the failure reported) when no such window opened.
bool OpensAndCloses(const xpp::XbpDialog& d, const std::string& button, const std::string& title,
                    const std::string& close) {
    if (!Press(d, button)) return false;
    const auto opened = WaitDialog(title);
    EXPECT_TRUE(opened) << button << " opened no window";
    if (!opened) return false;
    return Press(*opened, close) && xpp::test::waitGone(*opened);
}

}  // namespace

// Runs in a folder of its own (the catalogue folder); ZYUTILITY_HOME is its "home" folder.
ZY_CHILD_CHECK(ide_dictionary_alone) {
    zy::StartUp();
    const std::string here = fs::current_path().string() + "/";
    fs::create_directories(here + "work");
    fs::create_directories(here + "tables");
    fs::create_directories(here + "home");
    MakeDictionaryAndTables(here + "home/", here + "tables/");

    const auto main = zy::MainStart(here + "work/", "DEMO.XPJ");
    zy::StartIdeMode(*main);
    GuiDriver::settle();
    ASSERT_TRUE(GuiDriver::pickMenu(*main, "~Data/Data ~Dictionary"));
    const auto dictionaries = WaitDialog("Data Dictionaries");
    ASSERT_TRUE(dictionaries);
    ASSERT_TRUE(Press(*dictionaries, "Edit"));
    const auto header = WaitDialog("Dictionaries Info");
    ASSERT_TRUE(header);
    ASSERT_TRUE(Press(*header, "Edit Files"));
    const auto files = WaitDialog("File Details");
    ASSERT_TRUE(files);

    ASSERT_TRUE(OpensAndCloses(*files, "File Insert", "Add New File", "Cancel"));
    ASSERT_TRUE(OpensAndCloses(*files, "Index Insert", "Create Index", "Cancel"));
    ASSERT_TRUE(OpensAndCloses(*files, "Index Edit", "Create Index", "Cancel"));

    // Scan: one file of the dictionary's folder, picked in the file dialog, joins the file list.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextFileDialog({here + "tables/BETA.DBF"});
    ASSERT_TRUE(Press(*files, "Scan"));
    const auto fileList = xpp::test::controlNamed<xpp::XbpListBox>(files->drawingArea(), "Files");
    ASSERT_TRUE(fileList);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return listItems(*fileList, Blanks::Trimmed).size() == 2; }));
    EXPECT_EQ(listItems(*fileList, Blanks::Trimmed), (std::vector<std::string>{"ALPHA.DBF", "BETA.DBF"}));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Scan file for information?");
    EXPECT_EQ(GuiDriver::fileDialogs().size(), 1u);

    for (const auto& d : {files, header, dictionaries}) {
        ASSERT_TRUE(Press(*d, "Close"));
        ASSERT_TRUE(xpp::test::waitGone(*d));
    }
}

TEST(IdeDictionary, TheFilesWindowsButtonsWorkWhenTheDictionaryIsTheFirstWindowOpened) {
    zytest::TempDir dir;
    const int failures = zytest::runChild("ide_dictionary_alone", dir.path().string(),
                                          {"ZYUTILITY_HOME=" + dir.path().string() + "/home",
                                           "ZYUTILITY_REGISTRY=" + dir.file("registry.keys")});
    EXPECT_EQ(failures, 0) << zytest::readBytes(dir.file("child.err"));
}

// A data folder without the dictionary's tables (the program was not started through scripts/run.sh, which
// lays them): Data > Data Dictionary names the missing tables and the set-up to run, and opens no window.
ZY_CHILD_CHECK(ide_dictionary_without_tables) {
    zy::StartUp();
    const std::string here = fs::current_path().string() + "/";
    fs::create_directories(here + "work");
    fs::create_directories(here + "home");
    zytest::CreateDictionaryTables(here + "home/", {"Dictionary", "Files"});

    const auto main = zy::MainStart(here + "work/", "DEMO.XPJ");
    zy::StartIdeMode(*main);
    GuiDriver::settle();
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(*main, "~Data/Data ~Dictionary"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    const std::string home = here + "home/";
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text,
              "The data dictionary's tables Structure.dbf, Indexes.dbf are missing from " + home +
                  ": run zy_dictionary_setup " + home + " to lay them (scripts/run.sh does)");
    GuiDriver::settle();
    EXPECT_FALSE(GuiDriver::dialogTitled("Data Dictionaries"));
    EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u);
}

TEST(IdeDictionary, WithoutItsTablesTheDictionaryNamesThemAndTheSetUpToRun) {
    zytest::TempDir dir;
    const int failures = zytest::runChild("ide_dictionary_without_tables", dir.path().string(),
                                          {"ZYUTILITY_HOME=" + dir.path().string() + "/home",
                                           "ZYUTILITY_REGISTRY=" + dir.file("registry.keys")});
    EXPECT_EQ(failures, 0) << zytest::readBytes(dir.file("child.err"));
}
