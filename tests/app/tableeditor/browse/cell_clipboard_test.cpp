// The cell clipboard (Ctrl+C, Ctrl+X, Ctrl+V) and frozen columns (F8, F9) in table windows of an editor run
// in the test's thread.

#include "platform/sys/tone.h"
#include "platform/value/date.h"
#include "support/child_locks.h"
#include "support/lock_holder.h"
#include "tests/app/tableeditor/browse/browse_fixture.h"

namespace {

// Drives table windows by simulated keys and checks what copy, cut, paste, freeze and unfreeze
// leave behind. A test puts the cursor on a cell, sends the control keys, then compares the file
// on disk, the tones played, the message boxes shown, the record locks held or the cell colours
// with what it expects. The clipboard tests rely on one buffer that serves every open window, so a
// value copied in one table can be pasted into another. Browse column 1 shows the record, so the
// first field sits in column 2.
constexpr int kCopy = 3, kPaste = 22, kCut = 24;
constexpr int kF8 = xpp::KEY_F1 + 7, kF9 = xpp::KEY_F1 + 8;

class CellClipboardTest : public TableBrowseTest {
  protected:
    // The tone record is emptied after the base set-up, so beeps() counts from zero in each test.
    void SetUp() override {
        TableBrowseTest::SetUp();
        xpp::clearToneRecord();
    }
    // C C 6, N N 5 1, D D, L L, M M; record 1 holds the empty values, record 2 "Text", 12.5, a date, true
    // and "Memo".
    std::string makeTypes(const std::string& name) {
        const std::string file = data.file(name);
        zytest::makeTable(
            file, {{"C", "C", 6, 0}, {"N", "N", 5, 1}, {"D", "D", 8, 0}, {"L", "L", 1, 0}, {"M", "M", 10, 0}},
            {{Value(""), Value(0), Value(xpp::Date{}), Value(false), Value("")},
             {Value("Text"), Value(12.5), Value(xpp::makeDate(2024, 2, 29)), Value(true), Value("Memo")}});
        return file;
    }
    // Puts the cursor on record `recno`'s cell in column `col` of the focused browse.
    void cell(xpp::XbpBrowse& b, int recno, int col) {
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(GuiDriver::focus(b));
        b.goTop();
        // Record numbers are reached by counting rows, so this works only while the browse shows
        // the records in their natural order: record 2 is one Down from the top.
        for (int r = 1; r < recno; ++r) keys({xpp::KEY_DOWN});
        b.setColPos(col);
        b.forceStable();
        ASSERT_EQ(b.colPos(), col);
    }
    std::size_t beeps() {
        std::size_t n = 0;
        // The comparison adds 1 for a tone of exactly this frequency and duration; other tones are
        // not counted.
        for (const auto& t : xpp::toneRecord()) n += (t.frequency == 100 && t.duration == 1);
        return n;
    }
};

TEST_F(CellClipboardTest, EmptyValuesAndAMismatchedTypeOnlyBeep) {
    const std::string file = makeTypes("T.DBF");
    auto w = open(file);
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    const std::string before = zytest::readBytes(file);
    // Copy an empty cell of each type (the buffer then holds no value), paste it into record 2's cell.
    for (int col = 2; col <= 6; ++col) {
        SCOPED_TRACE(col);
        cell(*b, 1, col);
        keys({kCopy});
        cell(*b, 2, col);
        keys({kPaste});
        // The count runs on over the loop, one beep for each copy and paste pair: 1 after column
        // 2, 5 after column 6.
        EXPECT_EQ(beeps(), std::size_t(col - 1));
    }
    // A date pasted into a character cell.
    cell(*b, 2, 4);
    keys({kCopy});
    cell(*b, 1, 2);
    keys({kPaste});
    EXPECT_EQ(beeps(), 6u);
    EXPECT_EQ(zytest::readBytes(file), before);
    // The lock list is that of the selected work area, so the window's table is selected first. An
    // empty list shows that the refused pastes left no record locked.
    xpp::dbSelectArea(w->area);
    EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
}

TEST_F(CellClipboardTest, CharacterIntoAMemoOfAnotherTableAndCutKeepsTheValue) {
    const std::string types = makeTypes("T.DBF");
    const std::string other = makeFile("O.DBF");
    auto w = open(types);
    auto o = open(other);
    ASSERT_TRUE(w && o);
    auto b = browseOf(*w);
    cell(*b, 2, 2);
    keys({kCopy});
    auto ob = browseOf(*o);
    cell(*ob, 2, 7);  // NOTE
    keys({kPaste});
    // The buffer holds the field at its full width, so the memo receives the two trailing blanks
    // of the C 6 field as well.
    EXPECT_EQ(onDisk(other, 2, "NOTE").str(), "Text  ");
    EXPECT_EQ(beeps(), 0u);

    // Cut of a numeric cell writes 0 at once and keeps 12.5 for pasting.
    cell(*b, 2, 3);
    keys({kCut});
    EXPECT_EQ(onDisk(types, 2, "N").num(), 0.0);
    cell(*b, 1, 3);
    keys({kPaste});
    // Record 1 held 0 before, so 12.5 can only have come from the buffer that the cut filled.
    EXPECT_EQ(onDisk(types, 1, "N").num(), 12.5);
    // A memo into a character cell.
    cell(*b, 2, 6);
    keys({kCopy});
    cell(*b, 1, 2);
    keys({kPaste});
    // The four characters of the memo are padded to the six of the field.
    EXPECT_EQ(onDisk(types, 1, "C").str(), "Memo  ");
    EXPECT_EQ(onDisk(types, 2, "M").str(), "Memo");
    xpp::dbSelectArea(w->area);
    EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
}

TEST_F(CellClipboardTest, ReadOnlyTextTablesARecordLockedElsewhereAndTheRecordColumnChangeNothing) {
    const std::string sdf = makeTextTable("T.SDF", "A         \r\nB         \r\n");
    const std::string dbf = makeTypes("T.DBF");
    auto src = open(makeTypes("S.DBF"));
    ASSERT_TRUE(src);
    // Fills the buffer with "Text" from a third table, so that the pastes below have a value to
    // write and are refused because of their target, not for want of a value.
    cell(*browseOf(*src), 2, 2);
    keys({kCopy});
    struct Case {
        const char* name;
        std::string file, engine;
        bool readOnly;
        int col;
        // Used only as a yes or no: the lock is always put on record 1, the record the cursor goes
        // to.
        std::uint32_t lockedElsewhere;
    };
    for (const Case& c :
         {Case{"read-only", dbf, "DBFNTX", true, 2, 0}, Case{"SDF", sdf, "SDFNTX", false, 2, 0},
          Case{"record column", dbf, "DBFNTX", false, 1, 0},
          Case{"locked elsewhere", dbf, "DBFNTX", false, 2, 1}}) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, since three of the four share the same table.
        const std::string before = zytest::readBytes(c.file);
        std::unique_ptr<zytest::LockHolder> holder;
        if (c.lockedElsewhere)
            holder = std::make_unique<zytest::LockHolder>(c.file, zytest::LockHolder::Record, 1);
        auto w = zy::OpenTableWindow(main, c.file, c.engine, false, c.readOnly);
        ASSERT_TRUE(w);
        GuiDriver::settle();
        auto b = browseOf(*w);
        cell(*b, 1, c.col);
        GuiDriver::clearMessageBoxes();
        if (c.lockedElsewhere) {
            // One answer for the cut and one for the paste, queued before the keys are sent.
            GuiDriver::answerNextMessageBox("OK");
            GuiDriver::answerNextMessageBox("OK");
        }
        keys({kCut, kPaste});
        holder.reset();
        zy::CloseBrowseWindow(w);
        EXPECT_EQ(zytest::readBytes(c.file), before);
        EXPECT_EQ(GuiDriver::messageBoxes().size(), c.lockedElsewhere ? 2u : 0u);
    }
    // These refusals are silent, unlike the empty or mismatched values of the first test.
    EXPECT_EQ(beeps(), 0u);
}

