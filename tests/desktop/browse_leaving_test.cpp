// The ways a user leaves a cell of the table browse, typed and clicked through the X server: Tab on a cell
// with no editor open, the window closed with a cell open, a click on another window of the program and
// back, a number outside a whole-number column's limits, and the memo window left with Tab, a click or
// Alt+O after a text typed at a steady pace. The table file is read back byte by byte after every round.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <utility>

#include "app/getfields/xbp_mle_column.h"
#include "platform/gui/gui_internal.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/sys/events.h"
#include "platform/sys/thread.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/desktop/memo_table.h"
#include "tests/desktop/other_window.h"
#include "tests/desktop/typing_table.h"

namespace {

constexpr std::uint32_t kDown = 0xff54, kTab = 0xff09, kEsc = 0xff1b, kReturn = 0xff0d, kShift = 0xffe1,
                        kAlt = 0xffe9, kF4 = 0xffc1, kCtrl = 0xffe3, kEnd = 0xff57;

using namespace zytest::typing;

class DesktopBrowseLeavingTest : public TypingTableTest {
  protected:
    void SetUp() override {
        TypingTableTest::SetUp();
        openTable([](int i) { return "Name" + std::to_string(i); });
    }
    void endEdit() {
        auto active = zy::XbpGetColumn::activeColumn();
        if (active && active != b->getColumn(b->colPos())) desk().typeInTurnAsUser({kReturn});
        desk().typeInTurnAsUser({kEsc});
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !zy::XbpGetColumn::activeColumn(); }, 5000));
    }
};

// Tab and Shift+Tab on a cell with no editor open move the cursor to the next or the previous cell as they
// do with the editor open (from the last column to the first field of the next row, from the first field
// to the last column of the row above); the keys typed next open that cell's editor and land there.
TEST_F(DesktopBrowseLeavingTest, TabOnACellWithNoEditorOpenMovesToTheNextCellWhereTheKeysTypedNextLand) {
    struct Case {
        int column;
        bool back;
        int rowStep;  // the row of the cell reached, from the row clicked
        Typed typed;
    };
    const Case cases[] = {
        {kName.column, false, 0, {kAmt, "12.5", "       12.50"}},
        {kAmt.column, true, 0, {kName, "Xyz", "Xyz       "}},
        {kOk.column, false, 1, {kName, "Abc", "Abc       "}},
        {kName.column, true, -1, {kOk, "t", "T"}},
        {kCode.column, false, 0, {kDat, "03041999", "19990304"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        ++round;
        SCOPED_TRACE("round " + std::to_string(round));
        const int row = 3 + round;
        ASSERT_NO_FATAL_FAILURE(clickCell(row, c.column));
        const std::uint32_t recno = recordOnRow(row + c.rowStep);
        if (c.back)
            desk().typeAsUser({kShift, kTab});
        else
            desk().typeInTurnAsUser({kTab});
        std::vector<std::uint32_t> keys = keysOf(c.typed.keys);
        keys.push_back(kDown);
        desk().typeInTurnAsUser(keys);
        expect(recno, c.typed.field, c.typed.stored);
        ASSERT_NO_FATAL_FAILURE(expectFile());
        EXPECT_TRUE(GuiDriver::pumpUntil(
            [&] { return b->rowPos() == row + c.rowStep + 1 && b->colPos() == c.typed.field.column; }, 5000))
            << "row " << b->rowPos() << " column " << b->colPos();
        ASSERT_NO_FATAL_FAILURE(endEdit());
    }
}

// A number outside the limits of a whole-number column (CODE N 5: 0 to 99999) is refused with the message a
// number too wide for its field gets, and nothing is stored; the editor goes on with the stored value.
TEST_F(DesktopBrowseLeavingTest, ANumberOutsideAWholeNumberColumnsLimitsIsRefusedAndNothingStored) {
    const std::string typed[] = {"123456", "-5", "-0", "99999"};
    int round = 0;
    for (const std::string& t : typed) {
        ++round;
        SCOPED_TRACE("\"" + t + "\"");
        const int row = 2 + round;
        ASSERT_NO_FATAL_FAILURE(clickCell(row, kCode.column));
        const std::uint32_t recno = recordOnRow(row);
        GuiDriver::clearMessageBoxes();
        const bool refused = t == "123456" || t == "-5";
        if (refused) GuiDriver::answerNextMessageBox("OK");
        std::vector<std::uint32_t> keys = keysOf(t);
        keys.push_back(kDown);
        desk().typeInTurnAsUser(keys);
        if (refused) {
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }, 5000));
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }, 5000));
            EXPECT_EQ(GuiDriver::messageBoxes().at(0).text,
                      t + " does not fit CODE [N,5,0]: nothing was stored");
        } else {
            expect(recno, kCode, t == "-0" ? "    0" : "99999");
        }
        ASSERT_NO_FATAL_FAILURE(expectFile());
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return b->rowPos() == row + 1; }, 5000));
        if (refused) {
            EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u) << "told once";
        }
        ASSERT_NO_FATAL_FAILURE(endEdit());
    }
}

