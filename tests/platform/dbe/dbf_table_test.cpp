// Shared use (locks across areas, threads and processes), damaged files, pack and zap.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include "dbe_test_support.h"
#include "platform/dbe/build_workers.h"
#include "platform/dbe/dbf_table.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/table_path.h"
#include "platform/dbe/work_areas.h"
#include "support/child_process.h"

using namespace xpp;
using namespace dbetest;

namespace {

// Tables are opened several times at once, by areas, threads and processes, and the locks and the
// records that result are checked. Further tests pack and zap, end the process in the middle of a
// pack, feed damaged files to the open, and walk large tables in index order while records change.
// Each fixture builds its table exclusively, closes it, and lets the test reopen it in the mode it
// needs. Work that runs in another thread or a forked child reports through a flag, a pipe or its
// exit code, and the parent does the checking.
class SharedUse : public DbeTest, public ::testing::WithParamInterface<const char*> {
  protected:
    // Builds the table in exclusive use, where no record locks are needed, and leaves it closed.
    // With 0 records it gives the empty table on which the append tests start.
    void makeTable(int records) {
        dbCreate(dir.file("t.dbf"), structure({row("ID", "C", 12), row("N", "N", 6), row("NOTE", "M", 10)}),
                 GetParam());
        ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "MAKE", false));
        for (int i = 1; i <= records; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value("rec" + std::to_string(i)));
        }
        dbCloseArea();
    }
    // Appends `n` records with IDs "<tag><i>" in a new shared area; answers false on any refusal.
    static bool appendMany(const std::string& engine, const std::string& file, const std::string& tag,
                           int n) {
        if (!dbUseArea(true, engine, file, "W" + tag, true)) return false;
        for (int i = 0; i < n; ++i) {
            // In shared use an append also locks the new record, so it can be refused while
            // another open holds a lock there.
            if (!dbAppend()) return false;
            fieldPut(1, Value(tag + std::to_string(i)));
            // Records 0, 10, 20 and so on get a memo that repeats their ID, so allIds can work out
            // the expected text from the record alone.
            if (i % 10 == 0) fieldPut(3, Value("memo of " + tag + std::to_string(i)));
            // Gives up the new record's lock and writes the record through before the next append.
            dbUnlock();
        }
        dbCloseArea();
        return true;
    }
    // Collects the IDs in a multiset, so that a record written twice counts twice. The number is
    // read after the first character, so this fits the one-letter tags of appendMany but not the
    // "rec1" IDs of makeTable, on which std::stoi would throw.
    std::multiset<std::string> allIds() {
        std::multiset<std::string> ids;
        EXPECT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "CHECK", true));
        for (dbGoTop(); !eof(); dbSkip()) {
            std::string id = fieldGet(1).str();
            // Removes the blanks that pad the ID to its 12 characters, as the memo text was made
            // from the bare ID.
            id.erase(id.find_last_not_of(' ') + 1);
            ids.insert(id);
            int i = std::stoi(id.substr(1));
            if (i % 10 == 0) {
                EXPECT_EQ(fieldGet(3).str(), "memo of " + id);
            }
        }
        dbCloseArea();
        return ids;
    }
};

}  // namespace

