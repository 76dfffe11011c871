// Delete, restore, duplicate and append on the focused table window, driven by the browse's keys.
#include <fstream>
#include <iterator>

#include "support/child_locks.h"
#include "support/file_bytes.h"
#include "support/lock_holder.h"
#include "tests/app/tableeditor/browse/browse_fixture.h"

namespace {

// Checks what the record command keys of the browse do to a table, by reading both the program's
// own state and the raw bytes of the file. The tests build a small table, open it in a window,
// queue the answers of the message boxes and then press the key, in that order, because a box
// takes its answer while the key is being handled. Afterwards they compare the boxes shown, the
// current record, the locks and the file. The DBF header supplies the offsets for looking at a
// single record or altering it.
constexpr int kF2 = xpp::KEY_F1 + 1, kF3 = xpp::KEY_F1 + 2, kF4 = xpp::KEY_F1 + 3;

using zytest::readBytes;

// The deletion flag of record `recno` as the bytes on disk hold it.
char deletionFlag(const std::string& file, std::uint32_t recno) {
    // Record numbers start at 1. The header keeps its own length at byte 8 and the record length
    // at byte 10, both little-endian, and a record's first byte is its flag. With a 65-byte header
    // and 11-byte records, record 3 starts at 65 + 2 * 11 = 87.
    const std::string b = readBytes(file);
    const auto u16 = [&](std::size_t at) {
        return std::size_t(std::uint8_t(b[at])) | std::size_t(std::uint8_t(b[at + 1])) << 8;
    };
    const std::size_t at = u16(8) + (recno - 1) * u16(10);
    // A record beyond the end of the file gives '?', which equals neither '*' nor ' ', so a
    // comparison with either flag fails instead of reading out of bounds.
    return at < b.size() ? b[at] : '?';
}

class RecordCommandsTest : public TableBrowseTest {
  protected:
    // NAME C 10 with "N1" ... "N5", nothing deleted.
    std::string makePlain(const std::string& name) {
        const std::string file = data.file(name);
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= 5; ++i) recs.push_back({Value("N" + std::to_string(i))});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}}, recs);
        return file;
    }
    // Tries to take the record's lock through a separate holder. The holder is local, so the lock
    // it obtained is gone again on return and does not disturb the commands that follow.
    bool lockableElsewhere(const std::string& file, std::uint32_t recno) {
        zytest::LockHolder h(file, zytest::LockHolder::Record, recno);
        return h.locked();
    }
    // The browse's cargo is an array with one entry for each hidden delete that F4 can still take
    // back.
    std::size_t stackSize(const xpp::XbpBrowse& b) { return b.cargo.arr()->size(); }
};

TEST_F(RecordCommandsTest, HiddenDeletesWriteAtOnceAndComeBackInReverseOrder) {
    const std::string file = makePlain("T.DBF");
    state->lShowDeleted = false;
    xpp::set(xpp::SET_DELETED, Value("ON"));
    auto w = open(file);
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    keys({xpp::KEY_DOWN, xpp::KEY_DOWN});
    ASSERT_EQ(xpp::recNo(), 3u);
    // Starting on record 3, the deletes hit 3, 4 and 5 in turn. Each deleted record vanishes from
    // view, so the cursor lands on 4, then 5, then 2, the last record still visible.
    for (std::uint32_t expectNext : {4u, 5u, 2u}) {  // after the last record the browse goes to its last row
        GuiDriver::answerNextMessageBox("Yes");
        keys({kF3});
        EXPECT_EQ(xpp::recNo(), expectNext);
    }
    for (std::uint32_t r : {3u, 4u, 5u}) {
        EXPECT_EQ(deletionFlag(file, r), '*') << r;
        EXPECT_TRUE(lockableElsewhere(file, r)) << r;
    }
    ASSERT_EQ(stackSize(*b), 3u);

    {  // The stack's top record is locked elsewhere: nothing changes, and the user is told.
        // Record 5 was deleted last, so it is the one F4 tries first. The inner scope ends the
        // lock before the loop below restores the same record.
        zytest::LockHolder holder(file, zytest::LockHolder::Record, 5);
        ASSERT_TRUE(holder.locked());
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        keys({kF4});
        ASSERT_EQ(GuiDriver::messageBoxes().size(), 2u);
        EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Restore last deleted record?");
        EXPECT_EQ(GuiDriver::messageBoxes()[1].text, "Record is currently locked! Not updated.");
        EXPECT_EQ(deletionFlag(file, 5), '*');
        EXPECT_EQ(stackSize(*b), 3u);
        EXPECT_EQ(xpp::recNo(), 2u);
        // The record to restore is one that this setting hides, so the setting must still be on
        // after a refused restore as well as after a successful one.
        EXPECT_TRUE(xpp::set(xpp::SET_DELETED).log());
    }
    for (std::uint32_t r : {5u, 4u, 3u}) {
        GuiDriver::answerNextMessageBox("Yes");
        keys({kF4});
        EXPECT_EQ(xpp::recNo(), r);
        EXPECT_EQ(deletionFlag(file, r), ' ');
        // The first text of a row is the record number, so this shows that the cursor's row really
        // displays the restored record, not merely that the table is positioned on it.
        EXPECT_EQ(b->rowTexts(b->rowPos())[0], std::to_string(r));
    }
    EXPECT_EQ(stackSize(*b), 0u);
    EXPECT_TRUE(xpp::set(xpp::SET_DELETED).log());
    EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
}