// The table editor's window closed with its close box or Alt+F4 while a cell is open: the value typed there
// is stored, as File > Exit stores it. A character, a decimal and a whole-number cell. Each case clicks a
// cell of its own: the cases are short, and a click where the case before clicked a moment ago would count as
// a double click.
struct CloseCase {
    const char* name;
    bool altF4;
    int row;
    Typed typed;
};
const CloseCase kCloseCases[] = {
    {"CloseBoxName", false, 3, {kName, "Closed", "Closed    "}},
    {"AltF4Amt", true, 3, {kAmt, "7.25", "        7.25"}},
    {"CloseBoxCode", false, 3, {kCode, "321", "  321"}},
    {"AltF4Name", true, 4, {kName, "Alt", "Alt       "}},
};

class DesktopBrowseClosingTest : public DesktopBrowseLeavingTest,
                                 public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DesktopBrowseClosingTest, ClosingTheEditorsWindowWithACellOpenStoresTheTypedValue) {
    const CloseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(clickCell(c.row, c.typed.field.column));
    const std::uint32_t recno = recordOnRow(c.row);
    desk().typeInTurnAsUser(keysOf(c.typed.keys));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return zy::XbpGetColumn::activeColumn() != nullptr; }, 5000));
    // The window manager may pass over a request made while it is still settling the window: asked again.
    const auto closed = [&] { return main->status() != xpp::XBP_STAT_CREATE; };
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] {
            if (c.altF4)
                desk().typeAsUser({kAlt, kF4});
            else
                desk().closeAsUser(mainFrame.window);
            return GuiDriver::pumpUntil(closed, 1000);
        },
        10000))
        << "the window closed" << [&] {
               std::string shown;
               for (const auto& b : GuiDriver::messageBoxes()) shown += "; a box said \"" + b.text + "\"";
               const auto [id, blocked] = xpp::guiCall([&] {
                   QWidget* w = main->widget() ? main->widget()->window() : nullptr;
                   return std::pair{w ? std::uint32_t(w->winId()) : 0u, w && xpp::guiimpl::inputBlocked(w)};
               });
               return shown + "; X window " + std::to_string(id) + " (framed as " +
                      std::to_string(mainFrame.window) + ")" + (blocked ? ", its input blocked" : "");
           }();
    expect(recno, c.typed.field, c.typed.stored);
    ASSERT_NO_FATAL_FAILURE(expectFile());
}

INSTANTIATE_TEST_SUITE_P(Ways, DesktopBrowseClosingTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A click on another window of the program with a cell open is a real loss of the focus: the typed value
// is stored then, once; back in the window (a click on its title bar), Esc leaves the stored value as it is.
// The other window in the editor's thread, and in a thread of its own as the utility window runs.
TEST_F(DesktopBrowseLeavingTest, AClickOnAnotherWindowStoresTheTypedValueOnceAndEscBackInTheCellKeepsIt) {
    for (const bool ownThread : {false, true}) {
        SCOPED_TRACE(ownThread ? "the other window in a thread of its own"
                               : "the other window in this thread");
        const zytest::OtherWindow utility(ownThread);
        const zytest::Framed other = zytest::framedWindow(utility.dialog());
        const Typed typed[] = {{kName, "Away", "Away      "},
                               {kAmt, "3.5", "        3.50"},
                               {kDat, "07041976", "19760704"},
                               {kCode, "321", "  321"}};
        int round = 0;
        for (const Typed& t : typed) {
            ++round;
            SCOPED_TRACE("\"" + t.keys + "\"");
            const int row = 2 + round + (ownThread ? 4 : 0);
            ASSERT_TRUE(GuiDriver::focus(*b));
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mainHasKeyboard(); }, 5000));
            ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            const std::uint32_t recno = recordOnRow(row);
            desk().typeInTurnAsUser(keysOf(t.keys));
            ASSERT_TRUE(
                GuiDriver::pumpUntil([] { return zy::XbpGetColumn::activeColumn() != nullptr; }, 5000));
            const QRect away = other.client;
            desk().clickAsUser(other.window, away.center().x(), away.center().y());
            expect(recno, t.field, t.stored);
            ASSERT_NO_FATAL_FAILURE(expectFile());
            // Back with a click on the title bar of the editor's window (the cell keeps the focus), then Esc.
            const QRect back = mainFrame.client;
            desk().clickAsUser(mainFrame.window, back.x() + back.width() / 2, back.y() - mainFrame.top / 2);
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mainHasKeyboard(); }, 5000));
            desk().typeInTurnAsUser({kEsc});
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !zy::XbpGetColumn::activeColumn(); }, 5000));
            ASSERT_NO_FATAL_FAILURE(expectFile());
        }
    }
}

