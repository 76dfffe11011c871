// Typing into the cells of a table browse as a quick typist does, through the X server: every key lands in
// the cell it was typed into, in the order typed, however fast the keys come and whatever the program was
// doing when they came. The table file is read back byte by byte after every round.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include "app/getfields/xbp_mle_column.h"
#include "platform/value/date.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/desktop/memo_table.h"
#include "tests/desktop/stacking.h"
#include "tests/desktop/typing_table.h"

namespace {

constexpr std::uint32_t kDown = 0xff54, kTab = 0xff09, kEsc = 0xff1b, kReturn = 0xff0d;

using namespace zytest::typing;

class DesktopBrowseTypingTest : public TypingTableTest {
  protected:
    void SetUp() override {
        TypingTableTest::SetUp();
        openTable([](int i) { return "Name" + std::to_string(i); });
    }

    // Edit mode has ended after a command's box or dialog closed: a command stores the typed value and ends
    // the edit before it acts. (An editor still open is ended with Esc handed to it: where the window system
    // puts a key typed while it gives the keyboard back is not what these tests look at.)
    void endEditAfterABox() {
        auto active = zy::XbpGetColumn::activeColumn();
        EXPECT_FALSE(active) << "the command ended the edit";
        if (!active) return;
        ASSERT_TRUE(active->editorWindow());
        ASSERT_TRUE(GuiDriver::pressKey(*active->editorWindow(), xpp::KEY_ESC));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !zy::XbpGetColumn::activeColumn(); }, 5000));
    }
    // Ends edit mode with Esc, as typed, and waits until it has. A column left by a click stays in edit
    // mode: Enter first opens the cursor's cell, which ends that.
    void endEdit() {
        auto active = zy::XbpGetColumn::activeColumn();
        if (active && active != b->getColumn(b->colPos())) desk().typeInTurnAsUser({kReturn});
        desk().typeInTurnAsUser({kEsc});
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !zy::XbpGetColumn::activeColumn(); }, 5000));
    }
};

const Typed kTyped[] = {
    {kName, "Quick", "Quick     "}, {kAmt, "1.11", "        1.11"}, {kAmt, "123", "      123.00"},
    {kCode, "123", "  123"},        {kDat, "12252021", "20211225"}, {kOk, "t", "T"},
    {kAmt, "98.7", "       98.70"}, {kCode, "9071", " 9071"},       {kName, "a.b C", "a.b C     "},
};

// A value typed on an idle cell, then Down: the keys typed before the cell editor has opened go to the
// browse, the later ones to the editor. The first part of the keys is typed before the program has handled
// any, the rest once the first key has opened the editor: every place where the keys may split is tried.
TEST_F(DesktopBrowseTypingTest, EveryKeyTypedQuicklyIntoACellLandsThereInOrder) {
    int round = 0;
    for (const Typed& t : kTyped) {
        std::vector<std::uint32_t> keys = keysOf(t.keys);
        keys.push_back(kDown);
        for (std::size_t split = 1; split <= keys.size(); ++split) {
            ++round;
            SCOPED_TRACE("\"" + t.keys + "\" split after " + std::to_string(split));
            const int row = 1 + (round * 3) % 8;  // never the row the last round's Down went to
            ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            const std::uint32_t recno = recordOnRow(row);
            desk().typeInTurnAsUser({keys.begin(), keys.begin() + std::ptrdiff_t(split)});
            GuiDriver::pumpUntil([] { return zy::XbpGetColumn::activeColumn() != nullptr; }, 5000);
            desk().typeInTurnAsUser({keys.begin() + std::ptrdiff_t(split), keys.end()});
            expect(recno, t.field, t.stored);
            ASSERT_NO_FATAL_FAILURE(expectFile());
            // The value is on disk before the cursor moves on: the move is waited for.
            EXPECT_TRUE(GuiDriver::pumpUntil([&] { return b->rowPos() == row + 1; }, 5000))
                << "one Down moves one row, not to row " << b->rowPos();
            ASSERT_NO_FATAL_FAILURE(endEdit());
        }
    }
}

