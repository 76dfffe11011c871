// "Goto Record Number" and "Seek Record" in a running editor, opened by the browse's keys.
#include "tests/app/tableeditor/browse/dialog_fixture.h"

#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"

using xpp::test::GuiDriver;

namespace {

using GotoSeekTest = zytest::EditorDialogTest;

// The spin button starts at 1 here, so three presses up make 4 and one press down makes 3. The
// second Goto runs in the same dialog, which shows that the first one left it open.
TEST_F(GotoSeekTest, GotoMovesToTheTypedRecordAndStaysOpen) {
    start(makeNames("T.DBF", {"A", "B", "C", "D", "E"}));
    auto d = openDialog(xpp::keyAlt('G'), "Goto Record Number");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{245, 146}));
    auto spin = xpp::test::controlNamed<xpp::XbpSpinbutton>(d->drawingArea(), "Number");
    ASSERT_TRUE(spin);
    // The limits are record numbers, from 1 to the five records of the table.
    EXPECT_EQ(spin->numLimits(), (std::pair<std::int64_t, std::int64_t>{1, 5}));
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("goto_dialog.png"));
    ASSERT_TRUE(GuiDriver::focus(*spin));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(GuiDriver::pressKey(*spin, xpp::KEY_UP));
    ASSERT_TRUE(click(*d, "Goto"));
    EXPECT_EQ(recNo(), 4u);
    ASSERT_TRUE(GuiDriver::pressKey(*spin, xpp::KEY_DOWN));
    ASSERT_TRUE(click(*d, "Goto"));
    EXPECT_EQ(recNo(), 3u);
    // With no order the rows follow the record numbers, so record 3 has to stand in the third row.
    // This checks that the browse moved along with the pointer.
    EXPECT_EQ(browse->rowPos(), 3);
    ASSERT_TRUE(GuiDriver::pressKey(*d, 27));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Goto Record Number"); }));
    // Leaving the dialog by a key must not undo the last Goto.
    EXPECT_EQ(recNo(), 3u);
}

// The record number shown when the dialog opens is there to be replaced: it is marked, and the first digit
// typed starts a new number instead of going before the one shown.
TEST_F(GotoSeekTest, TheNumberShownIsMarkedAndTheFirstDigitTypedReplacesIt) {
    // Twelve records leave room for numbers of two digits. If the 5 went before the 1 on show, the
    // field would read 51 and Goto would not get 5.
    start(makeNames("T.DBF", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}));
    auto d = openDialog(xpp::keyAlt('G'), "Goto Record Number");
    ASSERT_TRUE(d);
    auto spin = xpp::test::controlNamed<xpp::XbpSpinbutton>(d->drawingArea(), "Number");
    ASSERT_TRUE(spin);
    // The typing below names no control and so goes wherever the focus is. Without this wait the
    // digit could arrive before the spin button can take it.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return spin->hasInputFocus(); }));
    ASSERT_TRUE(GuiDriver::typeText("5"));
    ASSERT_TRUE(click(*d, "Goto"));
    EXPECT_EQ(recNo(), 5u);
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Goto Record Number"); }));
}

TEST_F(GotoSeekTest, ARecordAUniqueOrderCannotShowIsNamedAndThePointerStays) {
    // A unique order keeps one record for each key: ANN is record 2, BEA record 4 and DAN record
    // 1. Record 3, the second DAN, is in the table but not in the order.
    start(makeNames("T.DBF", {"DAN", "ANN", "DAN", "BEA"}),
          [this] { xpp::ordCreate(data.file("U.NTX"), "U", "NAME", {}, true); });
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_DOWN));  // ANN, BEA, DAN: on BEA
    const std::uint32_t at = recNo();
    // The start is neither the first row nor the record asked for, so a pointer that was reset or
    // moved shows up in the checks below.
    ASSERT_EQ(at, 4u);
    auto d = openDialog(xpp::keyAlt('G'), "Goto Record Number");
    ASSERT_TRUE(d);
    auto spin = xpp::test::controlNamed<xpp::XbpSpinbutton>(d->drawingArea(), "Number");
    ASSERT_TRUE(spin);
    ASSERT_TRUE(inEditor([&] { spin->setData(3); }));  // the second DAN: the order holds record 1 for it
    GuiDriver::clearMessageBoxes();
    // The answer is queued before the click because the message box comes up while the click is
    // being handled and has to be answered then.
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Goto"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().back().text,
              "Record 3 cannot be shown: the controlling order, the scope or the filter leaves it out");
    EXPECT_EQ(recNo(), at);
    std::string shown;
    // The first column shows the record number. Reading it from the current row proves that the
    // screen, and not just the pointer, is still on record 4.
    ASSERT_TRUE(inEditor([&] { shown = browse->rowTexts(browse->rowPos()).at(0); }));
    EXPECT_EQ(shown, "4");
    // A record the order holds is reached as before.
    ASSERT_TRUE(inEditor([&] { spin->setData(1); }));
    ASSERT_TRUE(click(*d, "Goto"));
    EXPECT_EQ(recNo(), 1u);
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Goto Record Number"); }));
}

