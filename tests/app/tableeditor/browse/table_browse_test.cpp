// The table browse in a table window of an editor run in the test's thread: columns, status line, cell
// edits under a record lock, the key table, closed areas and related browses.
#include "tests/app/tableeditor/browse/browse_fixture.h"

#include "support/child_locks.h"
#include "support/file_bytes.h"

#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace {

TEST_F(TableBrowseTest, ColumnsFollowTheFields) {
    auto w = open(makeFile("T.DBF"));
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    ASSERT_TRUE(b);
    EXPECT_EQ(state->oFocusBrowse, b);
    ASSERT_EQ(b->colCount(), 8);
    EXPECT_EQ(b->colPos(), 2);
    EXPECT_EQ(b->getColumn(1)->headingText(), "RECORD #");
    // The record number column is disabled, so the cursor starts in column 2, and field n of the
    // table sits in browse column n + 1.
    EXPECT_FALSE(b->getColumn(1)->isEnabled());
    const std::vector<std::string> captions{"NAME [C,10,0]", "CODE [C,5,0]",  "AMT [N,8,2]", "QTY [N,5,0]",
                                            "BIG [N,19,0]",  "NOTE [M,10,0]", "OK [L,1,0]"};
    // Column i belongs to captions[i - 2]. The cargo holds the bare field name, which is the
    // caption up to its first blank: "NAME [C,10,0]" gives "NAME".
    for (int i = 2; i <= 8; ++i) {
        EXPECT_EQ(b->getColumn(i)->headingText(), captions[i - 2]);
        EXPECT_EQ(b->getColumn(i)->cargo.str(), captions[i - 2].substr(0, captions[i - 2].find(' ')));
    }
    auto col = [&](int n) { return std::dynamic_pointer_cast<zy::XbpGetColumn>(b->getColumn(n)); };
    EXPECT_EQ(col(2)->picture, "");
    EXPECT_EQ(col(3)->picture, "@!");  // CODE occurs in "CCODE,PCODE"
    // The picture has as many nines before the point as the field's full length, then its
    // decimals: N 8,2 gives 8 + 1 + 2 = 11 characters. Cell texts of such a field are therefore 11
    // wide, not 8.
    EXPECT_EQ(col(4)->picture, "99999999.99");
    auto qty = std::dynamic_pointer_cast<zy::XbpSpinbuttonColumn>(b->getColumn(5));
    auto big = std::dynamic_pointer_cast<zy::XbpSpinbuttonColumn>(b->getColumn(6));
    ASSERT_TRUE(qty && big);
    // The upper limit is the largest number the field's digits can hold: five digits give 99999.
    EXPECT_EQ(qty->numLimits(), (std::pair<std::int64_t, std::int64_t>{0, 99999}));
    // Nineteen nines would exceed the largest 64-bit signed integer, about 9.22e18, so the limit
    // stops at that maximum instead of overflowing.
    EXPECT_EQ(big->numLimits().second, std::numeric_limits<std::int64_t>::max());
    auto memo = std::dynamic_pointer_cast<zy::XbpMleColumn>(b->getColumn(7));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->picture, "");
    // The memo of record 1 is 100,000 characters: the column is as wide as the 40 its cell shows.
    EXPECT_LE(memo->currentSize().width, *zy::StringLength(std::string(40, 'X')) + 16);
    EXPECT_EQ(b->rowTexts(1)[0], "1");
    GuiDriver::screenshot(*w, GuiDriver::screenshotPath("table_browse.png"));
}

