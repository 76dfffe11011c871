/*
 * Drives editable browse columns over a real table and checks the cursor, the editor and the
 * stored data after each step. Each test works on a fresh window, mostly the twelve-record table
 * window of the fixture. Keys go either to the focused control or straight into a column's key
 * method when its answer matters. Events are then pumped until things settle, because focus
 * changes and posted requests arrive later than the call that causes them. Stored values are read
 * back through a second work area, and once by a child process, so a value that is merely
 * displayed does not pass for a saved one.
 */
#include "app/getfields/xbp_get_column.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/gui_fixtures.h"
#include "support/raised_error.h"
#include "tests/app/getfields/browse_columns_fixture.h"

namespace zy::coltest {
namespace {

using namespace xpp;

constexpr int kF2 = KEY_VIRTUAL + 113;
constexpr int kAltX = KEY_ALT + KEY_VIRTUAL + 'X';

// A second process opens the table shared and writes field ZY_FIELD of record ZY_RECNO to seen.txt.
ZY_CHILD_SCENARIO(ReadFieldOfTable) {
    // The inputs come from environment variables that seenByChild sets. Exit codes 2 and 3 tell a
    // table that would not open from an output file that could not be created.
    if (!dbUseArea(true, "DBFNTX", std::getenv("ZY_TABLE"), "T", true, true)) return 2;
    dbGoto(std::uint32_t(std::atoi(std::getenv("ZY_RECNO"))));
    const Value v = fieldGet(fieldPos(std::getenv("ZY_FIELD")));
    // The name is relative, so the child has to run in the table's temporary directory, where the
    // parent looks for the file.
    std::FILE* f = std::fopen("seen.txt", "w");
    if (!f) return 3;
    std::fputs(v.str().c_str(), f);
    std::fclose(f);
    dbCloseAll();
    return 0;
}

// Returns the field as another process reads it, padding spaces included, since getline stops only
// at a line end. A failed child is recorded as a test failure, and the text may then be empty.
std::string seenByChild(const TableWindow& w, int recno, const std::string& field) {
    const int rc =
        zytest::runChild("ReadFieldOfTable", w.dir.str(),
                         {"ZY_TABLE=" + w.file, "ZY_RECNO=" + std::to_string(recno), "ZY_FIELD=" + field});
    EXPECT_EQ(rc, 0);
    std::ifstream in(w.dir.file("seen.txt"));
    std::string s;
    std::getline(in, s);
    return s;
}

TEST(XbpGetColumn, KeysOnAnIdleCell) {
    struct Case {
        int key;
        bool opens;
        std::string text;  // the editor's text when it opens
    } cases[] = {
        {KEY_ENTER, true, "Name1     "},
        {'Z', true, "Z         "},
        {kF2, false, ""},
        {KEY_ESC, false, ""},
    };
    for (const auto& c : cases) {
        TableWindow w;
        // The answer is checked only for keys that open the editor; for the others the condition
        // is false whatever keyBoard returns.
        EXPECT_FALSE(w.col(2)->keyBoard(c.key) && c.opens) << c.key;  // an opening answers false
        GuiDriver::settle();
        EXPECT_EQ(w.editingAt(2), c.opens) << c.key;
        if (c.opens) {
            EXPECT_EQ(w.col(2)->editor()->editBuffer(), c.text) << c.key;
        }
        EXPECT_EQ(w.browse->rowPos(), 1);
        // Opening with Z shows a changed text in the editor, yet nothing may reach the file before
        // the cell is left.
        EXPECT_EQ(w.onDisk(1, "NAME").str(), "Name1     ");
    }
}

TEST(XbpGetColumn, APrintableKeyOpensTheEditorExactlyOverTheCellHoldingOnlyThatKey) {
    TableWindow w;
    // The fixture starts in column 2 of row 1, so Down and Right lead to row 2, column 3.
    w.keys({KEY_DOWN, KEY_RIGHT});  // AMT of record 2
    w.keys({'7'});
    ASSERT_TRUE(w.editingAt(3));
    EXPECT_EQ(w.browse->rowPos(), 2);
    // Record 2 starts with 2 * 1.5 = 3, so a plain 7 shows that the key replaced the old number
    // instead of being added to it.
    EXPECT_EQ(w.col(3)->editor()->value.num(), 7);
    w.keys({KEY_ENTER});  // stores and moves on to DAT
    EXPECT_EQ(w.onDisk(2, "AMT").num(), 7);
    EXPECT_TRUE(w.editingAt(4));
    EXPECT_FALSE(w.col(3)->active());
}

TEST(XbpGetColumn, AltF4PostsTheCloseRequestAndDoesNothingElse) {
    for (bool editing : {false, true}) {
        TableWindow w;
        if (editing) w.keys({KEY_ENTER});
        EXPECT_TRUE(w.col(2)->keyBoard(KEY_ALT_F4));
        GuiDriver::settle();
        // The count is raised by the main window's close callback, which only counts, so the table
        // window is still there for the check of the edit state.
        EXPECT_EQ(w.closeRequests, 1);
        EXPECT_EQ(w.col(2)->active(), editing);
    }
}

// Each key in the editor of a cell in row 2; where the editor is afterwards and what it answered.
TEST(XbpGetColumn, KeysInTheEditor) {
    struct Case {
        int startCol;
        int key;
        int row, col;    // the cursor afterwards
        int editingCol;  // 0: no editor open
        bool answer;
    } cases[] = {
        {5, KEY_ENTER, 3, 2, 2, true},  // last column: next row, first field column
        {3, KEY_ENTER, 2, 4, 4, true},     {5, KEY_TAB, 3, 2, 2, true},
        {3, KEY_TAB, 2, 4, 4, true},       {3, KEY_SH_TAB, 2, 2, 2, true},
        {2, KEY_SH_TAB, 1, 5, 5, true},  // past the record numbers, which take no key: the row above
        {3, KEY_DOWN, 3, 3, 3, true},      {3, KEY_UP, 1, 3, 3, true},
        {3, KEY_PGDN, 0, 3, 3, true},  // row checked through the record below
        {3, KEY_PGUP, 1, 3, 3, true},      {3, KEY_CTRL_PGDN, 0, 3, 3, true},
        {3, KEY_CTRL_PGUP, 1, 3, 3, true}, {3, KEY_ESC, 2, 3, 0, true},
        {3, kAltX, 2, 3, 3, false},
    };
    // Every case starts in row 2, which leaves room to move both up and down. For example, Enter
    // in column 5 ends in row 3, column 2.
    for (const auto& c : cases) {
        TableWindow w;
        w.keys({KEY_DOWN});
        ASSERT_TRUE(w.browse->setColPos(c.startCol));
        w.browse->forceStable();
        w.keys({KEY_ENTER});
        ASSERT_TRUE(w.editingAt(c.startCol)) << c.key;
        // The key is handed over directly because a simulated key press would not give back the
        // column's answer.
        EXPECT_EQ(w.col(c.startCol)->keyBoard(c.key), c.answer) << c.key;
        GuiDriver::settle();
        EXPECT_EQ(w.browse->colPos(), c.col) << c.key;
        if (c.row > 0) {
            EXPECT_EQ(w.browse->rowPos(), c.row) << c.key;
        }
        if (c.editingCol > 0) {
            EXPECT_TRUE(w.editingAt(c.editingCol)) << c.key;
        }
        if (c.editingCol == 0) {
            // All four field columns are searched, since a wrong move could have left an editor
            // open in a column other than the starting one.
            for (const auto& col : w.cols) {
                EXPECT_FALSE(col->editor() && col->editor()->isVisible()) << c.key;
            }
        }
        if (c.key == KEY_PGDN) {
            // How far a page goes depends on how many rows fit in the window, so only the
            // direction is checked.
            EXPECT_GT(w.recno(), 2u);
        }
        if (c.key == KEY_CTRL_PGDN) {
            EXPECT_EQ(w.recno(), std::uint32_t(kRecords));
        }
        if (c.key == KEY_CTRL_PGUP) {
            EXPECT_EQ(w.recno(), 1u);
        }
        // No case types anything, so moving through the cells must leave the names as they were,
        // padded to the field's ten characters.
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(w.onDisk(r, "NAME").str(), nameOf(r) + std::string(10 - nameOf(r).size(), ' '));
    }
}

TEST(XbpGetColumn, EnterTabAndTheCursorKeysStoreAChangedValueAndMove) {
    TableWindow w;
    w.keys({KEY_ENTER});
    w.type("Ann");
    w.keys({KEY_DOWN});  // NAME of record 1 stored, editor on record 2
    // The fixture turns insert mode off, so Ann overwrites the first three letters of Name1 and
    // the rest stays: Anne1.
    EXPECT_EQ(w.onDisk(1, "NAME").str(), "Anne1     ");
    // Rows count from 1 but the texts from 0: index 0 is the record number and index 1 is NAME.
    EXPECT_EQ(w.browse->rowTexts(1)[1], "Anne1     ");
    ASSERT_TRUE(w.editingAt(2));
    EXPECT_EQ(w.col(2)->editor()->editBuffer(), "Name2     ");
    EXPECT_EQ(seenByChild(w, 1, "NAME"), "Anne1     ");  // the lock is released: another process sees it

    w.keys({KEY_TAB});  // unchanged NAME: on to AMT
    ASSERT_TRUE(w.editingAt(3));
    w.type("42.5");
    w.keys({KEY_TAB});
    EXPECT_DOUBLE_EQ(w.onDisk(2, "AMT").num(), 42.5);
    ASSERT_TRUE(w.editingAt(4));
    w.keys({KEY_HOME});
    // The digits fill month, day and year in turn. The fixture switches the century on, so the
    // year takes four digits: 12, 31, 2023.
    w.type("12312023");
    w.keys({KEY_ENTER});
    EXPECT_EQ(w.onDisk(2, "DAT").date().jd, makeDate(2023, 12, 31).jd);
    ASSERT_TRUE(w.editingAt(5));
    w.type("Y");
    w.keys({KEY_UP});  // the logical stored, the editor on OK of record 1
    EXPECT_TRUE(w.onDisk(2, "OK").log());
    ASSERT_TRUE(w.editingAt(5));
    EXPECT_EQ(w.browse->rowPos(), 1);
    w.keys({KEY_ENTER});  // Enter in the last column: the first field column of the next row
    ASSERT_TRUE(w.editingAt(2));
    EXPECT_EQ(w.browse->rowPos(), 2);
    EXPECT_EQ(w.recno(), 2u);
    EXPECT_EQ(w.onDisk(1, "OK").log(), false);  // unchanged values were not changed
    EXPECT_EQ(w.onDisk(3, "NAME").str(), "Name3     ");
    GuiDriver::screenshot(*w.win, xpp::test::GuiDriver::screenshotPath("get_columns.png"));
}

// The editor that stored a changed value and moved on hears of its lost focus only after the browse stands on
// the next record: the value must not land there as well.
TEST(XbpGetColumn, AValueChangedInTheLastColumnAndLeftByEnterLandsInItsOwnRecordOnly) {
    TableWindow w;
    // OK of records 2 and 3 both true first (Up and Down keep the editor in its column).
    w.keys({KEY_ENTER, KEY_DOWN, KEY_TAB, KEY_TAB, KEY_TAB, KEY_DOWN});
    ASSERT_TRUE(w.editingAt(5));
    // Only record 3 needs this: the fixture makes OK true for even record numbers, so record 2 is
    // true already.
    w.type("Y");
    w.keys({KEY_UP});
    ASSERT_TRUE(w.editingAt(5));
    EXPECT_EQ(w.browse->rowPos(), 2);
    ASSERT_TRUE(w.onDisk(2, "OK").log());
    ASSERT_TRUE(w.onDisk(3, "OK").log());

    // With both records true, an N that also landed in record 3 would show up as false there. Had
    // record 3 been false already, the stray store would go unnoticed.
    w.type("N");
    w.keys({KEY_ENTER});  // stored in record 2; the editor goes on to NAME of record 3
    ASSERT_TRUE(w.editingAt(2));
    EXPECT_EQ(w.browse->rowPos(), 3);
    // Closes the editor that moved on to record 3, so that a late loss of focus has also been
    // handled before the file is read.
    w.keys({KEY_ESC});
    GuiDriver::settle();
    EXPECT_FALSE(w.onDisk(2, "OK").log());
    EXPECT_TRUE(w.onDisk(3, "OK").log()) << "record 3 keeps its own value";
    EXPECT_EQ(w.onDisk(3, "NAME").str(), "Name3     ");
}

TEST(XbpGetColumn, EscUndoesTheTypingAndClosesTheEditor) {
    TableWindow w;
    w.keys({KEY_ENTER});
    w.type("Bob");
    w.keys({KEY_ESC});
    EXPECT_FALSE(w.col(2)->active());
    // The editor object outlives Esc and is merely hidden; destroying the column is what removes
    // it.
    EXPECT_FALSE(w.col(2)->editor()->isVisible());
    EXPECT_EQ(XbpGetColumn::activeColumn(), nullptr);
    EXPECT_EQ(w.onDisk(1, "NAME").str(), "Name1     ");
    EXPECT_EQ(w.browse->rowTexts(1)[1], "Name1     ");
    // The focus has to return to the browse, because its key handler is what passes the next key
    // to a column.
    EXPECT_TRUE(w.browse->hasInputFocus());
}

TEST(XbpGetColumn, AnImpossibleDateLeftByDownLeavesTheRecordAndTheShownDateAndSaysSo) {
    TableWindow w;
    ASSERT_TRUE(w.browse->setColPos(4));
    w.browse->forceStable();
    // The text is taken before editing, so the later comparison does not depend on the date
    // format.
    const std::string shown = w.browse->rowTexts(1)[3];
    w.keys({KEY_ENTER, KEY_HOME});
    // Overwrites month and day of January 1st 2024 and leaves the year, giving 02/30/2024.
    w.type("0230");  // February 30th
    ASSERT_TRUE(w.col(4)->editor()->badDate());
    GuiDriver::clearMessageBoxes();
    // The answer is queued before the key that brings up the box, so that the box does not wait
    // for a user.
    GuiDriver::answerNextMessageBox("OK");
    w.keys({KEY_DOWN});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Illegal data");
    EXPECT_EQ(w.onDisk(1, "DAT").date().jd, makeDate(2024, 1, 1).jd);
    EXPECT_EQ(w.browse->rowTexts(1)[3], shown);
    // The refused value does not hold the cursor back: the editor still goes on to the next
    // record.
    ASSERT_TRUE(w.editingAt(4));
    EXPECT_EQ(w.browse->rowPos(), 2);
    EXPECT_EQ(w.onDisk(2, "DAT").date().jd, makeDate(2024, 1, 2).jd);
}

TEST(XbpGetColumn, AnImpossibleDateLeftByAClickOnAnotherCellIsPutBackWithTheSameMessage) {
    TableWindow w;
    ASSERT_TRUE(GuiDriver::focus(*w.browse));  // its window active, as under the user's hand
    ASSERT_TRUE(w.browse->setColPos(4));
    w.browse->forceStable();
    const std::string shown = w.browse->rowTexts(1)[3];
    // Comparing the whole file also catches a store into the clicked record, not just into the one
    // edited.
    const std::string bytes = zytest::readBytes(w.file);
    w.keys({KEY_ENTER, KEY_HOME});
    w.type("0230");  // February 30th
    ASSERT_TRUE(w.col(4)->editor()->badDate());
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::clickCellAsUser(*w.browse, 3, 2));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    GuiDriver::settle();
    // Exactly one box: leaving the cell by a click must not report the same date twice.
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Illegal data");
    EXPECT_EQ(w.browse->rowPos(), 3);
    EXPECT_EQ(w.browse->rowTexts(1)[3], shown);
    EXPECT_EQ(zytest::readBytes(w.file), bytes);
}

TEST(XbpGetColumn, ADoubleClickOpensTheEditorOnTheClickedCell) {
    TableWindow w;
    ASSERT_TRUE(xpp::test::GuiDriver::clickCell(*w.browse, 3, 3, true));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w.editingAt(3); }));
    EXPECT_EQ(w.browse->rowPos(), 3);
    // Record 3 holds 3 * 1.5 = 4.5, so the editor was loaded from the clicked row and not from row
    // 1, where the cursor stood.
    EXPECT_DOUBLE_EQ(w.col(3)->editor()->value.num(), 4.5);
}

