// A value typed at no delay into an idle cell of the table browse, then at once a click into another window
// of the program that runs in a thread of its own, as the utility window does: the click may reach the
// program before the editor's thread has handled the keys typed before it, the first of which opens the cell
// editor. The keys are handled in the order typed: the value is stored, and the keys typed after the click
// land in the window clicked, never in the cell. A character, a decimal, a whole-number and a date cell; the
// table file is read back byte by byte after every step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <filesystem>
#include <string>

#include "app/getfields/xbp_get_column.h"
#include "platform/value/text.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/foreign_window.h"
#include "tests/desktop/other_window.h"
#include "tests/desktop/typing_table.h"

namespace {

constexpr std::uint32_t kEsc = 0xff1b, kDown = 0xff54, kCtrl = 0xffe3;

using namespace zytest::typing;

class DesktopTypedThenClickedAwayTest : public TypingTableTest {
  protected:
    void SetUp() override {
        TypingTableTest::SetUp();
        openTable([](int i) { return "Name" + std::to_string(i); });
    }
    // Gives the browse the keys and clicks the cell of `row` and `col`, which stays idle; `recno` is the
    // record on that row.
    void clickIdleCell(int row, int col, std::uint32_t& recno) {
        ASSERT_TRUE(GuiDriver::focus(*b));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mainHasKeyboard(); }, 5000));
        ASSERT_NO_FATAL_FAILURE(clickCell(row, col));
        ASSERT_FALSE(zy::XbpGetColumn::activeColumn()) << "the cell is idle";
        recno = recordOnRow(row);
    }
    // A click on the title bar of the editor's window, then Esc on an editor left open: the file holds what
    // it held.
    void backToTheEditor() {
        const QRect back = mainFrame.client;
        desk().clickAsUser(mainFrame.window, back.x() + back.width() / 2, back.y() - mainFrame.top / 2);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mainHasKeyboard(); }, 5000));
        if (zy::XbpGetColumn::activeColumn()) desk().typeInTurnAsUser({kEsc});
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !zy::XbpGetColumn::activeColumn(); }, 5000));
        ASSERT_NO_FATAL_FAILURE(expectFile());
    }
};

TEST_F(DesktopTypedThenClickedAwayTest,
       AValueTypedJustBeforeAClickOnAnotherWindowIsStoredAndTheKeysStayThere) {
    const zytest::OtherWindow utility(true);
    const zytest::Framed other = zytest::framedWindow(utility.dialog());
    const Typed typed[] = {
        {kName, "Away", "Away      "},  {kCode, "321", "  321"}, {kAmt, "3.5", "        3.50"},
        {kDat, "07041976", "19760704"}, {kCode, "7", "    7"},   {kName, "Quick", "Quick     "},
    };
    std::string inOther;  // what the other window's field holds
    int round = 0;
    for (const Typed& t : typed) {
        ++round;
        SCOPED_TRACE("\"" + t.keys + "\" into column " + std::to_string(t.field.column));
        const int row = 1 + round;
        std::uint32_t recno = 0;
        ASSERT_NO_FATAL_FAILURE(clickIdleCell(row, t.field.column, recno));
        desk().typeInTurnAsUser(keysOf(t.keys));
        desk().clickAsUser(other.window, other.client.center().x(), other.client.center().y());
        expect(recno, t.field, t.stored);
        ASSERT_NO_FATAL_FAILURE(expectFile());

        // The keys are in the window clicked: what is typed now lands in its field, none of it in the cell.
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return desk().activeWindow() == other.window; }, 5000))
            << "the window manager left the keyboard in the window clicked";
        const std::string more = "k" + std::to_string(round);
        desk().typeInTurnAsUser(keysOf(more));
        inOther += more;
        EXPECT_TRUE(
            GuiDriver::pumpUntil([&] { return xpp::rtrim(utility.field().editBuffer()) == inOther; }, 5000))
            << "the other window's field holds \"" << utility.field().editBuffer() << "\"";
        ASSERT_NO_FATAL_FAILURE(expectFile());

        // Back with a click on the title bar of the editor's window, then Esc: the stored value stays.
        ASSERT_NO_FATAL_FAILURE(backToTheEditor());
    }
}

