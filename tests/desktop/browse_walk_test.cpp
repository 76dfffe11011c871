// The people table (3,000 records another runtime wrote) edited in a table window as a new user does, through
// the X server: cells reached by a double click, after the wheel or paging, with Tab across a frozen column
// in a browse scrolled sideways, under NTX and CDX orders; keys typed at no delay; odd texts pasted into
// every kind of cell. Every value lands in the record its row shows, nothing else changes, and the table
// file is read back byte by byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <cstring>

#include "app/getfields/xbp_get_column.h"
#include "platform/dbe/order_functions.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "tests/desktop/typing_table.h"

namespace {

using namespace zytest::typing;

constexpr std::uint32_t kDown = 0xff54, kEsc = 0xff1b, kReturn = 0xff0d, kPgDn = 0xff56, kCtrl = 0xffe3,
                        kTab = 0xff09;

// NAME C 20, AMOUNT N 12 2, DAT D, FLAG L, CODE N 5 (browse columns 2 to 6).
constexpr Field pName{2, 1, 20}, pAmount{3, 21, 12}, pDat{4, 33, 8}, pFlag{5, 41, 1}, pCode{6, 42, 5};

const Typed kPeopleTyped[] = {
    {pName, "Quick", "Quick               "}, {pAmount, "1.11", "        1.11"},
    {pAmount, "123", "      123.00"},         {pCode, "123", "  123"},
    {pDat, "12252021", "20211225"},           {pFlag, "t", "T"},
};

class DesktopBrowseWalkTest : public TypingTableTest {
  protected:
    // Clicks and returns once the program's GUI thread has the click, before the editor has handled it: the
    // keys typed next come right behind it.
    void clickAndWaitForTheWindowSystem(QPoint at, int clicks = 1) {
        ASSERT_TRUE(zytest::clickIntoProgram(zytest::xWindow(*main), at.x(), at.y(), 1, clicks));
    }
    // The file holds what is expected, record by record; the header's date of the last write is today's.
    void expectPeople() {
        const auto same = [&] {
            const std::string now = zytest::readBytes(file);
            return now.size() == expected.size() && now.compare(4, std::string::npos, expected, 4) == 0;
        };
        GuiDriver::pumpUntil(same);
        GuiDriver::settle();
        const std::string now = zytest::readBytes(file);
        ASSERT_EQ(now.size(), expected.size());
        for (std::size_t at = header; at + length <= now.size(); at += length)
            ASSERT_EQ(now.substr(at, length), expected.substr(at, length))
                << "record " << (at - header) / length + 1;
        ASSERT_TRUE(same()) << "the header or the end of the file changed";
    }
    void openPeople(const std::string& engine = "DBFNTX") {
        file = zytest::copyFixture(data, engine == "DBFNTX" ? "ntxpeople.dbf" : "cdxpeople.dbf");
        zytest::copyFixture(data, engine == "DBFNTX" ? "ntxpeople.dbt" : "cdxpeople.fpt");
        if (engine != "DBFNTX") zytest::copyFixture(data, "cdxpeople.cdx");
        expected = zytest::readBytes(file);
        header = std::size_t(std::uint8_t(expected[8])) | std::size_t(std::uint8_t(expected[9])) << 8;
        length = std::size_t(std::uint8_t(expected[10])) | std::size_t(std::uint8_t(expected[11])) << 8;
        w = open(file, false, engine);
        ASSERT_TRUE(w);
        b = browseOf(*w);
        ASSERT_TRUE(b);
        mainFrame = zytest::framedWindow(*main);
        ASSERT_TRUE(GuiDriver::focus(*b));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mainHasKeyboard(); }));
    }
    void endEdit() {
        auto active = zy::XbpGetColumn::activeColumn();
        if (active && active != b->getColumn(b->colPos())) desk().typeInTurnAsUser({kReturn});
        desk().typeInTurnAsUser({kEsc});
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !zy::XbpGetColumn::activeColumn(); }, 5000));
    }
};