// A whole row typed at once, from cell to cell with Tab, and the next row's first cell with it; then a value
// typed and a click on another cell at once: the value is stored in the cell it was typed into, nothing in
// the cell clicked.
TEST_F(DesktopBrowseTypingTest, ARowTypedWithTabsAndAValueLeftByAClickLandInTheirCells) {
    for (int row = 2; row <= 6; row += 2) {
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_NO_FATAL_FAILURE(clickCell(row, kName.column));
        const std::uint32_t recno = recordOnRow(row), next = recordOnRow(row + 1);
        std::vector<std::uint32_t> keys;
        for (const Typed* t : {&kTyped[0], &kTyped[1], &kTyped[3], &kTyped[4], &kTyped[5], &kTyped[8]}) {
            for (unsigned char ch : t->keys) keys.push_back(ch);
            keys.push_back(kTab);
            expect(t == &kTyped[8] ? next : recno, t->field, t->stored);
        }
        desk().typeInTurnAsUser(keys);
        ASSERT_NO_FATAL_FAILURE(expectFile());
        ASSERT_NO_FATAL_FAILURE(endEdit());
    }
    for (int row = 1; row <= 7; row += 3) {
        for (const Typed& t : {kTyped[1], kTyped[3], kTyped[0]}) {
            SCOPED_TRACE("\"" + t.keys + "\" on row " + std::to_string(row));
            ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            const std::uint32_t recno = recordOnRow(row);
            const QPoint away = cellOnScreen(row + 1, kAmt.column + kCode.column - t.field.column);
            desk().typeInTurnAsUser(keysOf(t.keys));
            desk().clickAsUser(mainFrame.window, away.x(), away.y());
            expect(recno, t.field, t.stored);
            ASSERT_NO_FATAL_FAILURE(expectFile());
            EXPECT_TRUE(GuiDriver::pumpUntil([&] { return b->rowPos() == row + 1; }, 5000))
                << "the cursor is on row " << b->rowPos() << ", not on the row clicked";
            ASSERT_NO_FATAL_FAILURE(endEdit());
        }
    }
}

// A value typed at once on an idle cell of each kind, then Down or a click on a cell of the next row: the
// first key replaces the value the cell showed and every key after it lands behind it, whenever the window
// system moves the keyboard to the cell editor. A click pressed before the program has handled the first
// key takes the keyboard from the editor as it opens: a whole number's editor, which marks the number it
// opens with, lost that mark then, and "123" typed over 0 was stored as "1230".
TEST_F(DesktopBrowseTypingTest, AValueTypedAtOnceOnAnIdleCellReplacesItsOldValue) {
    int round = 0;
    for (const auto& [t, rounds] :
         {std::pair{kTyped[3], 6}, std::pair{kTyped[7], 4}, std::pair{kTyped[0], 2}, std::pair{kTyped[6], 2},
          std::pair{kTyped[4], 2}, std::pair{kTyped[5], 2}}) {
        for (int i = 0; i < rounds; ++i) {
            for (const bool byClick : {true, false}) {
                ++round;
                SCOPED_TRACE("\"" + t.keys + "\" round " + std::to_string(i + 1) +
                             (byClick ? " click" : " Down"));
                const int row = 1 + round % 7;
                ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
                const std::uint32_t recno = recordOnRow(row);
                std::vector<std::uint32_t> keys = keysOf(t.keys);
                if (!byClick) keys.push_back(kDown);
                const QPoint away =
                    cellOnScreen(row + 1, t.field.column == kName.column ? kAmt.column : kName.column);
                desk().typeInTurnAsUser(keys, 0);
                if (byClick) desk().clickAsUser(mainFrame.window, away.x(), away.y());
                expect(recno, t.field, t.stored);
                ASSERT_NO_FATAL_FAILURE(expectFile());
                EXPECT_TRUE(GuiDriver::pumpUntil([&] { return b->rowPos() == row + 1; }, 5000))
                    << "the cursor is on row " << b->rowPos() << ", not on the row below";
                ASSERT_NO_FATAL_FAILURE(endEdit());
            }
        }
    }
}

// A value typed into a cell and, at once, a key or the wheel that moves the browse elsewhere: the value is
// stored in the record its row showed, and no other record changes. Ctrl+Home and Ctrl+End stay in the cell
// editor, the Down after them stores the value.
TEST_F(DesktopBrowseTypingTest, AValueTypedAndAMoveAtOnceLandsInTheRowItWasTypedInto) {
    constexpr std::uint32_t kCtrl = 0xffe3, kShift = 0xffe1, kUp = 0xff52, kPgUp = 0xff55, kPgDn = 0xff56,
                            kHome = 0xff50, kEnd = 0xff57;
    struct Move {
        const char* name;
        std::vector<std::uint32_t> chord;  // held together; empty: the wheel
        int button;
        bool thenDown = false;
    };
    const Move moves[] = {
        {"Ctrl+PgDn", {kCtrl, kPgDn}, 0},
        {"Ctrl+PgUp", {kCtrl, kPgUp}, 0},
        {"Ctrl+End", {kCtrl, kEnd}, 0, true},
        {"Ctrl+Home", {kCtrl, kHome}, 0, true},
        {"Shift+Tab", {kShift, kTab}, 0},
        {"Up", {kUp}, 0},
        {"wheel down", {}, 5},
        {"wheel up", {}, 4},
    };
    int round = 0;
    for (const Move& m : moves) {
        for (const Typed& t : {kTyped[3], kTyped[1], kTyped[0], kTyped[4]}) {
            ++round;
            SCOPED_TRACE(std::string(m.name) + " after \"" + t.keys + "\"");
            const int row = 2 + round % 6;
            ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            const std::uint32_t recno = recordOnRow(row);
            const QPoint at = cellOnScreen(row, t.field.column);
            desk().typeInTurnAsUser(keysOf(t.keys));
            if (m.chord.empty())
                desk().clickAsUser(mainFrame.window, at.x(), at.y(), m.button);
            else
                desk().typeAsUser(m.chord);
            if (m.thenDown) desk().typeInTurnAsUser({kDown});
            expect(recno, t.field, t.stored);
            ASSERT_NO_FATAL_FAILURE(expectFile());
            // The value may be stored before the Down is handled (Ctrl+Home and Ctrl+End leave the cell): the
            // cursor follows once it is.
            if (m.thenDown) {
                EXPECT_TRUE(GuiDriver::pumpUntil([&] { return b->rowPos() == row + 1; }, 5000))
                    << "the cursor is on row " << b->rowPos() << ", not below the row typed into";
            }
            EXPECT_GT(b->colPos(), 1) << "the cursor stands where a key typed is taken";
            ASSERT_NO_FATAL_FAILURE(endEdit());
            desk().typeAsUser({kCtrl, kHome});
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return recordOnRow(1) == 1; }, 5000));
        }
    }
}