TEST_F(TableBrowseTest, StatusLineCountsEveryRecordAndShowsReadOnlyAfterTheFirstMove) {
    auto w = open(makeFile("T.DBF"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->statusText(), "TAG: NONE, KEY: NONE, SHARED, DBE: DBFNTX, RECORDS: 5");
    // Another table current: the status line is still the window's own.
    auto r = open(makeFile("R.DBF"), true);
    ASSERT_TRUE(r);
    // Opening with true as second argument puts READONLY where the first window shows SHARED.
    EXPECT_EQ(r->statusText(), "TAG: NONE, KEY: NONE, READONLY, DBE: DBFNTX, RECORDS: 5");
    xpp::dbSelectArea(w->area);
    xpp::ordCreate(data.file("T.NTX"), "T", "NAME");
    // The order was created in w's area, but r's area is made current before the update. The line
    // can show tag T only if UpdateStatus reads the window's own area instead of the current one.
    xpp::dbSelectArea(r->area);
    w->UpdateStatus();
    EXPECT_EQ(w->statusText(), "TAG: T, KEY: NAME, SHARED, DBE: DBFNTX, RECORDS: 5");
    // Deleted records count, shown pink while lShowDeleted is on.
    auto b = browseOf(*w);
    b->goTop();
    // The browse has to be stable before colours are read, as the loop inspects the rows as they
    // are shown.
    b->forceStable();
    int pinkRows = 0;
    // Rows count from 1. Column 1 is the record number, and colour 3 in the second half of the
    // pair is what the loop takes for pink.
    for (int row = 1; row <= b->rowsShown(); ++row)
        if (b->cellColors(row, 1).second == 3) ++pinkRows;
    EXPECT_EQ(pinkRows, 1);
}

TEST_F(TableBrowseTest, StatusLineFollowsAnAppendAfterPagingAndShowsItOnScreen) {
    auto w = open(makeFile("T.DBF"));
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    // Paging down and back first makes the browse move through the table before the append, so a
    // record count kept from that time would show up as 5 instead of 6.
    b->pageDown();
    b->goTop();
    xpp::dbSelectArea(w->area);
    ASSERT_TRUE(xpp::dbAppend());  // the area's own notices rebuild the line
    xpp::dbCommit();
    xpp::dbUnlock();
    EXPECT_EQ(w->statusText(), "TAG: NONE, KEY: NONE, SHARED, DBE: DBFNTX, RECORDS: 6");
    // statusText() is the text the window has worked out, while oInfoLine's caption is what the
    // control displays. Comparing both catches a line that was rebuilt but not passed on to the
    // control.
    EXPECT_EQ(w->oInfoLine->getCaption().str(), w->statusText());
    b->goBottom();
    // Moving the browse again must not bring the old count back.
    EXPECT_EQ(w->oInfoLine->getCaption().str(), "TAG: NONE, KEY: NONE, SHARED, DBE: DBFNTX, RECORDS: 6");
}

TEST_F(TableBrowseTest, RecordsAppendedToAnEmptyTableByACommandShowAtOnce) {
    const std::string file = data.file("E.DBF");
    zytest::makeTable(file, {{"NAME", "C", 10, 0}}, {});
    auto w = open(file);
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    EXPECT_EQ(b->rowTexts(1).at(0), "<EOF>");
    // As an import appends: record by record in the window's area, the browse left alone.
    xpp::dbSelectArea(w->area);
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(1, Value(name));
    }
    xpp::dbCommit();
    xpp::dbUnlock();
    // The test never refreshes the browse itself; the new rows have to arrive while events are
    // pumped. The single <EOF> row of the empty table cannot satisfy the wait for three.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->rowsShown() >= 3; }));
    std::vector<std::string> shown;
    for (int row = 1; row <= b->rowsShown(); ++row) shown.push_back(b->rowTexts(row).at(0));
    // The exact list also proves that the <EOF> row has gone, not merely that three records were
    // added to it.
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(w->statusText(), "TAG: NONE, KEY: NONE, SHARED, DBE: DBFNTX, RECORDS: 3");
}

TEST_F(TableBrowseTest, TypingIntoASharedCellWritesCommitsAndLeavesNoLock) {
    const std::string file = makeFile("T.DBF");
    auto w = zy::OpenTableWindow(main, file, "DBFNTX", false, false);
    ASSERT_TRUE(w);
    GuiDriver::settle();
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    // The first letter opens the cell's editor, and Down leaves the cell, which stores the value.
    keys({'Z', 'e', 'd', xpp::KEY_DOWN});
    // A character field is padded to its length, so "Zed" comes back with seven blanks.
    EXPECT_EQ(onDisk(file, 1, "NAME").str(), "Zed       ");
    // The lock list is that of the current area, so the window's area has to be selected before
    // asking for it.
    xpp::dbSelectArea(w->area);
    EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
}

