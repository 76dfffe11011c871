// A value typed into a cell of a table browse and, at once, a key of the editor that opens a dialog (Alt+G,
// Alt+S, Alt+U, ...), typed through the X server as a user does: the value is stored in the record its row
// showed before the dialog acts, and the dialog works as usual. The table file is read back byte by byte
// after every round.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/desktop/typing_table.h"

namespace {

constexpr std::uint32_t kAlt = 0xffe9, kEsc = 0xff1b, kReturn = 0xff0d;

using namespace zytest::typing;

const Typed kTyped[] = {
    {kAmt, "1.11", "        1.11"}, {kCode, "123", "  123"}, {kName, "Quick", "Quick     "},
    {kDat, "12252021", "20211225"}, {kOk, "t", "T"},         {kAmt, "98.7", "       98.70"},
};

class DesktopCommandKeysTest : public TypingTableTest {
  protected:
    void SetUp() override {
        TypingTableTest::SetUp();
        GuiDriver::clearDialogActions();
        GuiDriver::clearMessageBoxes();
        openTable([](int i) { return "Name" + std::string(i < 10 ? "0" : "") + std::to_string(i); },
                  [](const std::string& file) {
                      // Every third record deleted, for the bulk recall.
                      xpp::dbUseArea(true, "DBFNTX", file, "MARK", false, false);
                      for (std::uint32_t r = 3; r <= 12; r += 3) {
                          xpp::dbGoto(r);
                          xpp::dbDelete();
                      }
                      xpp::dbCloseArea();
                  });
    }

    // Ends edit mode with Esc, as typed, and waits until it has.
    void endEdit() {
        if (!zy::XbpGetColumn::activeColumn()) return;
        desk().typeInTurnAsUser({kEsc});
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !zy::XbpGetColumn::activeColumn(); }, 5000));
    }
    // Types `typed` into the cell on `row` and at once the chord; the action queued for the dialog titled
    // `title` acts there. Waits until the dialog has come and gone.
    void typeThenCommand(int row, const Typed& t, const std::vector<std::uint32_t>& chord,
                         const std::string& title, std::function<void(xpp::XbpDialog&)> action) {
        ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
        const int before = GuiDriver::dialogActionsRun();
        GuiDriver::actOnNextDialog(title, std::move(action));
        desk().typeInTurnAsUser(keysOf(t.keys));
        desk().typeAsUser(chord);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::dialogActionsRun() > before; }, 10000))
            << title << " showed and its action ran";
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled(title); }, 10000))
            << title << " was closed";
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return mainHasKeyboard(); }, 5000))
            << "the editor has the keyboard again";
        GuiDriver::settle();
    }
};

// Presses the dialog's button named `name` as a user clicks it.
void press(xpp::XbpDialog& d, const std::string& name) {
    auto button = xpp::test::controlNamed<xpp::XbpPushButton>(d.drawingArea(), name);
    ASSERT_TRUE(button) << name;
    ASSERT_TRUE(GuiDriver::click(*button)) << name;
}

// Alt+G right after a value: the value lands in the row typed into, then Goto moves to the record asked for.
TEST_F(DesktopCommandKeysTest, AValueTypedAndAltGAtOnceIsStoredBeforeTheGotoMoves) {
    int round = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (const Typed& t : kTyped) {
            ++round;
            SCOPED_TRACE("Alt+G after \"" + t.keys + "\", round " + std::to_string(round));
            const int row = 1 + round % 5;
            const std::uint32_t target = std::uint32_t(1 + (round * 5) % 12);
            ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            const std::uint32_t recno = recordOnRow(row);
            ASSERT_NO_FATAL_FAILURE(
                typeThenCommand(row, t, {kAlt, 'g'}, "Goto Record Number", [target](xpp::XbpDialog& d) {
                    auto spin = xpp::test::controlNamed<xpp::XbpSpinbutton>(d.drawingArea(), "Number");
                    ASSERT_TRUE(spin);
                    spin->setData(std::int64_t(target));
                    press(d, "Goto");
                    press(d, "Close");
                }));
            expect(recno, t.field, t.stored);
            ASSERT_NO_FATAL_FAILURE(expectFile());
            EXPECT_EQ(xpp::recNo(), target);
            EXPECT_EQ(recordOnRow(b->rowPos()), target);
            ASSERT_NO_FATAL_FAILURE(endEdit());
            desk().typeAsUser({0xffe3, 0xff55});  // Ctrl+PgUp
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return recordOnRow(1) == 1 && b->rowPos() == 1; }, 5000));
        }
}

