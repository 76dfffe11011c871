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
#include "platform/value/date.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/app/tableeditor/browse/browse_fixture.h"
#include "tests/desktop/framed_window.h"

namespace {

constexpr std::uint32_t kAlt = 0xffe9, kEsc = 0xff1b, kReturn = 0xff0d;

// A field of the table: its browse column (1 is the record number) and its bytes in a record.
struct Field {
    int column;
    std::size_t offset, length;
};
// NAME C 10, AMT N 12 2, CODE N 5, DAT D, OK L; the deletion flag.
constexpr Field kName{2, 1, 10}, kAmt{3, 11, 12}, kCode{4, 23, 5}, kDat{5, 28, 8}, kOk{6, 36, 1},
    kFlag{0, 0, 1};

// Something typed into a cell and the bytes it leaves in the field.
struct Typed {
    Field field;
    std::string keys, stored;
};

const Typed kTyped[] = {
    {kAmt, "1.11", "        1.11"}, {kCode, "123", "  123"}, {kName, "Quick", "Quick     "},
    {kDat, "12252021", "20211225"}, {kOk, "t", "T"},         {kAmt, "98.7", "       98.70"},
};

class DesktopCommandKeysTest : public TableBrowseTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        TableBrowseTest::SetUp();
        GuiDriver::clearDialogActions();
        GuiDriver::clearMessageBoxes();
        file = data.file("PEOPLE.DBF");
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= 12; ++i)
            recs.push_back({Value("Name" + std::string(i < 10 ? "0" : "") + std::to_string(i)), Value(42.5),
                            Value(42), xpp::ctod("01/02/2020"), Value(false)});
        zytest::makeTable(file,
                          {{"NAME", "C", 10, 0},
                           {"AMT", "N", 12, 2},
                           {"CODE", "N", 5, 0},
                           {"DAT", "D", 8, 0},
                           {"OK", "L", 1, 0}},
                          recs);
        // Every third record deleted, for the bulk recall.
        xpp::dbUseArea(true, "DBFNTX", file, "MARK", false, false);
        for (std::uint32_t r = 3; r <= 12; r += 3) {
            xpp::dbGoto(r);
            xpp::dbDelete();
        }
        xpp::dbCloseArea();
        expected = zytest::readBytes(file);
        header = std::size_t(std::uint8_t(expected[8])) | std::size_t(std::uint8_t(expected[9])) << 8;
        length = std::size_t(std::uint8_t(expected[10])) | std::size_t(std::uint8_t(expected[11])) << 8;
        w = open(file);
        ASSERT_TRUE(w);
        b = browseOf(*w);
        ASSERT_TRUE(b);
        zytest::framedWindow(*main);
        ASSERT_TRUE(GuiDriver::focus(*b));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mainHasKeyboard(); }))
            << "the main window has the keyboard";
    }

    // Clicks the cell through the X server and waits until the cursor stands there.
    void clickCell(int row, int col) {
        if (b->rowPos() == row && b->colPos() == col) return;
        const QPoint at = cellOnScreen(row, col);
        desk().clickAsUser(at.x(), at.y());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->rowPos() == row && b->colPos() == col; }, 5000));
    }
    QPoint cellOnScreen(int row, int col) const {
        auto c = b->getColumn(col);
        const int rh = b->rowHeight();
        return xpp::guiCall([&] {
            QWidget* cells = c->dataArea()->widget();
            return cells->mapToGlobal(QPoint(cells->width() / 2, (row - 1) * rh + rh / 2));
        });
    }
    bool mainHasKeyboard() const {
        return xpp::guiCall([&] { return QGuiApplication::focusWindow() == main->widget()->windowHandle(); });
    }
    static zytest::DesktopSession& desk() { return zytest::DesktopSession::start(); }
    static std::vector<std::uint32_t> keysOf(const std::string& text) { return {text.begin(), text.end()}; }
    std::uint32_t recordOnRow(int row) const { return std::uint32_t(std::stoul(b->rowTexts(row).at(0))); }
    void expect(std::uint32_t recno, const Field& f, const std::string& bytes) {
        expected.replace(header + (recno - 1) * length + f.offset, f.length, bytes);
    }
    // Handles what the typing caused until the file holds what is expected (bounded), then compares it
    // record by record.
    void expectFile() {
        GuiDriver::pumpUntil([&] { return zytest::readBytes(file) == expected; }, 3000);
        GuiDriver::settle();
        const std::string now = zytest::readBytes(file);
        ASSERT_EQ(now.size(), expected.size());
        for (std::size_t at = header; at + length <= now.size(); at += length)
            ASSERT_EQ(now.substr(at, length), expected.substr(at, length))
                << "record " << (at - header) / length + 1;
        ASSERT_EQ(now, expected);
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

    std::string file, expected;
    std::size_t header = 0, length = 0;
    std::shared_ptr<zy::XbpBrowseDialog> w;
    std::shared_ptr<xpp::XbpBrowse> b;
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
                sum += std::stod(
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
            EXPECT_NEAR(std::stod(shown.empty() ? "0" : shown), sum, 0.001) << shown;
            ASSERT_NO_FATAL_FAILURE(endEdit());
        }
    }
}

}  // namespace