// A cell reached by a click at once, a double click, the wheel and a click, PgDn and a click, Ctrl+PgDn and a
// click, all through the X server with nothing handled in between; the value typed at once lands in the row.
TEST_F(DesktopBrowseWalkTest,
       AValueTypedAtOnceAfterADoubleClickTheWheelOrPagingAndAClickLandsInTheRowClicked) {
    ASSERT_NO_FATAL_FAILURE(openPeople());
    enum Way { Click, DoubleClick, WheelClick, PgDnClick, CtrlPgDnClick, CtrlHomeClick };
    const char* names[] = {"click",      "double click",    "wheel+click",
                           "PgDn+click", "Ctrl+PgDn+click", "Ctrl+Home+click"};
    int round = 0;
    for (Way way : {Click, DoubleClick, WheelClick, PgDnClick, CtrlPgDnClick, CtrlHomeClick}) {
        for (const Typed& t : kPeopleTyped) {
            if (way == DoubleClick && &t == &kPeopleTyped[2]) continue;  // the old decimals stay
            ++round;
            SCOPED_TRACE(std::string(names[way]) + " \"" + t.keys + "\"");
            const int row = 2 + round % 7;
            const QPoint at = cellOnScreen(row, t.field.column);
            if (way == WheelClick) desk().clickAsUser(zytest::xWindow(*main), at.x(), at.y(), 5);
            if (way == PgDnClick) desk().typeInTurnAsUser({kPgDn});
            if (way == CtrlPgDnClick) desk().typeAsUser({kCtrl, kPgDn});
            if (way == CtrlHomeClick) desk().typeAsUser({kCtrl, 0xff50});
            ASSERT_NO_FATAL_FAILURE(clickAndWaitForTheWindowSystem(at, way == DoubleClick ? 2 : 1));
            std::vector<std::uint32_t> keys = keysOf(t.keys);
            if (way == DoubleClick) {
                // the editor holds the old value: empty it first
                keys.insert(keys.begin(), {0xff50});
                for (int i = 0; i < 20; ++i) keys.insert(keys.begin() + 1, 0xffff);
            }
            keys.push_back(kDown);
            desk().typeInTurnAsUser(keys);
            if (!GuiDriver::pumpUntil([&] { return b->rowPos() == row + 1; }, 5000)) {
                GuiDriver::screenshot(*main, GuiDriver::screenshotPath("walk_fail.png"));
                auto a = zy::XbpGetColumn::activeColumn();
                ADD_FAILURE() << "row " << b->rowPos() << " col " << b->colPos() << " active "
                              << (a ? "yes" : "no") << " row texts " << b->rowTexts(row).at(0) << " "
                              << b->rowTexts(row).at(1) << " | " << b->rowTexts(row).at(t.field.column - 1);
                return;
            }
            GuiDriver::settle();
            const std::uint32_t recno = recordOnRow(row);
            expect(recno, t.field, t.stored);
            ASSERT_NO_FATAL_FAILURE(expectPeople());
            ASSERT_NO_FATAL_FAILURE(endEdit());
        }
    }
}

}  // namespace

namespace {
constexpr std::uint32_t kShift = 0xffe1, kF8 = 0xffc5;
const std::vector<std::uint32_t> kShiftTab{kShift, kTab};

// A narrow editor whose browse scrolls sideways, NAME frozen with F8: a row typed with Tab across the
// scrolling columns, the next one back with Shift+Tab into the frozen column, all at once.
TEST_F(DesktopBrowseWalkTest, ARowTypedWithTabAcrossAFrozenColumnInABrowseScrolledSidewaysLandsInItsCells) {
    ASSERT_NO_FATAL_FAILURE(openPeople());
    const xpp::Size before = b->currentSize();
    ASSERT_TRUE(main->setSize({430, main->currentSize().height}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->currentSize().width < before.width - 200; }, 5000));
    GuiDriver::settle();
    desk().typeInTurnAsUser({kF8});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->leftFrozen() == 2; }, 5000));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int row = 2 + round * 2;
        b->firstColumn();  // as Home does: the first columns in view
        b->forceStable();
        GuiDriver::settle();
        ASSERT_NO_FATAL_FAILURE(clickCell(row, pAmount.column));
        const std::uint32_t rec = recordOnRow(row), next = recordOnRow(row + 1);
        std::vector<std::uint32_t> keys;
        const auto add = [&](const std::string& text, std::vector<std::uint32_t> after) {
            for (unsigned char ch : text) keys.push_back(ch);
            for (std::uint32_t k : after) keys.push_back(k);
        };
        add("1.11", {kTab});
        add("12252021", {kTab});
        add("t", {kTab});
        add("123", {kDown});
        desk().typeInTurnAsUser(keys);
        keys.clear();
        desk().typeInTurnAsUser({'9'});
        desk().typeAsUser(kShiftTab);
        desk().typeInTurnAsUser({'f'});
        desk().typeAsUser(kShiftTab);
        desk().typeInTurnAsUser(keysOf("01022003"));
        desk().typeAsUser(kShiftTab);
        desk().typeInTurnAsUser({'5'});
        desk().typeAsUser(kShiftTab);
        desk().typeInTurnAsUser(keysOf("Zed"));
        desk().typeInTurnAsUser({kDown});
        expect(rec, pAmount, "        1.11");
        expect(rec, pDat, "20211225");
        expect(rec, pFlag, "T");
        expect(rec, pCode, "  123");
        expect(next, pCode, "    9");
        expect(next, pFlag, "F");
        expect(next, pDat, "20030102");
        expect(next, pAmount, "        5.00");
        // A cell entered with Shift+Tab opens on its value: the typed text replaces its start.
        expect(next, pName, "Zed" + expected.substr(header + (next - 1) * length + pName.offset + 3, 17));
        ASSERT_NO_FATAL_FAILURE(expectPeople());
        GuiDriver::screenshot(*main,
                              GuiDriver::screenshotPath("walk_frozen_" + std::to_string(round) + ".png"));
        ASSERT_NO_FATAL_FAILURE(endEdit());
    }
}

