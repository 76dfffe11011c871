/*
 * Tests locking, appending, committing and copying records, and the empty value for each field
 * type. The fixture opens a ten-record table shared in the current work area, and a LockHolder
 * then plays the competing user. A RetryCounter replaces the waits between attempts, so that
 * refusals are counted without delay and a lock can be released at a chosen wait. The tests then
 * look at the record position, the record count, the field values and the message boxes.
 */
#include "app/common/record_lock.h"

#include <gtest/gtest.h>

#include "platform/value/date.h"
#include "platform/value/text.h"
#include "retry_counter.h"
#include "support/gui_driver.h"
#include "support/lock_holder.h"
#include "table_fixture.h"
#include "test_dirs.h"

using namespace xpp;
using namespace zy;
using xpp::test::GuiDriver;
using zytest::LockHolder;
using zytest::RetryCounter;

namespace {

class RecordLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file = dir.file("CUSTOMER.DBF");
        std::vector<std::vector<Value>> records;
        // Record number, name suffix and quantity agree, so a copied value shows which record it
        // came from: record 5 holds "Name5" and 5.
        for (int i = 1; i <= 10; ++i) records.push_back({Value("Name" + std::to_string(i)), Value(i)});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"QTY", "N", 5, 0}}, records);
        // Opened shared, so that lock holders and other threads can use the same file.
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "CUSTOMER", true, false));
    }
    zytest::TempDir dir;
    // Declared after `dir`, so the areas are closed before the directory object is destroyed.
    zytest::AreasClosed closeAreas;
    std::string file;
};

}  // namespace

TEST_F(RecordLockTest, FreeRecordLocksAtOnce) {
    RetryCounter counter;
    dbGoto(3);
    EXPECT_TRUE(RecLock());
    EXPECT_EQ(counter.waits(), 0);
    EXPECT_FALSE(netErr());
}

TEST_F(RecordLockTest, RecordHeldElsewhereIsRefusedAfterThreeAttempts) {
    LockHolder holder(file, LockHolder::Record, 3);
    ASSERT_TRUE(holder.locked());
    RetryCounter counter;
    dbGoto(3);
    EXPECT_FALSE(RecLock());
    EXPECT_EQ(counter.waits(), 2);  // attempt, attempt, wait, attempt, wait
    dbGoto(4);
    EXPECT_TRUE(RecLock());  // another record is free
}

TEST_F(RecordLockTest, RecordReleasedDuringTheFirstWaitIsLockedByTheThirdAttempt) {
    LockHolder holder(file, LockHolder::Record, 3);
    ASSERT_TRUE(holder.locked());
    // The callback runs inside the wait and receives its number, counted from 1. Two attempts fail
    // before wait 1, which releases the lock, so the third succeeds and no second wait follows. It
    // refers to `holder`, which must therefore outlive the counter.
    RetryCounter counter([&](int wait) {
        if (wait == 1) holder.release();
    });
    dbGoto(3);
    EXPECT_TRUE(RecLock());
    EXPECT_EQ(counter.waits(), 1);
}

TEST_F(RecordLockTest, AppendRefusedWhileTheFileIsLockedElsewhere) {
    {
        // The block limits the file lock to the first half; after it the same append succeeds at
        // once and adds record 11.
        LockHolder holder(file, LockHolder::File);
        ASSERT_TRUE(holder.locked());
        RetryCounter counter;
        EXPECT_FALSE(AddRec());
        EXPECT_EQ(counter.waits(), 2);
        EXPECT_EQ(lastRec(), 10u);
    }
    RetryCounter counter;
    EXPECT_TRUE(AddRec());
    EXPECT_EQ(counter.waits(), 0);
    EXPECT_EQ(recNo(), 11u);
    EXPECT_EQ(lastRec(), 11u);
}

TEST_F(RecordLockTest, CommitUnlockAllCommitsAndFreesEveryAreaOfTheThread) {
    const std::string second = dir.file("ORDERS.DBF");
    zytest::makeTable(second, {{"ITEM", "C", 8, 0}}, {{Value("a")}, {Value("b")}});
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", second, "ORDERS", true, false));
    dbGoto(2);
    ASSERT_TRUE(RecLock());
    fieldPut(1, Value("changed"));
    dbSelectArea("CUSTOMER");
    dbGoto(5);
    ASSERT_TRUE(RecLock());
    fieldPut(1, Value("written"));

    // Changes and locks are pending in two areas, with CUSTOMER current. Handling the current area
    // alone would leave ORDERS locked.
    CommitUnlockAll();

    // Another thread can lock both records now and reads the new values.
    std::string seen;
    // Work areas belong to a thread, so the second thread opens both files itself and competes for
    // the locks like another user. A lock left behind would show up as "locked" in `seen`.
    auto other = std::make_shared<Thread>();
    other->start([&] {
        dbUseArea(true, "DBFNTX", file, "C2", true, false);
        dbGoto(5);
        seen += dbRLock() ? rtrim(fieldGet(1).str()) : "locked";
        dbUseArea(true, "DBFNTX", second, "O2", true, false);
        dbGoto(2);
        seen += "," + (dbRLock() ? rtrim(fieldGet(1).str()) : std::string("locked"));
        // The fixture closes the areas of the test's own thread only, so this thread has to close
        // the ones it opened.
        dbCloseAll();
    });
    // Waiting for the thread to end comes first, because it writes `seen` without any other
    // synchronisation.
    ASSERT_TRUE(other->synchronize(3000));
    EXPECT_EQ(seen, "written,changed");
}