// Another program holds the record at its own offsets: cut and paste change neither the field nor the
// buffer, and say so; once it lets go, the paste lands.
TEST_F(CellClipboardTest, CutAndPasteOfARecordAnotherProgramHoldsTellTheUserAndChangeNothing) {
    int n = 0;
    for (const std::string engine : {"DBFNTX", "DBFCDX"}) {
        SCOPED_TRACE(engine);
        // Each engine gets its own table, H1.DBF and then H2.DBF.
        const std::string file = data.file("H" + std::to_string(++n) + ".DBF");
        zytest::makeTable(file, {{"C", "C", 6, 0}, {"N", "N", 5, 1}},
                          {{Value("Alpha"), Value(12.5)}, {Value("Beta"), Value(3)}});
        const bool cdx = engine == "DBFCDX";
        if (cdx) {
            ASSERT_TRUE(xpp::dbUseArea(true, engine, file, "MAKE", false));
            // Cutting the last four characters turns H2.DBF into H2.CDX. The keys Alpha and Beta
            // sort as the records stand, so cell() still finds record 2 one row down with this
            // order active.
            xpp::ordCreate(file.substr(0, file.size() - 4) + ".CDX", "C", "C");
            xpp::dbCloseArea();
        }
        auto w = open(file, false, engine);
        ASSERT_TRUE(w);
        auto b = browseOf(*w);
        cell(*b, 2, 3);
        keys({kCopy});  // 3.0
        cell(*b, 1, 3);
        const std::string before = zytest::readBytes(file);
        {
            // Where a record's lock byte lies depends on the kind of index, so the offset is asked
            // for per engine.
            const zytest::OtherProgramLocks locks{cdx};
            zytest::ChildByteLock holder(file, locks.record(1), 1);
            ASSERT_TRUE(holder.held());
            GuiDriver::clearMessageBoxes();
            GuiDriver::answerNextMessageBox("OK");
            GuiDriver::answerNextMessageBox("OK");
            keys({kCut, kPaste});
            ASSERT_EQ(GuiDriver::messageBoxes().size(), 2u);
            for (const auto& box : GuiDriver::messageBoxes())
                EXPECT_EQ(box.text, "Record is currently locked! Not updated.");
            EXPECT_EQ(zytest::readBytes(file), before);
            // The index counts from 0, so 2 is column 3, the field N: the screen must not show the
            // 0 of the refused cut.
            EXPECT_EQ(b->rowTexts(1).at(2), "   12.5");
        }
        // The child's lock ended with the block above. Pasting 3.0 rather than 12.5 proves that
        // the refused cut did not replace the buffer.
        keys({kPaste});
        EXPECT_EQ(onDisk(file, 1, "N").num(), 3.0);
        EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
        zy::CloseBrowseWindow(w);
    }
}