// The same narrow browse with NAME frozen: Tab and Shift+Tab on a cell with no editor open move the cursor
// across the frozen column and the scrolling ones as with the editor open, and the value typed next lands in
// the cell reached.
TEST_F(DesktopBrowseWalkTest, TabOnAnIdleCellOfABrowseScrolledSidewaysMovesToTheNextCellWhereTheValueLands) {
    ASSERT_NO_FATAL_FAILURE(openPeople());
    const xpp::Size before = b->currentSize();
    ASSERT_TRUE(main->setSize({430, main->currentSize().height}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->currentSize().width < before.width - 200; }, 5000));
    GuiDriver::settle();
    desk().typeInTurnAsUser({kF8});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->leftFrozen() == 2; }, 5000));
    struct Case {
        int column;
        bool back;
        Field reached;
        const char* keys;
        std::string stored;
    };
    const Case cases[] = {
        {pName.column, false, pAmount, "4.5", "        4.50"},
        {pAmount.column, true, pName, "Tabbed", "Tabbed              "},
        {pFlag.column, false, pCode, "77", "   77"},
        {pCode.column, true, pFlag, "t", "T"},
    };
    int row = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.back ? "Shift+Tab" : "Tab") + " then \"" + c.keys + "\"");
        b->firstColumn();  // as Home does: the first columns in view
        b->forceStable();
        GuiDriver::settle();
        if (c.column == pCode.column || c.column == pFlag.column) {
            b->setColPos(c.column);
            b->forceStable();
            GuiDriver::settle();
        }
        ASSERT_NO_FATAL_FAILURE(clickCell(row, c.column));
        const std::uint32_t rec = recordOnRow(row);
        if (c.back)
            desk().typeAsUser(kShiftTab);
        else
            desk().typeInTurnAsUser({kTab});
        std::vector<std::uint32_t> keys = keysOf(c.keys);
        keys.push_back(kDown);
        desk().typeInTurnAsUser(keys);
        expect(rec, c.reached, c.stored);
        ASSERT_NO_FATAL_FAILURE(expectPeople());
        ASSERT_NO_FATAL_FAILURE(endEdit());
        row += 2;
    }
}

// An edit of the order's key that moves the record, then at once a click on another row of the view and a
// value: the value lands in the record the clicked row showed (NTX and CDX orders on NAME).
TEST_F(DesktopBrowseWalkTest, AKeyEditLeftByAClickAtOnceUnderAnNtxOrCdxOrderLandsInTheRecordsShown) {
    for (const char* engine : {"DBFNTX", "DBFCDX"}) {
        SCOPED_TRACE(engine);
        ASSERT_NO_FATAL_FAILURE(openPeople(engine));
        xpp::dbSelectArea(w->area);
        if (std::string(engine) == "DBFNTX") {
            zytest::copyFixture(data, "ntxname.ntx");
            xpp::ordListAdd(data.file("ntxname.ntx"));
            xpp::ordSetFocus(1);
        } else {
            xpp::ordSetFocus("NAME");
        }
        b->goTop();
        b->refreshAll().forceStable();
        GuiDriver::settle();
        const char* names[] = {"Aardvark", "Zzz", "Mmm", "aa", "zz"};
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(names[round]);
            const int row = 3 + round, clickedRow = round % 2 ? row + 4 : row - 2;
            ASSERT_NO_FATAL_FAILURE(clickCell(row, pName.column));
            const std::uint32_t renamed = recordOnRow(row), clicked = recordOnRow(clickedRow);
            const QPoint at = cellOnScreen(clickedRow, pCode.column);
            desk().typeInTurnAsUser(keysOf(names[round]));
            desk().clickAsUser(zytest::xWindow(*main), at.x(), at.y());
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->colPos() == pCode.column; }, 5000));
            desk().typeInTurnAsUser({'9', kDown});
            expect(renamed, pName,
                   std::string(names[round]) + std::string(20 - std::strlen(names[round]), ' '));
            expect(clicked, pCode, "    9");
            ASSERT_NO_FATAL_FAILURE(expectPeople());
            ASSERT_NO_FATAL_FAILURE(endEdit());
            desk().typeAsUser({kCtrl, 0xff50});
            GuiDriver::settle();
        }
        GuiDriver::screenshot(*main, GuiDriver::screenshotPath(std::string("walk_order_") + engine + ".png"));
        zy::CloseBrowseWindow(w);
        GuiDriver::settle();
        w.reset();
        b.reset();
    }
}
}  // namespace