// Both areas belong to the same thread, so the refusals show that a lock is owned by an area and
// not by the thread or process.
TEST_P(SharedUse, RecordLocksExcludeOtherAreasAndAccumulate) {
    makeTable(3);
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "A", true));
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "B", true));

    dbSelectArea("A");
    EXPECT_TRUE(dbRLock(1));
    EXPECT_TRUE(dbRLock(2));
    EXPECT_EQ(dbRLockList().arr()->size(), 2u);
    dbSelectArea("B");
    EXPECT_FALSE(dbRLock(1));
    EXPECT_TRUE(netErr());
    EXPECT_TRUE(dbRLock(3));
    EXPECT_FALSE(netErr());
    EXPECT_FALSE(fLock());  // A holds records
    dbGoto(1);
    // A write without the lock raises an error, where a refused lock merely answers false and sets
    // netErr.
    auto err = raisedError([] { fieldPut(2, Value(5)); });  // B holds no lock on record 1
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_FILELOCK);

    dbSelectArea("A");
    dbRUnlock(1);
    // Giving up record 1 leaves the lock on record 2 in place.
    EXPECT_EQ(dbRLockList().arr()->size(), 1u);
    dbSelectArea("B");
    EXPECT_TRUE(dbRLock(1));
    dbUnlock();
    dbSelectArea("A");
    dbUnlock();
    // The file lock needs every record lock of the other area gone, and B released records 1 and 3
    // just before.
    EXPECT_TRUE(fLock());
    dbSelectArea("B");
    EXPECT_FALSE(dbRLock(2));
    EXPECT_FALSE(dbAppend());  // the new record's lock lies inside A's file lock
    EXPECT_TRUE(netErr());
    // The refused append must leave no half-made record behind.
    EXPECT_EQ(lastRec(), 3u);
    dbSelectArea("A");
    dbUnlock();
    dbSelectArea("B");
    EXPECT_TRUE(dbAppend());
    EXPECT_EQ(recNo(), 4u);
    EXPECT_EQ(dbRLockList().arr()->size(), 1u);
}

// A writes while B has the table open with two records. B must then see the changed fields, the
// memo and a third record it did not know of when it opened.
TEST_P(SharedUse, WritesUnderLockAreSeenByOtherAreas) {
    makeTable(2);
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "A", true));
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "B", true));
    dbSelectArea("A");
    dbGoto(2);
    ASSERT_TRUE(dbRLock());
    fieldPut(1, Value("changed"));
    fieldPut(3, Value("memo from A"));
    dbUnlock();  // writes through
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("appended"));
    dbCommit();
    dbSelectArea("B");
    dbGoto(2);
    // B takes the lock before it reads, so it has to get what A wrote and not something it read
    // earlier.
    ASSERT_TRUE(dbRLock());
    EXPECT_EQ(fieldGet(1).str(), "changed     ");
    EXPECT_EQ(fieldGet(3).str(), "memo from A");
    dbGoBottom();
    EXPECT_EQ(recNo(), 3u);
    EXPECT_EQ(fieldGet(1).str(), "appended    ");
}

// Stands apart from the engine-parameterised tests because it needs an engine that joins a table
// format with an index format.
class SharedOrderWalk : public DbeTest {};

TEST_F(SharedOrderWalk, ARecordAnotherOpenAppendedIsReachedThroughItsKey) {
    // Registers FOXCDX as the combination of FOXDBE for the data and CDXDBE for the orders.
    ASSERT_TRUE(dbeBuild("FOXCDX", "FOXDBE", "CDXDBE"));
    const std::string table = dir.file("t.dbf");
    dbCreate(table, structure({row("ID", "C", 12)}), "FOXCDX");
    ASSERT_TRUE(dbUseArea(true, "FOXCDX", table, "MAKE", false));
    for (const char* id : {"a", "c"}) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value(std::string(id)));
    }
    ordCreate(dir.file("t"), "ID", "ID");
    dbCloseArea();
    // No ordListAdd follows. The order was created under the table's own name, and the walk relies
    // on it being opened with the table.
    ASSERT_TRUE(dbUseArea(true, "FOXCDX", table, "WALK", true));
    ordSetFocus("ID");
    dbGoTop();
    ASSERT_EQ(lastRec(), 2u);
    ASSERT_TRUE(dbUseArea(true, "FOXCDX", table, "ADD", true));
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value(std::string("b")));
    dbCommit();
    dbUnlock();
    // The walking open knew of two records; the key "b" names the third.
    dbSelectArea("WALK");
    dbSkip(1);
    EXPECT_EQ(recNo(), 3u);
    EXPECT_FALSE(eof());
    EXPECT_EQ(fieldGet(1).str(), "b           ");
    dbSkip(1);
    // The key order is a (1), b (3), c (2), so the walk returns to record 2 after the new record.
    // In record order it would have met 2 first.
    EXPECT_EQ(recNo(), 2u);
    dbCloseAll();
}