TEST_F(RecordLockTest, CopyRecWithinOneAreaAppendsACopyOfTheCurrentRecord) {
    dbGoto(5);
    // Nil aliases stand for the current area, and true asks for a new record. The append moves the
    // cursor from 5 to 11, so the values have to be taken from record 5 before that.
    EXPECT_TRUE(CopyRec(Value(), Value(), Value(true)));
    EXPECT_EQ(recNo(), 11u);
    EXPECT_EQ(rtrim(fieldGet(1).str()), "Name5");
    EXPECT_EQ(fieldGet(2).num(), 5);
    CommitUnlock();
    dbGoto(5);
    EXPECT_EQ(rtrim(fieldGet(1).str()), "Name5");
    EXPECT_EQ(lastRec(), 11u);
}

TEST_F(RecordLockTest, CopyRecBetweenTablesCopiesTheFieldsOfTheSameName) {
    const std::string target = dir.file("TARGET.DBF");
    zytest::makeTable(target, {{"EXTRA", "C", 4, 0}, {"QTY", "N", 5, 0}, {"OTHER", "L", 1, 0}},
                      {{Value("keep"), Value(0), Value(true)}});
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", target, "TARGET", true, false));
    // Without an append the copy overwrites the target's current record, which the caller has to
    // lock beforehand.
    ASSERT_TRUE(RecLock());
    dbSelectArea("CUSTOMER");
    dbGoto(7);
    EXPECT_TRUE(CopyRec(Value("CUSTOMER"), Value("TARGET"), Value()));
    EXPECT_EQ(alias(), "CUSTOMER");
    dbSelectArea("TARGET");
    EXPECT_EQ(lastRec(), 1u);
    // Copying by position would have put the name here. NAME has no counterpart in the target, so
    // "keep" stays and only QTY changes, from 0 to 7.
    EXPECT_EQ(fieldGet(1).str(), "keep");
    EXPECT_EQ(fieldGet(2).num(), 7);
    EXPECT_TRUE(fieldGet(3).log());
}

TEST_F(RecordLockTest, CopyRecWithARefusedAppendCopiesNothingAndTellsTheUser) {
    LockHolder holder(file, LockHolder::File);
    ASSERT_TRUE(holder.locked());
    RetryCounter counter;
    dbGoto(2);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(CopyRec(Value(), Value(), Value(true)));
    EXPECT_EQ(lastRec(), 10u);
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Record is currently locked! Not updated.");
}

// The commands' lock and append tell the user of a record or table held elsewhere, and of nothing else.
TEST_F(RecordLockTest, TheTellingLockAndAppendSpeakOnlyOfARefusal) {
    const std::string locked = "Record is currently locked! Not updated.";
    const struct {
        const char* name;
        LockHolder::Kind held;
        std::uint32_t recno;  // where the lock is tried; 11: at the end of file
        bool append;
        bool done;
        std::vector<std::string> boxes;
    } cases[] = {
        {"record held", LockHolder::Record, 3, false, false, {locked}},
        {"a free record", LockHolder::Record, 4, false, true, {}},
        {"end of file", LockHolder::Record, 11, false, false, {}},
        {"append, table held", LockHolder::File, 3, true, false, {locked}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Record locks are held on record 3 in each case, so trying record 4 meets no conflict.
        // The holder ends with the pass, before the next case takes its own lock.
        LockHolder holder(file, c.held, 3);
        ASSERT_TRUE(holder.locked());
        RetryCounter counter;
        GuiDriver::clearMessageBoxes();
        // Queues just as many answers as boxes are expected, so that none is left over for the
        // next case.
        for (std::size_t i = 0; i < c.boxes.size(); ++i) GuiDriver::answerNextMessageBox("OK");
        dbGoto(c.recno);
        // A false result alone does not mean a box: at the end of file the lock fails, but nobody
        // else holds the record, so nothing is shown.
        EXPECT_EQ(c.append ? AddRecOrTell() : RecLockOrTell(), c.done);
        std::vector<std::string> boxes;
        for (const auto& box : GuiDriver::messageBoxes()) boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
        // Releases the lock won in the free record case, so that the next case starts without one.
        dbUnlock();
    }
    EXPECT_EQ(lastRec(), 10u);
}

TEST(NilValue, GivesTheEmptyValueOfEachType) {
    EXPECT_TRUE(NilValue("N").identical(Value(0)));
    // These are the substrings of "C,M", the empty one included, and each gives an empty string.
    // "CM" is not among them and gives nil below, as does the lower-case "n".
    for (const char* t : {"C", "M", ",", "C,", ",M", "C,M", ""})
        EXPECT_TRUE(NilValue(t).identical(Value(""))) << t;
    EXPECT_TRUE(NilValue("D").isDate());
    EXPECT_TRUE(NilValue("D").date().empty());
    EXPECT_TRUE(NilValue("L").identical(Value(false)));
    for (const char* t : {"X", "n", "CM", "DD"}) EXPECT_TRUE(NilValue(t).isNil()) << t;
}