TEST_F(GotoSeekTest, AFoundKeyBeepsAndStaysAMissReturnsToTheRecordOfThePress) {
    // In NAME order the records run 2 (ANN), 4 (BEA), 3 (CARL), 1 (DAN), so the record number
    // tells which key a seek ended on.
    start(makeNames("T.DBF", {"DAN", "ANN", "CARL", "BEA"}),
          [this] { xpp::ordCreate(data.file("T.NTX"), "T", "NAME"); });
    auto d = openDialog(xpp::keyAlt('S'), "Seek Record");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{419, 143}));
    auto text = xpp::test::controlNamed<xpp::XbpSle>(d->drawingArea(), "Seek");
    ASSERT_TRUE(text);
    // The beginning of a key is enough: "CA" finds CARL, record 3.
    ASSERT_TRUE(GuiDriver::typeText(*text, "CA"));
    ASSERT_TRUE(click(*d, "Seek"));
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("seek_dialog.png"));
    EXPECT_EQ(recNo(), 3u);
    // The hit sounds one tone. The count is checked again after the miss, where it must still be
    // 1, so a miss is silent.
    ASSERT_EQ(xpp::toneRecord().size(), 1u);
    EXPECT_EQ(xpp::toneRecord()[0].frequency, 100);
    EXPECT_EQ(xpp::toneRecord()[0].duration, 3);
    ASSERT_TRUE(GuiDriver::typeText(*text, "X"));  // "CAX": no such key
    ASSERT_TRUE(click(*d, "Seek"));
    // CAX would sort between CARL and DAN. The pointer must not be left on DAN (record 1) or past
    // the end, but go back to where it was when Seek was pressed.
    EXPECT_EQ(recNo(), 3u);
    EXPECT_EQ(xpp::toneRecord().size(), 1u);
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Seek Record"); }));
}

using SeekWithProgramHandlerTest = zytest::EditorWithProgramHandlerTest;

TEST_F(SeekWithProgramHandlerTest,
       WithoutAControllingOrderOrATextKeySeekSaysSoTheDialogStaysAndBothEditorsRunOn) {
    // No order is created here, so the first Seek has nothing to look in. The second editor is
    // there to show that the error in one does not stop the other.
    start(makeNames("T.DBF", {"DAN", "ANN", "CARL"}));
    startSecond();
    ASSERT_TRUE(GuiDriver::focus(*browse));
    // Record 2 is neither the top nor CARL, so a pointer that stays can be told from one that was
    // reset or that found the text.
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_DOWN));
    auto d = openDialog(xpp::keyAlt('S'), "Seek Record");
    ASSERT_TRUE(d);
    auto text = xpp::test::controlNamed<xpp::XbpSle>(d->drawingArea(), "Seek");
    ASSERT_TRUE(text);
    // The text is typed just once. The three seeks below use it in turn without an order, with a
    // numeric key and with a text key.
    ASSERT_TRUE(GuiDriver::typeText(*text, "CARL"));
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Seek"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().front().text, "No order open: Seek needs a controlling order");
    EXPECT_EQ(GuiDriver::messageBoxes().front().title, "Error!");
    EXPECT_EQ(recNo(), 2u);
    EXPECT_TRUE(xpp::toneRecord().empty());
    EXPECT_TRUE(GuiDriver::dialogTitled("Seek Record"));
    expectEverythingRuns();

    // A key of another type cannot take the text: said the same way.
    GuiDriver::clearMessageBoxes();
    // The boxes were cleared first, so the front one read below belongs to this Seek and not to
    // the one before.
    GuiDriver::answerNextMessageBox("OK");
    // This key is the length of the name, a number such as 4 for CARL, and the typed text cannot
    // be compared with it. The new order becomes the controlling one, as the message naming L
    // shows.
    ASSERT_TRUE(inEditor([this] { xpp::ordCreate(data.file("L.NTX"), "L", "LEN(TRIM(NAME))"); }));
    ASSERT_TRUE(click(*d, "Seek"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().front().text, "Seek looks up text: the key of order L is not text");
    EXPECT_TRUE(GuiDriver::dialogTitled("Seek Record"));
    expectEverythingRuns();

    // With a text order chosen the same dialog seeks.
    ASSERT_TRUE(inEditor([this] { xpp::ordCreate(data.file("T.NTX"), "T", "NAME"); }));
    ASSERT_TRUE(click(*d, "Seek"));
    // CARL is record 3, so the two refusals before have left both the text and the dialog usable.
    EXPECT_EQ(recNo(), 3u);
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Seek Record"); }));
    expectEverythingRuns();
}

}  // namespace