// The exclusion works in both directions: an exclusive open keeps out a shared one, and a shared
// open keeps out an exclusive one.
TEST_P(SharedUse, ExclusiveOpensExcludeEveryOtherOpen) {
    makeTable(1);
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "A", false));
    EXPECT_FALSE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "B", true));
    EXPECT_TRUE(netErr());
    dbCloseArea();
    // Selects A by name, so the close does not depend on which area the refused open left current.
    dbSelectArea("A");
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "A", true));
    EXPECT_FALSE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "B", false));
    EXPECT_TRUE(netErr());
    // Creating over a table in use has to raise an error, as it would otherwise replace a file
    // another area is reading.
    auto err = raisedError([&] { dbCreate(dir.file("t.dbf"), structure({row("X", "C", 1)}), GetParam()); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_CREATE);
}

TEST_P(SharedUse, TwoThreadsAppendingLoseNothingAndNeverShareALock) {
    makeTable(0);
    const std::string engine = GetParam(), file = dir.file("t.dbf");
    std::atomic<bool> okA{false}, okB{false};
    // Each thread opens the table for itself and stores its result in an atomic that is read after
    // the join.
    std::thread a([&] { okA = appendMany(engine, file, "a", 300); });
    std::thread b([&] { okB = appendMany(engine, file, "b", 300); });
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    auto ids = allIds();
    // 600 IDs in total, each of them found once below, rules out both lost and doubled appends.
    EXPECT_EQ(ids.size(), 600u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(ids.count("a" + std::to_string(i)), 1u);
        EXPECT_EQ(ids.count("b" + std::to_string(i)), 1u);
    }

    // One record's lock is held by one thread at a time.
    std::atomic<int> step{0};
    std::atomic<bool> otherGotIt{true};
    // Handshake: step 1 means the lock is held, step 2 means the main thread has tried for it. The
    // holder spins in between, so the attempt falls within the time the lock is held.
    std::thread holder([&] {
        dbUseArea(true, engine, file, "H", true);
        dbRLock(5);
        step = 1;
        while (step.load() != 2) std::this_thread::yield();
        dbCloseArea();
    });
    while (step.load() != 1) std::this_thread::yield();
    ASSERT_TRUE(dbUseArea(true, engine, file, "O", true));
    otherGotIt = dbRLock(5);
    step = 2;
    holder.join();
    EXPECT_FALSE(otherGotIt);
    EXPECT_TRUE(dbRLock(5));  // released when the holder closed
}

TEST_P(SharedUse, TwoProcessesAppendingLoseNothing) {
    makeTable(0);
    const std::string engine = GetParam(), file = dir.file("t.dbf");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = false;
        // An exception must not leave this block, or the child would unwind into the test runner
        // and carry on with the parent's tests.
        try {
            ok = appendMany(engine, file, "c", 400);
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    // The parent appends while the child does, so the two processes compete for the same new
    // record numbers.
    bool ok = appendMany(engine, file, "p", 400);
    const int exitCode = zytest::Child{child}.wait();
    EXPECT_TRUE(ok);
    EXPECT_EQ(exitCode, 0);
    auto ids = allIds();
    EXPECT_EQ(ids.size(), 800u);
    // The header's count agrees: an exclusive open (which trusts it) sees every record.
    ASSERT_TRUE(dbUseArea(true, engine, file, "X", false));
    EXPECT_EQ(lastRec(), 800u);
    dbCloseArea();
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(ids.count("c" + std::to_string(i)), 1u);
        EXPECT_EQ(ids.count("p" + std::to_string(i)), 1u);
    }
}