// A memo cell (NOTES.DBF: NAME C 10, NOTE M) typed into at once: the first key opens the memo window, every
// later key goes into it in order; then Tab, a click on another cell or Alt+O stores the whole text in that
// record only. Tab and Shift+Tab also leave a memo opened with Enter: the text area takes no tab, the text
// is stored, the window closes and the next or previous cell takes the keys typed next. DBT (DBFNTX) and FPT
// (FOXCDX) memos.
class DesktopMemoLeavingTest : public MemoTableTest {
  protected:
    std::string oldMemo(int i) const override { return "Rec " + std::to_string(i) + " old memo"; }
    // The window manager has made the window active (its title bar drawn active, the keyboard given to it);
    // hasKeyboard: and the program has its focus in that window too.
    bool activeOnScreen(xpp::XbpWindow& window) const {
        const std::uint32_t id = xpp::guiCall([&] {
            QWidget* w = window.widget();
            return w ? std::uint32_t(w->winId()) : 0u;
        });
        return id && desk().activeWindow() == id;
    }
    bool hasKeyboard(xpp::XbpWindow& window) const {
        const auto [id, focused] = xpp::guiCall([&] {
            QWidget* w = window.widget();
            return std::pair{w ? std::uint32_t(w->winId()) : 0u,
                             w && QGuiApplication::focusWindow() == w->windowHandle()};
        });
        return focused && desk().activeWindow() == id;
    }
    struct Record {
        std::string name, note;
        bool operator==(const Record&) const = default;
    };
    // Every record as another work area reads it from the files.
    std::vector<Record> onDisk() {
        const int previous = xpp::select();
        xpp::dbSelectArea(0);
        std::vector<Record> out;
        EXPECT_TRUE(xpp::dbUseArea(false, engine(), file, "DISK", true, true));
        for (std::uint32_t r = 1; r <= 10; ++r) {
            xpp::dbGoto(r);
            out.push_back({xpp::fieldGet(1).strOrEmpty(), xpp::fieldGet(2).strOrEmpty()});
        }
        xpp::dbCloseArea();
        xpp::dbSelectArea(previous);
        return out;
    }
    void expectOnDisk(const std::vector<Record>& expected) {
        GuiDriver::pumpUntil([&] { return onDisk() == expected; }, 3000);
        const auto now = onDisk();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(now.at(i).name, expected[i].name) << "record " << i + 1;
            EXPECT_EQ(now.at(i).note, expected[i].note) << "record " << i + 1;
        }
    }
    QPoint cellOnScreen(int row, int col) const {
        auto c = b->getColumn(col);
        const int rh = b->rowHeight();
        return xpp::guiCall([&] {
            QWidget* cells = c->dataArea()->widget();
            return cells->mapToGlobal(QPoint(cells->width() / 2, (row - 1) * rh + rh / 2));
        });
    }
    void clickCell(int row, int col) {
        if (b->rowPos() == row && b->colPos() == col) return;
        const QPoint at = cellOnScreen(row, col);
        desk().clickAsUser(zytest::xWindow(*main), at.x(), at.y());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->rowPos() == row && b->colPos() == col; }, 5000));
    }
    void endEdit() {
        // (A click left the window open, the keyboard in the browse: its close box, which stores nothing.)
        if (memoOpen()) GuiDriver::closeWindow(*memo->memoDialog());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !memoOpen(); }, 5000));
        // The window manager has let go of the memo window too: a window closed before the window manager
        // had put it on the screen is put there and taken off again after it closed, and a click meanwhile
        // goes to it.
        const std::uint32_t memoId = xpp::guiCall([&] {
            QWidget* w = memo->memoDialog()->widget();
            return w ? std::uint32_t(w->winId()) : 0u;
        });
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] {
                const auto managed = desk().stackingOrder();
                return std::find(managed.begin(), managed.end(), memoId) == managed.end();
            },
            5000))
            << "the window manager let go of the memo window";
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return activeOnScreen(*main); }, 5000));
        auto active = zy::XbpGetColumn::activeColumn();
        if (active && active != b->getColumn(b->colPos())) desk().typeInTurnAsUser({kReturn});
        if (zy::XbpGetColumn::activeColumn()) desk().typeInTurnAsUser({kEsc});
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !zy::XbpGetColumn::activeColumn(); }, 5000));
        // The window manager has given the keyboard back to the main window and the program has its focus
        // there too (the next round types there).
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return hasKeyboard(*main); }, 5000))
            << "the main window has the keyboard";
    }
    static zytest::DesktopSession& desk() { return zytest::DesktopSession::start(); }
    static std::vector<std::uint32_t> keysOf(const std::string& text) { return {text.begin(), text.end()}; }
    std::uint32_t recordOnRow(int row) const { return std::uint32_t(std::stoul(b->rowTexts(row).at(0))); }
};