TEST(XbpGetColumn, AClickInAnotherColumnStoresAndKeepsTheFirstColumnInEditMode) {
    TableWindow w;
    w.keys({KEY_ENTER});
    w.type("Cy");
    ASSERT_TRUE(xpp::test::GuiDriver::clickCell(*w.browse, 1, 4));
    GuiDriver::settle();
    EXPECT_EQ(w.onDisk(1, "NAME").str(), "Cyme1     ");
    // Edit mode belongs to the column and not to the visible editor: after the click the column
    // stays active with its editor hidden, which is why a click back into it opens the editor
    // again.
    EXPECT_TRUE(w.col(2)->active());
    EXPECT_FALSE(w.col(2)->editor()->isVisible());
    EXPECT_FALSE(w.col(4)->active());
    ASSERT_TRUE(xpp::test::GuiDriver::clickCell(*w.browse, 2, 2));  // back: the editor opens again
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w.editingAt(2); }));
    EXPECT_EQ(w.col(2)->editor()->editBuffer(), "Name2     ");
}

TEST(XbpGetColumn, OpeningAnotherColumnEndsTheFirstColumnsEditMode) {
    TableWindow w;
    w.keys({KEY_ENTER});
    ASSERT_TRUE(w.editingAt(2));
    // Unlike a click, read opens the other column's editor, and that takes the edit mode away from
    // the first column.
    w.col(4)->read(1);
    GuiDriver::settle();
    EXPECT_FALSE(w.col(2)->active());
    EXPECT_TRUE(w.col(4)->active());
    EXPECT_EQ(XbpGetColumn::activeColumn(), w.col(4));
}