TEST_P(SharedUse, RecordLockHeldByAnotherProcessIsRefused) {
    makeTable(3);
    const std::string engine = GetParam(), file = dir.file("t.dbf");
    // One pipe for each direction: the child reports that it holds the lock, and the parent tells
    // it when to end.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child locks record 2, sends 'L' or, on failure, 'X', and then waits in read with the
        // lock still held.
        char c = 0;
        bool ok = dbUseArea(true, engine, file, "C", true) && dbRLock(2);
        c = ok ? 'L' : 'X';
        (void)!write(toParent[1], &c, 1);
        (void)!read(toChild[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has reported, so the attempts below cannot run ahead of its lock.
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    ASSERT_TRUE(dbUseArea(true, engine, file, "P", true));
    EXPECT_FALSE(dbRLock(2));
    EXPECT_TRUE(dbRLock(1));
    EXPECT_FALSE(fLock());
    EXPECT_FALSE(dbUseArea(true, engine, file, "X", false));  // exclusive while the child has it open
    (void)!write(toChild[1], &c, 1);
    // The child unlocks nothing itself. Its locks and its open end with the process, so the parent
    // must wait for the exit before it tries record 2 again.
    zytest::Child{child}.wait();
    dbSelectArea("P");
    EXPECT_TRUE(dbRLock(2));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedUse, ::testing::Values("DBFNTX", "FOXDBE"));

namespace {

// Packs and zaps a table whose contents follow from the record number, so the expected state after
// a pack can be computed without keeping a copy.
class PackZap : public DbeTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void makeTable(int n) {
        dbCreate(dir.file("t.dbf"), structure({row("ID", "N", 6), row("NOTE", "M", 10)}), GetParam());
        ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", false));
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(i));
            // Every third record gets a memo whose length and letter depend on its number: record
            // 9 holds 63 times 'j'. Memos of different lengths would show a reference that points
            // to the wrong block.
            if (i % 3 == 0) fieldPut(2, Value(std::string(std::size_t(i * 7), char('a' + i % 26))));
            // Even records are marked deleted, so record 6 and its like leave memo space that a
            // pack can win back.
            if (i % 2 == 0) dbDelete();
        }
        dbCloseArea();
    }
    std::string memoPath() const { return dir.file(std::string(GetParam()) == "FOXDBE" ? "t.fpt" : "t.dbt"); }
    // Checks that just the odd IDs are left, in their old order and with their own memos. The
    // shared open also serves the interrupted packs, which this open has to complete first.
    void expectPacked(int n) {
        ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", true));
        EXPECT_EQ(lastRec(), std::uint32_t((n + 1) / 2));
        int expected = 1;
        for (dbGoTop(); !eof(); dbSkip(), expected += 2) {
            ASSERT_EQ(int(fieldGet(1).num()), expected);
            EXPECT_FALSE(deleted());
            std::string memo =
                expected % 3 == 0 ? std::string(std::size_t(expected * 7), char('a' + expected % 26)) : "";
            EXPECT_EQ(fieldGet(2).str(), memo) << expected;
        }
        // expected grows by 2 for each record met. With n = 60 it ends at 1 + 2 * 30 = 61, with n
        // = 61 at 1 + 2 * 31 = 63.
        EXPECT_EQ(expected, n + 1 + (n % 2));
        dbCloseArea();
    }
};

}  // namespace

TEST_P(PackZap, PackRemovesDeletedRecordsAndCompactsTheMemoFile) {
    makeTable(60);
    auto before = readByteVector(memoPath()).size();
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", false));
    dbPack();
    EXPECT_EQ(lastRec(), 30u);
    dbCloseArea();
    EXPECT_LT(readByteVector(memoPath()).size(), before);
    expectPacked(60);
    // Neither working file of the pack may remain after it has finished.
    EXPECT_FALSE(fileExists(dir.file("t.dbf.pk~")));
    EXPECT_FALSE(fileExists(dir.file("t.dbf.pkok~")));
}