TEST_F(TableBrowseTest, EveryStoredCellShowsWhatTheFileHoldsAtOnce) {
    const std::string file = data.file("S.DBF");
    zytest::makeTable(
        file,
        {{"NAME", "C", 10, 0}, {"AMT", "N", 8, 2}, {"QTY", "N", 5, 0}, {"DAT", "D", 8, 0}, {"OK", "L", 1, 0}},
        {{Value("Old"), Value(1.5), Value(3), xpp::ctod("01/02/2020"), Value(false)},
         {Value("Other"), Value(2.5), Value(4), xpp::ctod("01/03/2020"), Value(true)}});
    auto w = open(file);
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    struct Case {
        const char* field;
        std::vector<int> keys;  // typed into the cell, Enter stores it and moves on
        std::string stored;     // the field as text: C as is, N by STR, D by DTOS, L as T or F
    };
    // The cases follow the order of the fields, since Enter moves the cursor one column on and
    // nothing else positions it. The cursor stays on record 1 throughout.
    const Case cases[] = {
        {"NAME", {'Z', 'e', 'd'}, "Zed       "},
        {"AMT", {'4', '2', '.', '5'}, "42.50"},
        {"QTY", {xpp::KEY_ESC, '7'}, "7"},  // a first key on an idle spin cell replaces its number
        {"DAT", {'0', '3', '1', '5', '2', '0', '2', '4'}, "20240315"},
        {"OK", {'T'}, "T"},
    };
    const auto asText = [](const Value& v) -> std::string {
        switch (v.valtype()) {
            case 'N':
                // STR pads a number on the left, so the blanks are trimmed before 42.5 in an N 8,2
                // field is compared as "42.50".
                return xpp::alltrim(xpp::str(v));
            case 'D':
                return xpp::dtos(v.date());
            case 'L':
                return v.log() ? "T" : "F";
            default:
                return v.isString() ? v.str() : "?";
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The column is noted before typing, because Enter has moved the cursor on by the time the
        // cell is read. Columns count from 1 and rowTexts from 0, hence col - 1: NAME is column 2
        // and text 1.
        const int col = b->colPos();
        std::vector<int> typed = c.keys;
        typed.push_back(xpp::KEY_ENTER);
        keys(typed);
        EXPECT_EQ(asText(onDisk(file, 1, c.field)), c.stored);
        // The text is taken before the refresh below; otherwise a cell left showing its old value
        // would be repaired before the comparison.
        const std::string shown = b->rowTexts(1).at(std::size_t(col - 1));
        // What a fresh read of the record shows.
        xpp::dbSelectArea(w->area);
        b->refreshAll().forceStable();
        EXPECT_EQ(shown, b->rowTexts(1).at(std::size_t(col - 1)));
    }
}

TEST_F(TableBrowseTest, ACellLockedElsewhereStaysAsItWas) {
    const std::string file = makeFile("T.DBF");
    auto w = open(file);
    ASSERT_TRUE(w);
    // Area 0 selects a free work area. The call below opens the table in the current area, so
    // without this step it would replace the window's own table.
    xpp::dbSelectArea(0);
    ASSERT_TRUE(xpp::dbUseArea(false, "DBFNTX", file, "OTHER", true, false));
    // Both areas belong to this process, yet the lock held through OTHER must still keep the
    // window's area from locking record 1.
    ASSERT_TRUE(xpp::dbRLock(1));
    xpp::dbSelectArea(w->area);
    GuiDriver::clearMessageBoxes();
    // The answer is queued before the keys that raise the box, so that it is ready when the box
    // opens.
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::focus(*browseOf(*w)));
    keys({'Q', xpp::KEY_DOWN});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Record is currently locked! Not updated.");
    xpp::dbSelectArea("OTHER");
    xpp::dbCloseArea();
    EXPECT_EQ(onDisk(file, 1, "NAME").str(), "Name1     ");
}