// At 0, 10 and 20 ms between the keys: the window may be closed by Alt+O before the window manager has
// activated it, and the program's focus comes back to the main window all the same (see endEdit).
TEST_P(DesktopMemoLeavingTest, EveryKeyTypedAtOnceAfterTheFirstKeyOfAMemoCellIsStoredByTabAClickOrAltO) {
    std::vector<Record> expected = onDisk();
    enum Leave { ByTab, ByClick, ByAltO };
    int round = 0;
    for (int pace : {0, 10, 20}) {
        for (Leave leave : {ByTab, ByClick, ByAltO}) {
            ++round;
            const std::string text = "Typed memo " + std::to_string(round);
            SCOPED_TRACE(std::to_string(pace) + " ms, left by " +
                         (leave == ByTab     ? "Tab"
                          : leave == ByClick ? "a click"
                                             : "Alt+O"));
            // Rows 2 to 8, then 2 and 3: the last round's click is not where the next test's first click
            // goes a moment later, which would be a double click.
            const int row = 2 + (round - 1) % 7;
            ASSERT_NO_FATAL_FAILURE(clickCell(row, kNote));
            const std::uint32_t recno = recordOnRow(row);
            desk().typeInTurnAsUser(keysOf(text), pace);
            if (leave == ByTab) {
                desk().typeInTurnAsUser({kTab});
            } else if (leave == ByClick) {
                const QPoint at = cellOnScreen(row + 1, kName);
                desk().clickAsUser(zytest::xWindow(*main), at.x(), at.y());
            } else {
                desk().typeAsUser({kAlt, 'o'});
            }
            expected.at(recno - 1).note = text;
            expectOnDisk(expected);
            ASSERT_NO_FATAL_FAILURE(endEdit());
        }
    }
}

// The memo window opened with Enter; once it has the keyboard (its title bar active), End and a text typed
// there, then Tab or Shift+Tab and at once two letters and Down: the text is stored, the window closes and
// the letters land in the next or the previous cell, while the window manager gives the keyboard back.
TEST_P(DesktopMemoLeavingTest, TabInTheMemoWindowStoresTheTextClosesItAndMovesToTheNextCell) {
    std::vector<Record> expected = onDisk();
    int round = 0;
    for (bool back : {false, true, false}) {
        ++round;
        SCOPED_TRACE(std::to_string(round) + (back ? ": Shift+Tab" : ": Tab"));
        const int row = 2 + round * 2;
        ASSERT_NO_FATAL_FAILURE(clickCell(row, kNote));
        const std::uint32_t recno = recordOnRow(row);
        desk().typeInTurnAsUser({kReturn});
        ASSERT_TRUE(
            GuiDriver::pumpUntil([&] { return memoOpen() && hasKeyboard(*memo->memoDialog()); }, 5000))
            << "the memo window has the keyboard";
        desk().typeInTurnAsUser({0xff57});  // End: after the old text
        desk().typeInTurnAsUser(keysOf(" more"));
        if (back)
            desk().typeAsUser({kShift, kTab});
        else
            desk().typeInTurnAsUser({kTab});
        desk().typeInTurnAsUser({'Z', 'q', kDown});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !memoOpen(); }, 5000)) << "the window closed";
        expected.at(recno - 1).note += " more";
        const int nextRow = back ? row + 1 : row + 2;
        // The next cell opens on its value, as Tab from any cell opens it: the keys replace its start.
        const std::uint32_t named = back ? recno : recordOnRow(row + 1);
        expected.at(named - 1).name.replace(0, 2, "Zq");
        expectOnDisk(expected);
        EXPECT_TRUE(
            GuiDriver::pumpUntil([&] { return b->colPos() == kName && b->rowPos() == nextRow; }, 5000))
            << "row " << b->rowPos() << " column " << b->colPos();
        ASSERT_NO_FATAL_FAILURE(endEdit());
    }
}