// The same with the click on a window of another program: the keys typed before it are still the cell's, and
// its value is stored; the program does not take the keyboard back from the other program's window, and the
// value is stored once when the user comes back.
TEST_F(DesktopTypedThenClickedAwayTest,
       AValueTypedJustBeforeAClickOnAnotherProgramsWindowIsStoredAndTheKeysStayThere) {
    // Beside the editor's window, where the editor coming to the front cannot cover it.
    const QRect outer = mainFrame.outer();
    const zytest::ForeignWindow other(outer.right() + 20, outer.top() + 40, 200, 120, "Another program");
    // late: the editor's thread handles the keys only once the program has seen the keyboard go.
    const struct {
        Typed t;
        bool late;
    } rounds[] = {
        {{kName, "Away", "Away      "}, false},
        {{kCode, "321", "  321"}, true},
        {{kDat, "07041976", "19760704"}, true},
        {{kName, "Late", "Late      "}, true},
    };
    int round = 0;
    for (const auto& [t, late] : rounds) {
        ++round;
        SCOPED_TRACE("\"" + t.keys + "\" into column " + std::to_string(t.field.column) +
                     (late ? ", handled after the loss" : ""));
        const int row = 1 + round;
        std::uint32_t recno = 0;
        ASSERT_NO_FATAL_FAILURE(clickIdleCell(row, t.field.column, recno));
        desk().typeInTurnAsUser(keysOf(t.keys));
        desk().clickAsUser(other.id(), outer.right() + 120, outer.top() + 100);
        if (late) {
            ASSERT_TRUE(GuiDriver::holdUntil([] {
                return xpp::guiCall([] { return QApplication::activeWindow() == nullptr; });
            })) << "the program saw the keyboard go to the other program";
        }
        expect(recno, t.field, t.stored);
        ASSERT_NO_FATAL_FAILURE(expectFile());

        // The other program's window keeps the keyboard once the program has handled every key.
        GuiDriver::settle();
        EXPECT_EQ(desk().activeWindow(), other.id()) << "the program took the keyboard back";
        EXPECT_EQ(desk().inputFocus(), other.id()) << "the X server sends the keys elsewhere";
        EXPECT_FALSE(xpp::guiCall([] { return QApplication::activeWindow() != nullptr; }))
            << "the program holds a window of its own active while the other program has the keyboard";

        // Back with a click on the title bar of the editor's window: the keys are the browse's, nothing more
        // is written.
        ASSERT_NO_FATAL_FAILURE(backToTheEditor());
    }
}

}  // namespace

namespace {

// Two tables side by side in the editor. A value typed into the first with Down leaves its cell editor open
// on the next row; then a click on a cell of the second table, a value typed there at no delay (in every
// other round after Ctrl+C, the command that copies the cell and stores the open edit first, once the program
// has handled it) and at once a click on the utility window: the value is the second table's, stored in the
// cell clicked, and the first table keeps what it held (the keys typed into the second went to the first
// table's next record before, and after Ctrl+C the keys went back to the first table).
TEST_F(DesktopTypedThenClickedAwayTest,
       AValueTypedIntoAnotherTableRightAfterAnEditLeftOpenIsStoredThereOnly) {
    const zytest::OtherWindow utility(true);
    const zytest::Framed other = zytest::framedWindow(utility.dialog());
    const std::string file2 = data.file("OTHER.DBF");
    std::filesystem::copy_file(file, file2);
    const auto w2 = open(file2);
    ASSERT_TRUE(w2);
    const auto b2 = browseOf(*w2);
    ASSERT_TRUE(b2);
    const xpp::Size area = main->drawingArea()->currentSize();
    w->setPosAndSize({0, 0}, {area.width / 2, area.height});
    w2->setPosAndSize({area.width / 2, 0}, {area.width / 2, area.height});
    GuiDriver::settle();
    std::string expected2 = zytest::readBytes(file2);
    for (int round = 1; round <= 4; ++round) {
        const bool copyFirst = round % 2 == 0;
        SCOPED_TRACE("round " + std::to_string(round) + (copyFirst ? ", Ctrl+C first" : ""));
        ASSERT_TRUE(GuiDriver::focus(*b));
        std::uint32_t recno = 0;
        ASSERT_NO_FATAL_FAILURE(clickIdleCell(1 + round, kName.column, recno));
        desk().typeInTurnAsUser({'X', 'Y', kDown});
        expect(recno, kName, "XY        ");
        ASSERT_NO_FATAL_FAILURE(expectFile());
        ASSERT_TRUE(zy::XbpGetColumn::activeColumn()) << "the editor is open on the next row";

        ASSERT_TRUE(GuiDriver::clickCellAsUser(*b2, round, kCode.column));
        ASSERT_TRUE(
            GuiDriver::pumpUntil([&] { return b2->rowPos() == round && b2->colPos() == kCode.column; }));
        GuiDriver::settle();
        const std::uint32_t recno2 = std::uint32_t(std::stoul(b2->rowTexts(round).at(0)));
        if (copyFirst) {
            desk().typeAsUser({kCtrl, 'c'});
            GuiDriver::settle();
        }
        desk().typeInTurnAsUser(keysOf("4567"));
        desk().clickAsUser(other.window, other.client.center().x(), other.client.center().y());
        expected2.replace(header + (recno2 - 1) * length + kCode.offset, kCode.length, " 4567");
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return zytest::readBytes(file2) == expected2; }))
            << "record " << recno2 << " of the second table: "
            << zytest::readBytes(file2).substr(header + (recno2 - 1) * length, length);
        ASSERT_NO_FATAL_FAILURE(expectFile());

        ASSERT_NO_FATAL_FAILURE(backToTheEditor());
        EXPECT_EQ(zytest::readBytes(file2), expected2);
    }
}

}  // namespace