// A value typed into a cell and, at once, F3 (delete) or F4 (recall): the value is stored in the record its
// row showed before the command asks anything, also when the answer is No, and the answer acts on that
// record.
TEST_F(DesktopBrowseTypingTest, AValueTypedAndDeleteOrRecallAtOnceIsStoredFirst) {
    constexpr std::uint32_t kF3 = 0xffc0, kF4 = 0xffc1;
    int round = 0;
    for (const Typed& t : {kTyped[1], kTyped[0], kTyped[4], kTyped[6]}) {
        for (const auto& [key, answer, flag] :
             {std::tuple{kF3, "No", " "}, std::tuple{kF3, "Yes", "*"}, std::tuple{kF4, "Yes", " "}}) {
            ++round;
            SCOPED_TRACE(std::string(key == kF3 ? "F3 " : "F4 ") + answer + " after \"" + t.keys + "\"");
            const int row = 2 + round % 6;
            if (b->rowPos() != row || b->colPos() != t.field.column) {
                ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            }
            const std::uint32_t recno = recordOnRow(row);
            expect(recno, t.field, t.stored);
            GuiDriver::clearMessageBoxes();
            GuiDriver::answerNextMessageBox(answer);
            desk().typeInTurnAsUser(keysOf(t.keys));
            desk().typeAsUser({key});
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }, 5000));
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }, 5000));
            // The next keys go through the X server: the keyboard back in the main window first.
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::hasKeyboardOnScreen(*main); }, 5000));
            EXPECT_EQ(GuiDriver::messageBoxes().at(0).text,
                      key == kF3 ? "Delete this record?" : "Restore deleted record?");
            expect(recno, kFlag, flag);
            ASSERT_NO_FATAL_FAILURE(expectFile());
            EXPECT_EQ(recordOnRow(b->rowPos()), recno);
            ASSERT_NO_FATAL_FAILURE(endEditAfterABox());
            if (key == kF3 && std::string(answer) == "Yes") --round;  // F4 next on the same row
        }
    }
}

// A value typed into a cell and, at once, a command key that opens a dialog: the value is stored in its
// record before the dialog opens, and the key runs its command, not the menu of the same letter, whether
// the cell editor had the keyboard yet or not (Alt+U is also the "Utilities" menu's key).
TEST_F(DesktopBrowseTypingTest, AValueTypedAndACommandKeyAtOnceIsStoredBeforeTheCommandOpens) {
    constexpr std::uint32_t kAlt = 0xffe9, kF6 = 0xffc3;
    struct Command {
        std::vector<std::uint32_t> chord;
        const char* dialog;
    };
    const Command commands[] = {
        {{kAlt, 'u'}, "Bulk Recall Records"}, {{kAlt, 'g'}, "Goto Record Number"},
        {{kAlt, 'd'}, "Bulk Delete Records"}, {{kAlt, 'l'}, "Locate Records"},
        {{kF6}, "Set Scope/Filter"},
    };
    int round = 0;
    for (const Command& c : commands) {
        for (const Typed& t : {kTyped[3], kTyped[0], kTyped[1], kTyped[4], kTyped[6]}) {
            ++round;
            SCOPED_TRACE(std::string(c.dialog) + " after \"" + t.keys + "\"");
            const int row = 2 + round % 6;
            if (b->rowPos() != row || b->colPos() != t.field.column) {
                ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            }
            const std::uint32_t recno = recordOnRow(row);
            expect(recno, t.field, t.stored);
            desk().typeInTurnAsUser(keysOf(t.keys));
            // The dialog runs its own event loop: the file is read while it is open, then it is closed.
            std::string whileOpen;
            const int before = GuiDriver::dialogActionsRun();
            GuiDriver::actOnNextDialog(c.dialog, [&](xpp::XbpDialog& dlg) {
                whileOpen = zytest::readBytes(file);
                GuiDriver::closeWindow(dlg);
            });
            desk().typeAsUser(c.chord);
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::dialogActionsRun() > before; }, 10000))
                << "the command's dialog opened";
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled(c.dialog); }, 5000));
            ASSERT_EQ(whileOpen.substr(header + (recno - 1) * length, length),
                      expected.substr(header + (recno - 1) * length, length))
                << "stored before the dialog opened";
            ASSERT_NO_FATAL_FAILURE(expectFile());
            EXPECT_EQ(recordOnRow(b->rowPos()), recno);
            ASSERT_NO_FATAL_FAILURE(endEditAfterABox());
        }
    }
}