TEST_F(RecordCommandsTest, ShownDeleteStaysPinkAndRestoresInPlace) {
    const std::string file = makePlain("T.DBF");
    auto w = open(file);
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    keys({kF3});
    EXPECT_EQ(xpp::recNo(), 1u);
    EXPECT_EQ(deletionFlag(file, 1), '*');
    EXPECT_EQ(b->cellColors(b->rowPos(), 1).second, 3);
    // Delete on a deleted record asks nothing.
    keys({kF3});
    // Boxes are counted since the last clear, so the single one is the question of the first F3.
    EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u);
    GuiDriver::answerNextMessageBox("Yes");
    keys({kF4});
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 2u);
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Restore deleted record?");
    EXPECT_EQ(GuiDriver::messageBoxes().back().title, "Restore");
    EXPECT_EQ(deletionFlag(file, 1), ' ');
    EXPECT_NE(b->cellColors(b->rowPos(), 1).second, 3);
    // F4 on a record that is not deleted does nothing.
    keys({kF4});
    EXPECT_EQ(GuiDriver::messageBoxes().size(), 2u);
}

TEST_F(RecordCommandsTest, DuplicateStaysLockedAndInsertAppendsABlankRecord) {
    const std::string file = makePlain("T.DBF");
    auto w = open(file);
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    keys({xpp::KEY_DOWN});
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    keys({kF2});
    ASSERT_FALSE(GuiDriver::messageBoxes().empty());
    EXPECT_EQ(GuiDriver::messageBoxes().back().text, "Duplicate this record?");
    // The table had five records, so the copy is appended as record 6 and becomes the current one.
    EXPECT_EQ(xpp::recNo(), 6u);
    EXPECT_EQ(xpp::fieldGet(1).str(), "N2        ");
    EXPECT_FALSE(lockableElsewhere(file, 6));
    keys({xpp::keyAlt('I')});
    EXPECT_EQ(xpp::recNo(), 7u);
    EXPECT_EQ(xpp::fieldGet(1).str(), std::string(10, ' '));
    EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u);
}

TEST_F(RecordCommandsTest, ARecordHoldingANumberItsFieldCannotTakeAgainIsNotDuplicated) {
    // AMT N 5 2 of record 2 holds "99999", as another program may write it: read as 99999, which the field
    // cannot hold with its two decimals.
    const std::string file = data.file("T.DBF");
    zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"AMT", "N", 5, 2}},
                      {{Value("N1"), Value(1.5)}, {Value("N2"), Value(2.5)}});
    std::string bytes = readBytes(file);
    const auto u16 = [&](std::size_t at) {
        return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8;
    };
    // Skips the header and record 1, then the flag byte and the ten bytes of NAME, which is 1 + 10
    // = 11. Five bytes replace five, so nothing after them shifts.
    bytes.replace(u16(8) + u16(10) + 11, 5, "99999");
    zytest::writeBytes(file, bytes);
    auto w = open(file);
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    keys({xpp::KEY_DOWN});
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    keys({kF2});
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 2u);
    // Written with two decimals the value takes eight characters, while the field has five and can
    // hold 99.99 at most.
    EXPECT_EQ(GuiDriver::messageBoxes().back().text,
              "Can't copy the record: 99999.00 does not fit AMT [N,5,2]");
    EXPECT_EQ(xpp::recNo(), 2u);
    // The refusal must come before the append, or a third record, blank or half filled, would be
    // left behind.
    EXPECT_EQ(xpp::lastRec(), 2u);
    EXPECT_EQ(readBytes(file), bytes);
}