// Another program changed record 1 and holds it locked at its own offsets: a value typed into its cell is
// refused with a message, and the cell then shows what the file holds, not what the editor had read.
TEST_F(TableBrowseTest, ARefusedCellEditShowsWhatTheFileHolds) {
    // The counter gives each engine a table of its own: L1.DBF, then L2.DBF.
    int n = 0;
    for (const std::string engine : {"DBFNTX", "DBFCDX"}) {
        SCOPED_TRACE(engine);
        const std::string file = data.file("L" + std::to_string(++n) + ".DBF");
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"AMT", "N", 8, 2}},
                          {{Value("First"), Value(-95.5)}, {Value("Second"), Value(2)}});
        const bool cdx = engine == "DBFCDX";
        if (cdx) {
            ASSERT_TRUE(xpp::dbUseArea(true, engine, file, "MAKE", false));
            // The index takes the table's name with the four characters of ".DBF" replaced, so
            // L2.DBF gets L2.CDX.
            xpp::ordCreate(file.substr(0, file.size() - 4) + ".CDX", "NAME", "NAME");
            xpp::dbCloseArea();
        }
        auto w = open(file, false, engine);
        ASSERT_TRUE(w);
        auto b = browseOf(*w);
        ASSERT_TRUE(GuiDriver::focus(*b));
        keys({xpp::KEY_RIGHT});
        ASSERT_EQ(b->rowTexts(1).at(2), "     -95.50");
        std::string bytes = zytest::readBytes(file);
        // Bytes 8 and 9 of a DBF file hold the header length, low byte first: 0x61 and 0x01 give
        // 97 + 256 = 353. The casts to unsigned keep a byte above 127 from turning negative.
        const std::size_t header = std::size_t(std::uint8_t(bytes[8])) | std::size_t(std::uint8_t(bytes[9]))
                                                                             << 8;
        // The two engines lock a record at different offsets, so the other program's lock has to
        // be placed by engine.
        const zytest::OtherProgramLocks locks{cdx};
        // AMT of record 1 starts 11 bytes after the header: one byte for the deletion mark and ten
        // for NAME. The new text is eight characters long, the width of the field.
        zytest::ChildByteLock holder(file, locks.record(1), 1, header + 11, "  777.00");
        ASSERT_TRUE(holder.held());
        // The expected image gets the other program's change too. The file must later equal it
        // byte for byte, which shows that the refused edit wrote nothing.
        bytes.replace(header + 11, 8, "  777.00");
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        keys({'5', xpp::KEY_DOWN});
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Record is currently locked! Not updated.");
        EXPECT_EQ(zytest::readBytes(file), bytes);
        EXPECT_EQ(b->rowTexts(1).at(2), "     777.00");
        // The refusal does not hold the cursor: Down still moves to the second row.
        EXPECT_EQ(b->rowPos(), 2);
        zy::CloseBrowseWindow(w);
    }
}

TEST_F(TableBrowseTest, NoCellIsEditedReadOnlyOnATextTableOrByAKeyWithoutEntry) {
    struct Case {
        const char* name;
        bool readOnly;
        std::string engine;
        int key;
    };
    const std::string sdf = makeTextTable("T.SDF");
    const std::string dbf = makeFile("T.DBF");
    // Two cases type a letter that would normally open the editor but meet a read-only window or a
    // text table. The third has a writable table and a key that starts no entry.
    for (const Case& c : {Case{"read-only", true, "DBFNTX", 'Q'}, Case{"SDF", false, "SDFNTX", 'Q'},
                          Case{"F5", false, "DBFNTX", xpp::KEY_F1 + 4}}) {
        SCOPED_TRACE(c.name);
        auto w = zy::OpenTableWindow(main, c.engine == "SDFNTX" ? sdf : dbf, c.engine, false, c.readOnly);
        ASSERT_TRUE(w);
        GuiDriver::settle();
        auto b = browseOf(*w);
        ASSERT_TRUE(GuiDriver::focus(*b));
        keys({c.key});
        auto col = std::dynamic_pointer_cast<zy::XbpGetColumn>(b->getColumn(2));
        EXPECT_FALSE(col->active());
        // The F5 window can be edited, so the double-click check below does not apply to it.
        if (c.key != 'Q') {
            zy::CloseBrowseWindow(w);
            continue;
        }
        // A double click does not open the editor either.
        const Value r = col->dataArea()->cellRect(1);
        ASSERT_TRUE(r.isArray());
        ASSERT_TRUE(GuiDriver::doubleClickAt(*col->dataArea(),
                                             {int((*r.arr())[0].num()) + 3, int((*r.arr())[1].num()) + 3}));
        GuiDriver::settle();
        EXPECT_FALSE(col->active());
        zy::CloseBrowseWindow(w);
    }
    EXPECT_EQ(onDisk(dbf, 1, "NAME").str(), "Name1     ");
}

