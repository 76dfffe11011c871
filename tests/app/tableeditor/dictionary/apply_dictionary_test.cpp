// The dictionary main window's "Apply", driven as a user: the two questions, the folder picker, the
// "Applying dictionary" window with its two bars and path line, Close enabled at the end; and what lands in
// the chosen folder.
#include "tests/app/tableeditor/dictionary/apply_dictionary_fixture.h"

using xpp::Value;
using xpp::test::GuiDriver;
using zytest::ApplyDictionaryTest;

TEST_F(ApplyDictionaryTest, ApplyAsksPicksShowsBothBarsAndThePathAndWaitsForClose) {
    zytest::TempDir target;
    const std::string people = copyPeople(target);
    const auto before = zytest::readRecords(people, "FOXCDX");
    makeDictionary(target.path().string());
    startEditor();
    const auto dlg = applyUntilDone(2, target.path().string());
    ASSERT_TRUE(dlg);
    const auto close = named<xpp::XbpPushButton>(*dlg, "Close");
    const auto tables = named<zy::ProgressBar>(*dlg, "Tables");
    const auto records = named<zy::ProgressBar>(*dlg, "Records");
    const auto path = named<xpp::XbpStatic>(*dlg, "Path");
    ASSERT_TRUE(tables && records && path);
    EXPECT_TRUE(tables->isVisible());
    EXPECT_TRUE(records->isVisible());
    EXPECT_EQ(tables->counter(), 3);      // one step per table from 1
    EXPECT_EQ(records->counter(), 3001);  // one per key of PEOPLE's last order, from 1
    // Files in index order: NEWT.DBF before PEOPLE.DBF.
    EXPECT_EQ(path->caption.str(), target.path().string() + "/PEOPLE.DBF");
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Apply dictionary structure?");
    EXPECT_EQ(boxes[1].text, "Apply changes to " + target.path().string() + ", Are you sure?");

    ASSERT_TRUE(GuiDriver::click(*close));
    ASSERT_TRUE(xpp::test::waitGone(*dlg));
    closeMain();
    EXPECT_EQ(errors, 0);

    // The table kept its records by field name with the new field; the missing one was made with its order.
    const auto after = zytest::readRecords(people, "FOXCDX");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].deleted, before[i].deleted);
        EXPECT_EQ(after[i].values.at("NOTES"), before[i].values.at("NOTES"));
        EXPECT_EQ(after[i].values.at("EXTRA"), "");
    }
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", people, "CHECK", true, true));
    EXPECT_EQ(xpp::ordCount(), 2);
    xpp::dbCloseArea();
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", target.file("NEWT.DBF"), "NEWT", true, true));
    EXPECT_EQ(xpp::lastRec(), 0u);
    EXPECT_EQ(xpp::ordKey(1), "CODE");
    xpp::dbCloseArea();
    EXPECT_EQ(zytest::tildeNames(target), std::vector<std::string>{});
}

TEST_F(ApplyDictionaryTest, DictionaryWithoutFilesSaysSoAndClosesItsWindowAtOnce) {
    zytest::TempDir target;
    makeDictionary(target.path().string());
    startEditor();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(pressApply(1));
    pick(target.path().string());
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 3; }));
    EXPECT_EQ(GuiDriver::messageBoxes()[2].text, "No files for this dictioanry");
    ASSERT_TRUE(inEditor([] {}));  // the run has ended: the editor takes work again
    EXPECT_FALSE(GuiDriver::dialogTitled("Applying dictionary"));
    closeMain();
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
}

TEST_F(ApplyDictionaryTest, NoToEitherQuestionChangesNothing) {
    zytest::TempDir target;
    const std::string people = copyPeople(target);
    const auto files = zytest::filesOf(target);
    makeDictionary(target.path().string());
    startEditor();
    GuiDriver::answerNextMessageBox("No");
    ASSERT_TRUE(pressApply(2));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(GuiDriver::dialogTitled("Select Directory"));

    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("No");
    auto apply = named<xpp::XbpPushButton>(*main, "Apply");
    ASSERT_TRUE(apply && GuiDriver::click(*apply));
    pick(target.path().string());
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 3; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(GuiDriver::dialogTitled("Applying dictionary"));
    closeMain();
    EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(target)), std::vector<std::string>{});
}

TEST_F(ApplyDictionaryTest, RebuiltTableKeepsItsOwnRecordsWhenTheDictionaryNamesAnotherFolder) {
    // The dictionary's own folder holds a PEOPLE.DBF of two records; the chosen folder its own of 3000.
    zytest::TempDir own, target;
    zytest::makeTable(own.file("PEOPLE.DBF"), {{"NAME", "C", 20, 0}}, {{Value("Other")}, {Value("Data")}});
    const std::string people = copyPeople(target);
    const auto before = zytest::readRecords(people, "FOXCDX");
    makeDictionary(own.path().string());
    const auto ownFiles = zytest::filesOf(own);
    startEditor();
    const auto dlg = applyUntilDone(2, target.path().string());
    ASSERT_TRUE(dlg);
    const auto close = named<xpp::XbpPushButton>(*dlg, "Close");
    ASSERT_TRUE(GuiDriver::click(*close));
    ASSERT_TRUE(xpp::test::waitGone(*dlg));
    closeMain();
    const auto after = zytest::readRecords(people, "FOXCDX");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].values.at("NAME"), before[i].values.at("NAME"));
        EXPECT_EQ(after[i].deleted, before[i].deleted);
    }
    EXPECT_EQ(zytest::changedFiles(ownFiles, zytest::filesOf(own)), std::vector<std::string>{});
}

TEST_F(ApplyDictionaryTest, TableThatCannotBeReplacedStopsTheRunAndClosesTheWindow) {
    zytest::TempDir target;
    const std::string people = copyPeople(target);
    makeDictionary(target.path().string());
    zytest::ChildFlock held(target.file("PEOPLE.fpt"), false);
    ASSERT_TRUE(held.held());
    const auto files = zytest::filesOf(target);
    startEditor();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(pressApply(2));
    pick(target.path().string());
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 3; })) << boxesSeen();
    EXPECT_EQ(GuiDriver::messageBoxes()[2].text,
              target.file("PEOPLE.") + "FPT file deletion error 32 occured");
    ASSERT_TRUE(inEditor([] {}));  // the run has ended without waiting for Close
    EXPECT_FALSE(GuiDriver::dialogTitled("Applying dictionary"));
    closeMain();
    // NEWT.DBF, first in the files' order, was made and is gone again with the stop; PEOPLE and its files
    // are as they were.
    EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(target)), std::vector<std::string>{});
    EXPECT_EQ(zytest::tildeNames(target), std::vector<std::string>{});
}

// The picker opens in the dictionary's folder: a cancel gives that back, never the program's folder.
TEST_F(ApplyDictionaryTest, CancelInThePickerGoesOnAndTheSecondQuestionNamesTheDictionarysFolder) {
    zytest::TempDir target;
    makeDictionary(target.path().string());
    startEditor();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("No");
    ASSERT_TRUE(pressApply(2));
    const auto picker = waitDialog("Select Directory");
    ASSERT_TRUE(picker);
    const auto cancel = named<xpp::XbpPushButton>(*picker, "Cancel");
    ASSERT_TRUE(cancel && GuiDriver::click(*cancel));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; })) << boxesSeen();
    EXPECT_EQ(GuiDriver::messageBoxes()[1].text,
              "Apply changes to " + target.path().string() + ", Are you sure?");
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(GuiDriver::dialogTitled("Applying dictionary"));
    closeMain();
}