TEST_P(PackZap, PackAndZapNeedExclusiveUse) {
    makeTable(4);
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", true));
    for (auto op : {dbPack, dbZap}) {
        // Both operations raise an error in shared use and leave all four records in place.
        auto err = raisedError(op);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, XPP_ERR_EXCLUSIVE);
    }
    EXPECT_EQ(lastRec(), 4u);
}

TEST_P(PackZap, ZapEmptiesTableAndMemoFile) {
    makeTable(10);
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", false));
    dbZap();
    EXPECT_EQ(lastRec(), 0u);
    EXPECT_TRUE(eof());
    ASSERT_TRUE(dbAppend());
    fieldPut(2, Value("after zap"));
    dbCloseArea();
    // For the .dbt file this is the 512-byte header block and one block for the new memo. The
    // three memos of makeTable had taken a block each.
    EXPECT_LE(readByteVector(memoPath()).size(), 1024u);
    ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", false));
    EXPECT_EQ(lastRec(), 1u);
    dbGoto(1);
    EXPECT_EQ(fieldGet(2).str(), "after zap");
}

TEST_P(PackZap, PackInterruptedAtAnyStepLeavesAReadableTable) {
    // Step 1: before the commit point the old table stays; from step 2 on the next open completes the pack.
    for (int step : {1, 2, 3}) {
        SCOPED_TRACE("crash after step " + std::to_string(step));
        // The table is made anew for every step, as the previous pass left it packed or reopened.
        makeTable(40);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child alone, so the parent's later opens and packs run without a crash
            // point.
            DbfTable::setPackCrashPointForTesting(step);
            try {
                if (dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", false)) dbPack();
            } catch (...) {
            }
            ::_exit(3);  // the crash point ends the process with 0 before this
        }
        const int exitCode = zytest::Child{child}.wait();
        // 0 proves that the crash point was reached. A pack that ran to its end, or failed before
        // it, exits with 3.
        ASSERT_EQ(exitCode, 0);
        if (step == 1) {
            ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", true));
            EXPECT_EQ(lastRec(), 40u);
            dbGoto(39);
            // Record 39 still exists under its old number, with 273 times 'n'. A packed table
            // would have 20 records.
            EXPECT_EQ(fieldGet(2).str(), std::string(39 * 7, char('a' + 39 % 26)));
            dbCloseArea();
            // The reopen has removed the unfinished copy.
            EXPECT_FALSE(fileExists(dir.file("t.dbf.pk~")));
        } else {
            expectPacked(40);
        }
    }
}