// A value typed into a cell and the table window closed at once (its close box): the value is stored before
// the table closes.
TEST_F(TableBrowseTest, AValueTypedAndTheWindowClosedAtOnceIsStoredFirst) {
    const std::string file = makeFile("T.DBF");
    auto w = open(file);
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    keys({'Z', 'e', 'd'});
    // An active column shows that the value is still in the editor, so the close itself has to
    // store it.
    ASSERT_TRUE(zy::XbpGetColumn::activeColumn());
    ASSERT_TRUE(GuiDriver::closeChildWindow(*w));
    GuiDriver::settle();
    EXPECT_NE(w->status(), xpp::XBP_STAT_CREATE);
    EXPECT_EQ(onDisk(file, 1, "NAME").str(), "Zed       ");
    // The second record is checked as well, in case the late store landed on a record other than
    // the one being edited.
    EXPECT_EQ(onDisk(file, 2, "NAME").str(), "Name2     ");
}

TEST_F(TableBrowseTest, LeftInTheFirstFieldColumnKeepsTheCursorThere) {
    auto w = open(makeFile("T.DBF"));
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    keys({xpp::KEY_RIGHT});
    EXPECT_EQ(b->colPos(), 3);
    keys({xpp::KEY_LEFT});
    EXPECT_EQ(b->colPos(), 2);
    // Column 2 is the leftmost the cursor may take, as column 1 holds the record number and is
    // disabled.
    keys({xpp::KEY_LEFT});
    EXPECT_EQ(b->colPos(), 2);
}

TEST_F(TableBrowseTest, HomeAndAClickOnARecordNumberGoToTheFirstFieldColumn) {
    const std::string file = makeFile("T.DBF");
    auto w = open(file);
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    // Home is tried from two columns to the right, from the last column and from column 2 itself,
    // where it must change nothing.
    for (const std::vector<int>& before : {std::vector<int>{xpp::KEY_RIGHT, xpp::KEY_RIGHT},
                                           std::vector<int>{xpp::KEY_END}, std::vector<int>{}}) {
        SCOPED_TRACE(before.size());
        keys(before);
        keys({xpp::KEY_HOME});
        EXPECT_EQ(b->colPos(), 2);
        // The view has to be back at the first field too, not just the cursor, which matters after
        // End.
        EXPECT_EQ(b->firstCol(), 2);
    }
    // The cursor is first put on another row and another column, so the click has to change both.
    keys({xpp::KEY_DOWN, xpp::KEY_END});
    ASSERT_TRUE(GuiDriver::clickCell(*b, 1, 1));
    GuiDriver::settle();
    EXPECT_EQ(b->rowPos(), 1);
    EXPECT_EQ(b->colPos(), 2);
    // Typing there edits the first field.
    keys({'Z', 'e', 'd', xpp::KEY_DOWN});
    EXPECT_EQ(onDisk(file, 1, "NAME").str(), "Zed       ");
}

TEST_F(TableBrowseTest, AClosedAreaShowsEofAndRaisesNothing) {
    auto w = open(makeFile("T.DBF"));
    auto b = browseOf(*w);
    // The table is closed under a window that is still open. Refreshing the browse and the status
    // line afterwards must cope with the area being gone.
    zy::CloseFile();
    b->refreshAll();
    b->forceStable();
    EXPECT_EQ(b->rowTexts(1)[0], "<EOF>");
    w->UpdateStatus();
    EXPECT_EQ(w->statusText(), "<EOF>");
    // The test does not close the window; it must go by itself once its area is closed. The shared
    // state must then drop its pointer to the browse, although b still keeps the object alive
    // here.
    xpp::test::waitGone(*w);
    EXPECT_FALSE(state->oFocusBrowse);
}