namespace {
// Odd texts from the system clipboard pasted with Shift+Ins into an open cell of every kind (the editor takes
// what its picture lets through), then Down: no run-time error, a value of the field's type in that cell,
// and nothing else in the file changed.
TEST_F(DesktopBrowseWalkTest, OddTextPastedIntoEveryKindOfCellChangesThatCellOnlyAndEndsNothing) {
    ASSERT_NO_FATAL_FAILURE(openPeople());
    const QString odd[] = {
        QString("12\r\n34"),
        QString("\t\t"),
        QString("1e308"),
        QString("-"),
        QString("."),
        QString("-.-"),
        QString("99999999999999999999"),
        QString::fromUtf8("ÄÖü€ 中文"),
        QString(5000, QChar('x')),
        QString::fromUtf8("\x01\x02\x1a"),
        QString("12/31/99999"),
        QString("02/30/2020"),
        QString("  "),
        QString("-99999.999"),
        QString("Y"),
        QString("?"),
        QString("123.45.67"),
    };
    int round = 0;
    for (const Field& f : {pName, pAmount, pCode, pDat, pFlag}) {
        for (const QString& text : odd) {
            ++round;
            SCOPED_TRACE("column " + std::to_string(f.column) + " text \"" + text.left(20).toStdString() +
                         "\"");
            const int row = 1 + round % 20;
            xpp::guiCall([&] { QGuiApplication::clipboard()->setText(text); });
            ASSERT_NO_FATAL_FAILURE(clickCell(row, f.column));
            const std::uint32_t rec = recordOnRow(row);
            desk().typeInTurnAsUser({kReturn});
            ASSERT_TRUE(
                GuiDriver::pumpUntil([] { return zy::XbpGetColumn::activeColumn() != nullptr; }, 5000));
            GuiDriver::clearMessageBoxes();
            GuiDriver::answerNextMessageBox("OK");
            desk().typeAsUser({kShift, 0xff63});  // Shift+Insert
            desk().typeInTurnAsUser({kDown});
            GuiDriver::pumpUntil([&] { return b->rowPos() == row + 1 || GuiDriver::messageBoxOpen(); }, 3000);
            GuiDriver::settle();
            if (GuiDriver::messageBoxOpen()) GuiDriver::answerOpenMessageBox("OK");
            // The keys that end the edit go through the X server: the box gone and the keyboard back first.
            ASSERT_TRUE(GuiDriver::pumpUntil(
                [&] { return !GuiDriver::messageBoxOpen() && zytest::hasKeyboardOnScreen(*main); }, 5000));
            const std::string now = zytest::readBytes(file);
            const std::string got = now.substr(header + (rec - 1) * length + f.offset, f.length);
            for (const auto& m : GuiDriver::messageBoxes())
                EXPECT_NE(m.title, "Xbase++ Error Message") << m.text;
            const std::string digits = "0123456789", number = digits + " .-";
            if (f.column == pAmount.column || f.column == pCode.column) {
                EXPECT_EQ(got.find_first_not_of(number), std::string::npos) << got;
            } else if (f.column == pDat.column) {
                EXPECT_TRUE(got == "        " || got.find_first_not_of(digits) == std::string::npos) << got;
            } else if (f.column == pFlag.column) {
                EXPECT_NE(std::string("TF ?").find(got), std::string::npos) << got;
            }
            expect(rec, f, got);
            ASSERT_NO_FATAL_FAILURE(expectPeople());  // nothing else changed
            ASSERT_NO_FATAL_FAILURE(endEdit());
        }
    }
}
}  // namespace