TEST_P(PackZap, PackOnFourThreadsInterruptedAtAnyStepLeavesAReadableTable) {
    // With several threads the memo file and the table are put in place side by side.
    for (int step : {1, 2, 3, 4}) {
        SCOPED_TRACE("crash after step " + std::to_string(step));
        makeTable(40);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The thread count is changed in the child process, so the parent has nothing to set
            // back.
            setBuildWorkers(4);
            DbfTable::setPackCrashPointForTesting(step);
            try {
                if (dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", false)) dbPack();
            } catch (...) {
            }
            ::_exit(3);  // the crash point ends the process with 0 before this
        }
        ASSERT_EQ(zytest::Child{child}.wait(), 0);
        // This has to be checked before the next open, which clears the leftovers away.
        EXPECT_TRUE(fileExists(dir.file(step == 1 ? "t.dbf.pk~" : "t.dbf.pkok~")));
        if (step == 1) {
            ASSERT_TRUE(dbUseArea(true, GetParam(), dir.file("t.dbf"), "T", true));
            EXPECT_EQ(lastRec(), 40u);
            dbGoto(39);
            EXPECT_EQ(fieldGet(2).str(), std::string(39 * 7, char('a' + 39 % 26)));
            dbCloseArea();
            EXPECT_FALSE(fileExists(dir.file("t.dbf.pk~")));
        } else {
            expectPacked(40);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PackZap, ::testing::Values("DBFNTX", "FOXDBE"));

class DamagedFiles : public DbeTest {};

TEST_F(DamagedFiles, BadInputGivesClearErrors) {
    dbCreate(dir.file("t.dbf"), structure({row("ID", "C", 4), row("NOTE", "M", 10)}), "DBFNTX");
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "T", false));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(dbAppend());
        fieldPut(2, Value("memo " + std::to_string(i)));
    }
    dbCloseArea();
    auto good = readByteVector(dir.file("t.dbf"));

    // A record count larger than the file: only the records present are seen.
    auto b = good;
    // Changes the low byte of the record count from 3 to 200.
    b[4] = 200;
    writeBytes(dir.file("t.dbf"), b);
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "T", false));
    EXPECT_EQ(lastRec(), 3u);
    dbCloseArea();

    // A memo pointer past the end of the memo file: a read error the handler may default.
    b = good;
    std::uint32_t hlen = b[8] | b[9] << 8, rlen = b[10] | b[11] << 8;
    std::string far = "    999999";
    // Skips the header, record 1, and the flag and four ID bytes of record 2, and so overwrites
    // its ten-character memo reference.
    std::copy(far.begin(), far.end(), b.begin() + hlen + rlen + 5);
    writeBytes(dir.file("t.dbf"), b);
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "T", false));
    dbGoto(2);
    auto err = raisedError([] { fieldGet(2); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_READ);
    EXPECT_TRUE(err->canDefault);
    // With a handler that answers false, the read returns an empty memo in place of the error. The
    // old handler is put back straight after, so later errors meet the usual one.
    Value old = errorBlock(makeBlock([](std::span<const Value>) { return Value(false); }));
    EXPECT_EQ(fieldGet(2).str(), "");
    errorBlock(old);
    // The damage stays limited to record 2, and the memo of its neighbour is still readable.
    dbGoto(1);
    EXPECT_EQ(fieldGet(2).str(), "memo 0");
    dbCloseArea();

    // A missing memo file.
    writeBytes(dir.file("t.dbf"), good);
    std::filesystem::remove(dir.file("t.dbt"));
    err = raisedError([&] { dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "T", false); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_OPEN);
    // The error names the memo file and not the table that was asked for.
    EXPECT_NE(err->fileName.find("t.dbt"), std::string::npos);

    // Truncated headers.
    for (std::size_t cut : {0u, 10u, 31u, 40u, 80u}) {
        writeBytes(dir.file("cut.dbf"), std::vector<unsigned char>(good.begin(), good.begin() + long(cut)));
        err = raisedError([&] { dbUseArea(true, "DBFDBE", dir.file("cut.dbf"), "CUT", false); });
        ASSERT_TRUE(err) << cut;
        EXPECT_EQ(err->genCode, XPP_ERR_CORRUPT) << cut;
    }
}