// The memo window belongs to the record it shows: a text typed at once into a memo cell, then a click on the
// NAME cell of a row further down (at once, or once the window has the keyboard), stores the text in that
// record and closes the window; the keys typed next land in the cell clicked, and the memo of the record
// clicked stays as it was.
TEST_P(DesktopMemoLeavingTest, AClickOnAnotherRowsCellStoresTheMemoAndClosesItsWindow) {
    std::vector<Record> expected = onDisk();
    int round = 0;
    for (const bool afterKeyboard : {false, true}) {
        ++round;
        SCOPED_TRACE(afterKeyboard ? "clicked once the memo window has the keyboard" : "clicked at once");
        const int row = 1 + round, clicked = row + 3;
        ASSERT_NO_FATAL_FAILURE(clickCell(row, kNote));
        const std::uint32_t recno = recordOnRow(row), other = recordOnRow(clicked);
        const std::string text = "Memo typed " + std::to_string(round);
        desk().typeInTurnAsUser(keysOf(text));
        if (afterKeyboard) {
            ASSERT_TRUE(
                GuiDriver::pumpUntil([&] { return memoOpen() && hasKeyboard(*memo->memoDialog()); }, 5000))
                << "the memo window has the keyboard";
        }
        const QPoint at = cellOnScreen(clicked, kName);
        desk().clickAsUser(zytest::xWindow(*main), at.x(), at.y());
        expected.at(recno - 1).note = text;
        expectOnDisk(expected);
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return !memoOpen(); }, 5000))
            << "the memo window closes as its cell is left";
        if (memoOpen()) {
            // As the user went on: a click into the window left open, " extra" and Alt+O. Whatever it
            // stores belongs to the record it showed.
            const QPoint into = xpp::guiCall([&] {
                QWidget* text = memo->memoDialog()->MLE->widget();
                return text->mapToGlobal(text->rect().center());
            });
            desk().clickAsUser(zytest::xWindow(*memo->memoDialog()), into.x(), into.y());
            desk().typeInTurnAsUser(keysOf(" extra"));
            desk().typeAsUser({kAlt, 'o'});
            expected.at(recno - 1).note += " extra";
            expectOnDisk(expected);
            ASSERT_NO_FATAL_FAILURE(endEdit());
            continue;
        }
        ASSERT_TRUE(
            GuiDriver::pumpUntil([&] { return b->rowPos() == clicked && b->colPos() == kName; }, 5000));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return hasKeyboard(*main); }, 5000))
            << "the main window has the keyboard";
        desk().typeInTurnAsUser({'Z', 'q', kDown});
        expected.at(other - 1).name = "Zq        ";
        expectOnDisk(expected);
        ASSERT_NO_FATAL_FAILURE(endEdit());
    }
}

// In the memo window, Ctrl+End, a text and Alt+Down typed at no delay over four records, then Alt+O: each
// text is stored at the end of its own record's memo (they went into the record before, to the start of the
// text, or were lost, while the window loaded the next record).
TEST_P(DesktopMemoLeavingTest, TextsTypedAtOnceBehindAltDownInTheMemoWindowGoEachToItsRecord) {
    std::vector<Record> expected = onDisk();
    // The cursor is put on the memo cell of the second row by the program, not by a click: a click where
    // the test clicked a moment before would be a double click, which opens the window.
    const int row = 2;
    b->setColPos(kNote);
    b->down();
    b->forceStable();
    ASSERT_EQ(b->rowPos(), row);
    const std::uint32_t recno = recordOnRow(row);
    desk().typeInTurnAsUser({kReturn});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return memoOpen() && hasKeyboard(*memo->memoDialog()); }, 5000))
        << "the memo window has the keyboard";
    for (int i = 0; i < 4; ++i) {
        const std::string text = " N" + std::to_string(i);
        desk().typeAsUser({kCtrl, kEnd});
        desk().typeInTurnAsUser(keysOf(text));
        desk().typeAsUser({kAlt, kDown});
        expected.at(recno - 1 + std::size_t(i)).note += text;
    }
    desk().typeAsUser({kAlt, 'o'});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !memoOpen(); }, 5000)) << "the window closed";
    expectOnDisk(expected);
    ASSERT_NO_FATAL_FAILURE(endEdit());
}

INSTANTIATE_TEST_SUITE_P(Memos, DesktopMemoLeavingTest, ::testing::Values("DBFNTX", "FOXCDX"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