TEST_F(CellClipboardTest, F8FreezesColumnsOneByOneInRedOnGreyAndF9UnfreezesThem) {
    auto w = open(makeFile("T.DBF"));
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    // The colours of an unfrozen cell, taken before the first F8 as the reference for both loops.
    const auto plain = b->cellColors(1, 2);
    ASSERT_EQ(b->leftFrozen(), 1);
    for (int n = 2; n <= 8; ++n) {
        keys({kF8});
        ASSERT_EQ(b->leftFrozen(), n);
        for (int col = 2; col <= n; ++col)
            EXPECT_EQ(b->cellColors(1, col), (std::pair<int, int>{2, 8})) << col;
        if (n < 8) {
            EXPECT_EQ(b->cellColors(1, n + 1), plain);
        }
    }
    // Eight frozen columns are the limit here: one more F8 changes nothing.
    keys({kF8});
    EXPECT_EQ(b->leftFrozen(), 8);
    // F9 releases the rightmost frozen column: at n = 7 column 8 is plain again while column 7
    // keeps the frozen colours.
    for (int n = 7; n >= 1; --n) {
        keys({kF9});
        ASSERT_EQ(b->leftFrozen(), n);
        EXPECT_EQ(b->cellColors(1, n + 1), plain);
        // Column 1 is frozen from the start and does not take these colours, so it is left out
        // here and checked at the end.
        if (n > 1) {
            EXPECT_EQ(b->cellColors(1, n), (std::pair<int, int>{2, 8}));
        }
    }
    // The record column cannot be released, so the count stays at 1.
    keys({kF9});
    EXPECT_EQ(b->leftFrozen(), 1);
    EXPECT_NE(b->cellColors(1, 1), (std::pair<int, int>{2, 8}));
}

}  // namespace