namespace {

// Walks in index order read records by jumps, which an exclusive table serves from its cache of file blocks.
// Enough records for several blocks, with records that straddle block boundaries.
class ReadCaches : public DbeTest {
  protected:
    // A record has 1 + 7 + 25 + 10 = 43 bytes, so the table holds 172000 bytes.
    static constexpr int kRecords = 4000;
    // Scatters the names so that neighbours in index order lie far apart in the file: ID 1 gives
    // N7919, ID 2 gives N5831. Both numbers are prime, so IDs below 10007 all get different names.
    static std::string nameOf(int id) { return "N" + std::to_string((id * 7919) % 10007); }
    // Loads the records exclusively, builds the order once they are all there, and reopens the
    // table in the mode the test asks for.
    void makeTable(bool shared) {
        dbCreate(dir.file("t.dbf"), structure({row("ID", "N", 7), row("NAME", "C", 25), row("V", "C", 10)}),
                 "DBFNTX");
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "T", false));
        for (int i = 1; i <= kRecords; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(i));
            fieldPut(2, Value(nameOf(i)));
            fieldPut(3, Value("v0"));
        }
        ordCreate(dir.file("t.ntx"), "T", "NAME");
        dbCloseArea();
        open(shared);
    }
    void open(bool shared, const std::string& alias = "T") {
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), alias, shared));
        // Each open attaches the index file and selects its order, since the tests depend on
        // walking by name.
        ordListAdd(dir.file("t.ntx"));
        ordSetFocus(1);
    }
    // Sets V of every visible record, walking in index order.
    static void writeAll(const std::string& v, bool lock) {
        for (dbGoTop(); !eof(); dbSkip()) {
            if (lock) {
                ASSERT_TRUE(dbRLock());
            }
            // V is not part of the index key, so the record keeps its place in the order and the
            // walk is not disturbed.
            fieldPut(3, Value(v));
            if (lock) dbRUnlock();
        }
    }
    // Walks in index order: every record has its name, `v` (or `other` for IDs in `otherIds`), and the IDs
    // met are exactly `ids`.
    static void expectWalk(const std::set<int>& ids, const std::string& v, const std::set<int>& otherIds = {},
                           const std::string& other = {}) {
        std::set<int> met;
        std::string last;
        for (dbGoTop(); !eof(); dbSkip()) {
            int id = int(fieldGet(1).num());
            std::string name = trimmed(fieldGet(2).str());
            ASSERT_EQ(name, nameOf(id)) << id;
            // The names must come in ascending text order, which shows that the walk follows the
            // index and not the record numbers.
            ASSERT_LE(last, name);
            last = name;
            ASSERT_EQ(trimmed(fieldGet(3).str()), otherIds.count(id) ? other : v) << id;
            met.insert(id);
        }
        EXPECT_EQ(met, ids);
    }
    static std::string trimmed(std::string s) {
        // For a text of blanks only, find_last_not_of returns npos, and npos + 1 is 0, so the
        // whole string is erased.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    static std::set<int> range(int from, int to) {
        std::set<int> ids;
        for (int i = from; i <= to; ++i) ids.insert(i);
        return ids;
    }
};

}  // namespace

// Each write follows a full walk that has read the old contents, so a block kept from that walk
// without the change would show the old V.
TEST_F(ReadCaches, WritesAndAppendsOfAnExclusiveTableAreReadBackAndReachTheFile) {
    makeTable(false);
    expectWalk(range(1, kRecords), "v0");
    writeAll("v1", false);
    expectWalk(range(1, kRecords), "v1");
    // Appends wait in memory, then reach the file on commit and extend its last block.
    for (int i = kRecords + 1; i <= kRecords + 300; ++i) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value(i));
        fieldPut(2, Value(nameOf(i)));
        fieldPut(3, Value("v1"));
    }
    // This walk comes before the commit, so the 300 new records must be found through the index
    // while they may still wait in memory.
    expectWalk(range(1, kRecords + 300), "v1");
    dbCommit();
    expectWalk(range(1, kRecords + 300), "v1");
    writeAll("v2", false);
    expectWalk(range(1, kRecords + 300), "v2");
    dbCloseArea();
    // A new open starts without the earlier area's memory, so what it reads must have reached the
    // file.
    open(false);
    expectWalk(range(1, kRecords + 300), "v2");
}

TEST_F(ReadCaches, PackAndZapOfAnExclusiveTableAreSeenByTheNextWalk) {
    makeTable(false);
    expectWalk(range(1, kRecords), "v0");
    std::set<int> kept;
    for (int i = 1; i <= kRecords; ++i) {
        // dbGoto moves by record number, so marking records does not depend on the index order. At
        // this point the ID still equals the record number.
        dbGoto(std::uint32_t(i));
        if (i % 3 == 0)
            dbDelete();
        else
            kept.insert(i);
    }
    // 1333 of the 4000 records go and the other 2667 move to new numbers. Blocks read before the
    // pack and the index must both follow, or names and IDs no longer match.
    dbPack();
    EXPECT_EQ(lastRec(), std::uint32_t(kept.size()));
    expectWalk(kept, "v0");
    writeAll("v1", false);
    expectWalk(kept, "v1");
    dbZap();
    // The new records take the numbers 1 to 3, which had other contents before the zap.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value(i));
        fieldPut(2, Value(nameOf(i)));
        fieldPut(3, Value("v2"));
    }
    dbCommit();
    expectWalk(range(1, 3), "v2");
}