// Alt+S right after a value: the value lands in the row typed into, then the seek finds its record.
TEST_F(DesktopCommandKeysTest, AValueTypedAndAltSAtOnceIsStoredBeforeTheSeekMoves) {
    xpp::ordCreate(data.file("NAMES.NTX"), "NAMES", "NAME", {}, false);
    b->goTop();
    b->refreshAll().forceStable();
    int round = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (const Typed& t : kTyped) {
            if (t.field.column == kName.column) continue;  // the order's key: the record would move
            ++round;
            SCOPED_TRACE("Alt+S after \"" + t.keys + "\", round " + std::to_string(round));
            const int row = 1 + round % 5;
            const int target = 1 + (round * 5) % 12;
            const std::string name = "Name" + std::string(target < 10 ? "0" : "") + std::to_string(target);
            ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            const std::uint32_t recno = recordOnRow(row);
            ASSERT_NO_FATAL_FAILURE(
                typeThenCommand(row, t, {kAlt, 's'}, "Seek Record", [name](xpp::XbpDialog& d) {
                    auto text = xpp::test::controlNamed<xpp::XbpSle>(d.drawingArea(), "Seek");
                    ASSERT_TRUE(text);
                    ASSERT_NO_FATAL_FAILURE(xpp::test::typeInto(*text, name));
                    press(d, "SeekButton");
                    press(d, "Close");
                }));
            expect(recno, t.field, t.stored);
            ASSERT_NO_FATAL_FAILURE(expectFile());
            EXPECT_EQ(xpp::recNo(), std::uint32_t(target));
            EXPECT_EQ(recordOnRow(b->rowPos()), std::uint32_t(target));
            ASSERT_NO_FATAL_FAILURE(endEdit());
        }
}

// Alt+U and Alt+D right after a value: the value is stored first, and the bulk pass marks every record.
TEST_F(DesktopCommandKeysTest, AValueTypedAndAltUOrAltDAtOnceIsStoredAndThePassMarksEveryRecord) {
    int round = 0;
    for (const Typed& t : kTyped) {
        for (const bool recall : {true, false}) {
            ++round;
            SCOPED_TRACE(std::string(recall ? "Alt+U" : "Alt+D") + " after \"" + t.keys + "\"");
            const int row = 1 + round % 5;
            ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            const std::uint32_t recno = recordOnRow(row);
            GuiDriver::clearMessageBoxes();
            ASSERT_NO_FATAL_FAILURE(typeThenCommand(row, t, {kAlt, std::uint32_t(recall ? 'u' : 'd')},
                                                    recall ? "Bulk Recall Records" : "Bulk Delete Records",
                                                    [recall](xpp::XbpDialog& d) {
                                                        GuiDriver::answerNextMessageBox("Yes");
                                                        GuiDriver::answerNextMessageBox("OK");
                                                        press(d, recall ? "Recall" : "Delete");
                                                        press(d, "Close");
                                                    }));
            expect(recno, t.field, t.stored);
            for (std::uint32_t r = 1; r <= 12; ++r) expect(r, kFlag, recall ? " " : "*");
            ASSERT_NO_FATAL_FAILURE(expectFile());
            ASSERT_EQ(GuiDriver::messageBoxes().size(), 2u);
            EXPECT_EQ(GuiDriver::messageBoxes().back().title + ": " + GuiDriver::messageBoxes().back().text,
                      recall ? "Bulk Recall: Finished" : "Bulk Delete: Finished");
            ASSERT_NO_FATAL_FAILURE(endEdit());
        }
    }
}

// Alt+M right after a number: the sum of the column (from the current record on) counts the number typed.
TEST_F(DesktopCommandKeysTest, ANumberTypedAndAltMAtOnceIsCountedInTheSum) {
    int round = 0;
    for (const Typed& typed : {kTyped[0], kTyped[1], kTyped[5]}) {
        for (int pass = 0; pass < 3; ++pass) {
            ++round;
            SCOPED_TRACE("Alt+M after \"" + typed.keys + "\", round " + std::to_string(round));
            const int row = 1 + round % 6;
            ASSERT_NO_FATAL_FAILURE(clickCell(row, typed.field.column));
            const std::uint32_t recno = recordOnRow(row);
            expect(recno, typed.field, typed.stored);
            // The dialog's While (always given) sums from the current record to the end.
            double sum = 0;
            for (std::uint32_t r = recno; r <= 12; ++r)
                sum += xpp::cNumber(
                    expected.substr(header + (r - 1) * length + typed.field.offset, typed.field.length));
            std::string shown;
            ASSERT_NO_FATAL_FAILURE(
                typeThenCommand(row, typed, {kAlt, 'm'}, "Math Functions", [&shown](xpp::XbpDialog& d) {
                    auto result = xpp::test::controlNamed<xpp::XbpStatic>(d.drawingArea(), "SumResult");
                    auto sumBox = xpp::test::controlNamed<xpp::XbpCheckBox>(d.drawingArea(), "Sum");
                    ASSERT_TRUE(result && sumBox);
                    ASSERT_TRUE(GuiDriver::click(*sumBox));
                    GuiDriver::answerNextMessageBox("Yes");
                    press(d, "Calculate");
                    EXPECT_TRUE(GuiDriver::pumpUntil(
                        [&] { return result->caption.isString() && !result->caption.str().empty(); }));
                    shown = result->caption.strOrEmpty();
                    press(d, "Close");
                }));
            ASSERT_NO_FATAL_FAILURE(expectFile());
            EXPECT_NEAR(xpp::cNumber(shown.empty() ? "0" : shown), sum, 0.001) << shown;
            ASSERT_NO_FATAL_FAILURE(endEdit());
        }
    }
}

}  // namespace