// Another program holds record 2, or the whole table (its file lock), at its own offsets: delete, restore,
// duplicate and insert change nothing and say so.
TEST_F(RecordCommandsTest, ARecordOrTableAnotherProgramHoldsIsLeftAndTheUserIsTold) {
    struct Case {
        const char* name;
        int key;
        std::vector<std::string> answers;
        bool fileLock;  // else record 2
        bool shown;     // deleted records shown, record 2 deleted
        std::vector<std::string> boxes;
    };
    const std::string locked = "Record is currently locked! Not updated.";
    const Case commands[] = {
        {"F3", kF3, {"Yes", "OK"}, false, false, {"Delete this record?", locked}},
        {"F4", kF4, {"Yes", "OK"}, false, true, {"Restore deleted record?", locked}},
        {"F2", kF2, {"Yes", "OK"}, true, false, {"Duplicate this record?", locked}},
        {"Alt+I", xpp::keyAlt('I'), {"OK"}, true, false, {locked}},
    };
    struct Run {
        std::string engine;
        Case c;
    };
    std::vector<Run> cases;
    // Runs the four commands under both engines, eight cases in all, each on a table file of its
    // own, T1.DBF to T8.DBF.
    for (const std::string engine : {"DBFNTX", "DBFCDX"})
        for (const Case& c : commands) cases.push_back({engine, c});
    int n = 0;
    for (const auto& [engine, c] : cases) {
        SCOPED_TRACE(engine + " " + c.name);
        const std::string file = makePlain("T" + std::to_string(++n) + ".DBF");
        const bool cdx = engine == "DBFCDX";
        // Opened exclusively (the last argument is "shared"), so record 2 can be deleted without
        // locking it first.
        ASSERT_TRUE(xpp::dbUseArea(true, engine, file, "MAKE", false));
        if (cdx) xpp::ordCreate(file.substr(0, file.size() - 4) + ".CDX", "NAME", "NAME");
        if (c.shown) {
            xpp::dbGoto(2);
            xpp::dbDelete();
        }
        xpp::dbCloseArea();
        state->lShowDeleted = c.shown;
        // For the F4 case deleted records must be visible, or Down would pass over record 2 and
        // the command would have nothing to restore.
        xpp::set(xpp::SET_DELETED, Value(c.shown ? "OFF" : "ON"));
        auto w = open(file, false, engine);
        ASSERT_TRUE(w);
        auto b = browseOf(*w);
        ASSERT_TRUE(GuiDriver::focus(*b));
        keys({xpp::KEY_DOWN});
        ASSERT_EQ(xpp::recNo(), 2u);
        const std::string before = readBytes(file);
        // The lock offsets depend on the engine, so the child has to lock where a program using
        // that engine would. A record lock is one byte, the file lock a whole range.
        const zytest::OtherProgramLocks locks{cdx};
        zytest::ChildByteLock holder(file, c.fileLock ? locks.fileFrom() : locks.record(2),
                                     c.fileLock ? locks.fileLength() : 1);
        ASSERT_TRUE(holder.held());
        GuiDriver::clearMessageBoxes();
        for (const auto& a : c.answers) GuiDriver::answerNextMessageBox(a);
        keys({c.key});
        std::vector<std::string> boxes;
        for (const auto& box : GuiDriver::messageBoxes()) boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(xpp::recNo(), 2u);
        EXPECT_EQ(xpp::lastRec(), 5u);
        // A command that was refused must not keep a lock of its own either.
        EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
        zy::CloseBrowseWindow(w);
    }
}

TEST_F(RecordCommandsTest, ReadOnlyWindowsAndTextTablesAskNothingAndWriteNothing) {
    struct Case {
        const char* name;
        bool readOnly;
        std::string engine;
        std::vector<int> keys;
    };
    const std::string sdf = makeTextTable("T.SDF", "A         \r\nB         \r\n");
    const std::string dbf = makeFile("T.DBF");  // record 3 deleted
    // In the read-only case the two Downs move to record 3, the deleted one, so that F4 is pressed
    // where it would otherwise ask. No answers are queued, since no box may appear.
    for (const Case& c :
         {Case{"read-only", true, "DBFNTX", {kF3, kF2, xpp::keyAlt('I'), xpp::KEY_DOWN, xpp::KEY_DOWN, kF4}},
          Case{"SDF", false, "SDFNTX", {kF3, kF4}}}) {
        SCOPED_TRACE(c.name);
        const std::string file = c.engine == "SDFNTX" ? sdf : dbf;
        const std::string before = readBytes(file);
        auto w = zy::OpenTableWindow(main, file, c.engine, false, c.readOnly);
        ASSERT_TRUE(w);
        GuiDriver::settle();
        GuiDriver::clearMessageBoxes();
        ASSERT_TRUE(GuiDriver::focus(*browseOf(*w)));
        keys(c.keys);
        EXPECT_TRUE(GuiDriver::messageBoxes().empty());
        // Closed before the file is compared, so that a write made on closing would be noticed
        // too.
        zy::CloseBrowseWindow(w);
        EXPECT_EQ(readBytes(file), before);
    }
}

}  // namespace