TEST_F(TableBrowseTest, AnEmptyTableShowsOneEofRow) {
    const std::string file = data.file("E.DBF");
    zytest::makeTable(file, {{"NAME", "C", 10, 0}});
    auto w = open(file);
    auto b = browseOf(*w);
    // A table without records still shows one row, so the row count is 1 and not 0.
    ASSERT_EQ(b->rowsShown(), 1);
    EXPECT_EQ(b->rowTexts(1)[0], "<EOF>");
}

TEST_F(TableBrowseTest, FocusPublishesTheWindowAndRelationsRefreshDownAChainThatEndsInACycle) {
    const std::string fa = makeFile("A.DBF"), fb = makeFile("B.DBF");
    auto a = open(fa);
    auto bw = open(fb);
    // A names B as its related table and B names A, so refreshing along the relations would go
    // round for ever unless it stops at a window already visited.
    a->relations =
        Value::array({Value::array({Value("B"), Value("NAME"), Value(""), Value("r"), Value(false)})});
    bw->relations =
        Value::array({Value::array({Value("A"), Value("NAME"), Value(""), Value("r"), Value(false)})});
    ASSERT_TRUE(a->activate());
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return state->oFocusBrowse == browseOf(*a); }));
    EXPECT_EQ(xpp::select(), a->area);
    EXPECT_EQ(state->cFile, fa);
    EXPECT_EQ(state->cPath, data.path().string() + "/");
    // This compares the array pointers, not the contents, so a copy with equal entries would fail.
    EXPECT_EQ(state->aRelations.arr(), a->relations.arr());  // the same list
    // B's first record changes behind its browse; a move in A refreshes B (and B's refresh of A ends).
    xpp::dbSelectArea(bw->area);
    xpp::dbGoto(1);
    ASSERT_TRUE(xpp::dbRLock());
    xpp::fieldPut(1, Value("Changed"));
    xpp::dbCommit();
    xpp::dbRUnlock();
    // A's area is made current again before its browse moves, because the change above was made in
    // B's.
    xpp::dbSelectArea(a->area);
    auto ba = browseOf(*a);
    auto bb = browseOf(*bw);
    ba->down();
    ba->forceStable();
    // Text 0 is the record number, so NAME is text 1. B's browse was never refreshed directly; the
    // new value can only have come through A's move.
    EXPECT_EQ(bb->rowTexts(1)[1], "Changed   ");
}

}  // namespace

namespace {

TEST_F(TableBrowseTest, ResizingKeepsTheStatusBarAtTheBottomAndTheBrowseAboveIt) {
    auto w = open(makeFile("T.DBF"));
    ASSERT_TRUE(w);
    w->setSize({500, 300});
    // The layout is awaited by pumping events until the bar is as wide as the drawing area. That
    // area is measured, as 500 by 300 is the size of the whole window with its frame.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        const xpp::Size da = w->drawingArea()->currentSize();
        return w->oStatusBar->currentSize().width == da.width;
    }));
    const xpp::Size da = w->drawingArea()->currentSize();
    EXPECT_EQ(w->oStatusBar->currentPos(), (xpp::Point{0, 0}));
    EXPECT_EQ(w->oStatusBar->currentSize().height, 20);
    EXPECT_EQ(w->oResizeIcon->currentPos().x, da.width - 16);
    auto b = browseOf(*w);
    // Positions count from the bottom left, so y = 20 places the browse directly on top of the
    // 20-pixel bar. Its height is the drawing area's less those 20, which leaves neither gap nor
    // overlap.
    EXPECT_EQ(b->currentPos(), (xpp::Point{0, 20}));
    EXPECT_EQ(b->currentSize(), (xpp::Size{da.width, da.height - 20}));
}

}  // namespace