TEST_F(ReadCaches, ASharedTableSeesChangesOfAnotherOpenOnTheNextWalk) {
    makeTable(true);
    open(true, "OTHER");
    dbSelectArea("T");
    expectWalk(range(1, kRecords), "v0");
    dbSelectArea("OTHER");
    // The table is shared, so OTHER locks and releases each record around its write.
    writeAll("v1", true);
    dbGoto(77);
    ASSERT_TRUE(dbRLock());
    fieldPut(3, Value("odd"));
    dbUnlock();
    dbSelectArea("T");
    // T was open all the time and had read every record as "v0". It must now find the new values,
    // record 77 among them.
    expectWalk(range(1, kRecords), "v1", {77}, "odd");
}

namespace {

class BlockAppends : public DbeTest {};

}  // namespace

TEST_F(BlockAppends, ABlockReachesTheFileAfterTheWaitingRecordsAndTheHeaderCountsIt) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        std::string file = dir.file(shared ? "s.dbf" : "e.dbf");
        dbCreate(file, structure({row("ID", "C", 12), row("N", "N", 6)}), "DBFDBE");
        ASSERT_TRUE(dbUseArea(true, "DBFDBE", file, "T", shared));
        // Goes beneath the work-area functions to the data component, where whole records are
        // passed as raw bytes.
        DataComponent& data = WorkAreas::forThisThread().current()->data();
        // Builds a raw record of 19 bytes: blank deletion flag, ID left-aligned in 12, number
        // right-aligned in 6.
        auto recordOf = [](int i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " %-12s%6d", ("id" + std::to_string(i)).c_str(), i);
            return std::string(buf);
        };
        const int total = 3002;  // two single records, then a block larger than the append buffer takes
        for (int i : {1, 2}) ASSERT_EQ(data.appendRecord(recordOf(i).data()), std::uint32_t(i));
        std::string block;
        for (int i = 3; i <= total; ++i) block += recordOf(i);
        // 3000 records of 19 bytes in one call. The two waiting records must go to the file first,
        // or the block would land in their place.
        ASSERT_EQ(data.appendRecords(block.data(), total - 2), std::size_t(total - 2));
        ASSERT_EQ(data.recordCount(), std::uint32_t(total));
        // Both single records, the two ends of the block and one from its middle.
        for (int i : {1, 2, 3, 1500, total}) {
            // Filled with '?' so that bytes readRecord leaves untouched stand out.
            std::string r(19, '?');
            data.readRecord(std::uint32_t(i), r.data());
            EXPECT_EQ(r, recordOf(i)) << i;
        }
        // Already in the file, in order, with the end mark after them and the count in the header.
        std::vector<unsigned char> bytes = readByteVector(file);
        // The highest byte is cast before the shift, as a value of 128 or more shifted by 24 does
        // not fit an int.
        std::uint32_t count = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | std::uint32_t(bytes[7]) << 24;
        EXPECT_EQ(count, std::uint32_t(total));
        std::size_t header = bytes[8] | bytes[9] << 8;
        ASSERT_EQ(bytes.size(), header + std::size_t(total) * 19 + 1);
        std::string stored(bytes.begin() + long(header), bytes.end() - 1);
        std::string want;
        for (int i = 1; i <= total; ++i) want += recordOf(i);
        // Compared through EXPECT_TRUE, so a mismatch does not print two strings of 57038 bytes.
        EXPECT_TRUE(stored == want);
        EXPECT_EQ(bytes.back(), 0x1A);
        dbCloseArea();
    }
}