TEST(XbpGetColumn, TheActiveColumnIsHeldPerThread) {
    TableWindow w;
    w.keys({KEY_ENTER});
    ASSERT_EQ(XbpGetColumn::activeColumn(), w.col(2));
    // Starts with a column that is not null, so the null found afterwards must have been written
    // by the thread.
    std::shared_ptr<XbpGetColumn> seen = w.col(3);
    std::thread([&] { seen = XbpGetColumn::activeColumn(); }).join();
    EXPECT_EQ(seen, nullptr);
}

TEST(XbpGetColumn, ResizingWhileEditingKeepsTheEditorOverTheCell) {
    TableWindow w;
    w.keys({KEY_DOWN, KEY_ENTER});
    ASSERT_TRUE(w.editingAt(2));
    // The new width moves the cell's right edge, and editingAt compares the editor with the cell's
    // rectangle, so an editor left at its old size fails.
    w.col(2)->setWidth(150);
    w.browse->forceStable();
    GuiDriver::settle();
    EXPECT_TRUE(w.editingAt(2));
    EXPECT_EQ(w.col(2)->editor()->currentSize().width, w.col(2)->dataArea()->currentSize().width);
}

TEST(XbpGetColumn, DestroyingTheActiveColumnClearsActiveColumn) {
    TableWindow w;
    w.keys({KEY_ENTER});
    auto c = w.col(2);
    c->destroy();
    EXPECT_EQ(XbpGetColumn::activeColumn(), nullptr);
    // The column object itself lives on, held here and by the fixture, so it can still be asked
    // after its editor is gone.
    EXPECT_EQ(c->editor(), nullptr);
    EXPECT_FALSE(c->active());
}