// Typing into a memo cell as a quick typist does: the first key opens the memo window, whose text area has
// the keyboard only once the window system has moved the focus there; every key typed meanwhile goes into
// the browse. DBT (DBFNTX) and FPT (FOXCDX) memos; the memo read back from the files by another work area.
class DesktopMemoTypingTest : public MemoTableTest {
  protected:
    std::string oldMemo(int i) const override { return "Old memo " + std::to_string(i); }
    // The memo of every record as another work area reads it from the files.
    std::vector<std::string> memosOnDisk() {
        const int previous = xpp::select();
        xpp::dbSelectArea(0);
        std::vector<std::string> out;
        EXPECT_TRUE(xpp::dbUseArea(false, engine(), file, "DISK", true, true));
        for (std::uint32_t r = 1; r <= 10; ++r) {
            xpp::dbGoto(r);
            out.push_back(xpp::fieldGet(2).strOrEmpty());
        }
        xpp::dbCloseArea();
        xpp::dbSelectArea(previous);
        return out;
    }
};

// A text typed at once on an idle memo cell lands whole in the memo window, first key included, whenever
// the focus reaches the window; Alt+O typed right after it stores the text, into that record only.
TEST_P(DesktopMemoTypingTest, EveryKeyTypedAtOnceAfterTheFirstKeyOfAMemoCellLandsInTheMemo) {
    constexpr std::uint32_t kAlt = 0xffe9;
    zytest::DesktopSession& desk = zytest::DesktopSession::start();
    std::vector<std::string> expected = memosOnDisk();
    const char* texts[] = {"Quick", "ab", "Hello memo world", "x y z", "12.50 paid", "Typed at once!"};
    for (int round = 0; round < 12; ++round) {
        const std::string text = texts[round % 6] + std::to_string(round);
        SCOPED_TRACE("round " + std::to_string(round) + ": \"" + text + "\"");
        const int row = 1 + (round * 3) % 9;
        if (b->rowPos() == row && b->colPos() == kNote) {
            ASSERT_TRUE(GuiDriver::clickCell(*b, row == 1 ? 2 : 1, kNote));
            GuiDriver::settle();
        }
        const QPoint at = xpp::guiCall([&] {
            QWidget* cells = memo->dataArea()->widget();
            const int rh = b->rowHeight();
            return cells->mapToGlobal(QPoint(cells->width() / 2, (row - 1) * rh + rh / 2));
        });
        desk.clickAsUser(zytest::xWindow(*main), at.x(), at.y());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->rowPos() == row && b->colPos() == kNote; }));
        const std::uint32_t recno = std::uint32_t(std::stoul(b->rowTexts(row).at(0)));
        std::vector<std::uint32_t> keys(text.begin(), text.end());
        desk.typeInTurnAsUser(keys);
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return memoOpen() && memo->memoDialog()->editBuffer() == text; }, 5000))
            << "the memo window holds \"" << (memoOpen() ? memo->memoDialog()->editBuffer() : "") << "\"";
        const std::uint32_t memoWindow = zytest::xWindow(*memo->memoDialog());
        desk.typeAsUser({kAlt, 'o'});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !memoOpen(); }, 5000)) << "Alt+O closes the window";
        // Hidden for the program is not yet gone from the screen: a click meanwhile would land in it.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !desk.managed(memoWindow); }))
            << "the memo window leaves the screen";
        expected.at(recno - 1) = text;
        GuiDriver::pumpUntil([&] { return memosOnDisk() == expected; });
        ASSERT_EQ(memosOnDisk(), expected);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mainActiveOnScreen(); }))
            << "the keyboard is back in the main window, as the window manager and the program see it";
    }
}

INSTANTIATE_TEST_SUITE_P(Memos, DesktopMemoTypingTest, ::testing::Values("DBFNTX", "FOXCDX"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