TEST(XbpGetColumn, AColumnWithoutABrowseAboveFailsWithIllegalParent) {
    xpp::test::DialogScope d;
    auto c = std::make_shared<XbpGetColumn>(d.area());
    // Constructing the column under a plain drawing area raises nothing; the parent is refused in
    // create, and the column must not count as created afterwards.
    auto err = zytest::raisedError([&] { c->create(); });
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->description, "Illegal parent defined for XbpGetColumn");
    EXPECT_NE(c->status(), XBP_STAT_CREATE);
}

TEST(XbpGetColumn, AReadOnlyTableWindowOpensNoEditorAndKeepsTheCursorDrawn) {
    TableWindow w(true);
    // A pixel at the right end of a cell (no text there): the cursor's colour or the plain background.
    const auto pixel = [&](int row) {
        const Value r = w.col(2)->dataArea()->cellRect(row);
        const auto& a = *r.arr();
        return xpp::test::GuiDriver::pixelAt(*w.col(2)->dataArea(),
                                             {int(a[2].num()) - 3, int(a[1].num() + a[3].num()) / 2});
    };
    const int cursor = pixel(1), plain = pixel(2);
    // If both colours were equal, the comparisons at the end would prove nothing about the cursor.
    ASSERT_NE(cursor, plain);
    w.keys({KEY_ENTER, 'Q'});
    ASSERT_TRUE(xpp::test::GuiDriver::clickCell(*w.browse, 1, 2, true));
    GuiDriver::settle();
    // The fixture's key handler returns early in a read-only window, so the keys pressed above
    // never got here. This call tests the column's own refusal.
    w.col(2)->keyBoard(KEY_ENTER);  // even when a key reaches the column
    GuiDriver::settle();
    for (const auto& c : w.cols) {
        EXPECT_FALSE(c->active());
        // No editor was ever made, which is stricter than one that exists but is hidden.
        EXPECT_EQ(c->editor(), nullptr);
    }
    EXPECT_EQ(pixel(1), cursor);
    EXPECT_EQ(pixel(2), plain);
    EXPECT_EQ(w.onDisk(1, "NAME").str(), "Name1     ");
}

}  // namespace
}  // namespace zy::coltest
