// Locks as other xBase programs on Linux see them: record and file locks at the offsets of the table's order
// engine, and whole-file locks (flock) for the open modes of table, memo and index files. Every probe and
// every foreign lock is taken in a child process.
#include <gtest/gtest.h>

#include <cctype>
#include <thread>

#include "dbe_test_support.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "support/child_locks.h"

namespace {

using namespace xpp;
using dbetest::readByteVector;
using zytest::ChildFlock;
using zytest::FlockSeen;
using zytest::flockSeenByChild;

// A table of `records` records with a memo field and one index (an NTX bag, or the structural CDX), closed.
struct TableFiles {
    // Full paths within the test's directory. The memo and index extensions depend on the engine.
    std::string table, memo, index;
};

TableFiles makeIndexedTable(const dbetest::TempDir& dir, const std::string& engine, int records) {
    // CDX is looked for anywhere in the name, FOX only at its start. FOXCDX is thus both, DBFCDX
    // only the first and DBFNTX neither.
    const bool cdx = engine.find("CDX") != std::string::npos;
    const bool fox = engine.rfind("FOX", 0) == 0;
    // These calls run again for each table made, so they may find the engines already loaded and
    // built; their results are not looked at.
    dbeLoad("CDXDBE", true);
    dbeLoad("FOXDBE", true);
    dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
    dbeBuild("FOXCDX", "FOXDBE", "CDXDBE");
    // Each engine's files under names of their own, so that no bag of another case is found.
    std::string base;
    // The cast is needed because std::tolower is undefined for negative char values.
    for (char c : engine) base += char(std::tolower(static_cast<unsigned char>(c)));
    TableFiles f{dir.file(base + ".dbf"), dir.file(base + (fox ? ".fpt" : ".dbt")),
                 dir.file(base + (cdx ? ".cdx" : ".ntx"))};
    dbCreate(f.table, dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("NOTE", "M", 10)}),
             engine);
    // The last argument is the shared flag, so the table is filled and indexed under an exclusive
    // open.
    EXPECT_TRUE(dbUseArea(true, engine, f.table, "T", false));
    for (int i = 1; i <= records; ++i) {
        dbAppend();
        fieldPut(1, Value("n" + std::to_string(i)));
        fieldPut(2, Value("memo " + std::to_string(i)));
    }
    // For CDX the bag has the table's base name, which makes it the structural index that later
    // opens by itself.
    ordCreate(f.index, "NAME", "NAME");
    // The area must be closed here, or its own locks would disturb the probes and opens that
    // follow.
    dbCloseArea();
    return f;
}

// Opens the table with its index (the structural CDX opens by itself); false when the open was refused.
bool openWithIndex(const std::string& engine, const TableFiles& f, bool shared) {
    if (!dbUseArea(true, engine, f.table, "T", shared)) return false;
    // Only an NTX bag has to be added by hand. A refusal of it is raised as an error, while a
    // refused table gives false.
    if (engine.find("CDX") == std::string::npos) ordListAdd(f.index);
    return true;
}

class RecordLockOffsets : public dbetest::DbeTest {};

TEST_F(RecordLockOffsets, FollowTheOrderEngineOfTheOpen) {
    // Record n is locked at kClipper + n in one scheme and at kFox - n in the other. Record 5 thus
    // lies at 1000000005 or at 2147483641.
    constexpr std::uint64_t kClipper = 1000000000ull;
    constexpr std::uint64_t kFox = 0x7FFFFFFEull;
    const struct {
        const char* engine;
        // fileLock and fileLockLast are the first and last byte of the file lock. Under kFox the
        // offsets fall as record numbers rise, so the last byte, kFox - 1, is that of record 1;
        // under kClipper record 1 has the first.
        std::uint64_t record5, otherRecord5, fileLock, fileLockLast;
    } cases[] = {
        {"DBFNTX", kClipper + 5, kFox - 5, kClipper + 1, kClipper + 1000000000ull},
        {"DBFCDX", kFox - 5, kClipper + 5, 0x77FFFFFFull, 0x7FFFFFFDull},
        {"FOXCDX", kFox - 5, kClipper + 5, 0x77FFFFFFull, 0x7FFFFFFDull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        TableFiles f = makeIndexedTable(dir, c.engine, 6);
        ASSERT_TRUE(dbUseArea(true, c.engine, f.table, "T", true));
        ASSERT_TRUE(dbRLock(5));
        EXPECT_TRUE(zytest::byteLockedForChild(f.table, c.record5));
        // The same record's place in the other scheme must stay free, which shows that the engine
        // uses one scheme and not both.
        EXPECT_FALSE(zytest::byteLockedForChild(f.table, c.otherRecord5));
        // One byte further is record 6 where offsets rise (kClipper + 6) and record 4 where they
        // fall (kFox - 4).
        EXPECT_FALSE(zytest::byteLockedForChild(f.table, c.record5 + 1));  // record 4 / 6 stay free
        dbRUnlock(5);
        EXPECT_FALSE(zytest::byteLockedForChild(f.table, c.record5));
        ASSERT_TRUE(fLock());
        EXPECT_TRUE(zytest::byteLockedForChild(f.table, c.fileLock));
        EXPECT_TRUE(zytest::byteLockedForChild(f.table, c.fileLockLast));
        // The byte after the range is free, so the lock ends exactly where the table says.
        EXPECT_FALSE(zytest::byteLockedForChild(f.table, c.fileLockLast + 1));
        // The file lock covers the new record's offset as well. It has to go first, so that the
        // lock seen after the append can only come from the append.
        dbUnlock();
        // An appended record is locked where a record lock of its number lies.
        ASSERT_TRUE(dbAppend());
        EXPECT_EQ(recNo(), 7u);
        // The offset given for record 5 tells which scheme applies. Record 7 is then at kFox - 7
        // or kClipper + 7.
        EXPECT_TRUE(zytest::byteLockedForChild(f.table, c.record5 == kFox - 5 ? kFox - 7 : kClipper + 7));
        // No unlock precedes this: closing the area alone must release the appended record.
        dbCloseArea();
        EXPECT_FALSE(zytest::byteLockedForChild(f.table, c.record5 == kFox - 5 ? kFox - 7 : kClipper + 7));
    }
}

class OpenModes : public dbetest::DbeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OpenModes, TableMemoAndIndexCarryTheOpenModesWholeFileLock) {
    const std::string engine = GetParam();
    TableFiles f = makeIndexedTable(dir, engine, 3);
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        ASSERT_TRUE(openWithIndex(engine, f, shared));
        // The lock a child process sees must match the mode of the open, on the table, the memo
        // and the index alike.
        const FlockSeen want = shared ? FlockSeen::Shared : FlockSeen::Exclusive;
        for (const std::string& file : {f.table, f.memo, f.index})
            EXPECT_EQ(flockSeenByChild(file), want) << file;
        // Closing has to drop all three locks, otherwise the exclusive round after the shared one
        // could not open the files.
        dbCloseArea();
        for (const std::string& file : {f.table, f.memo, f.index})
            EXPECT_EQ(flockSeenByChild(file), FlockSeen::None) << file;
    }
}

TEST_P(OpenModes, AnotherProgramsWholeFileLockRefusesOurOpenWithNetErr) {
    const std::string engine = GetParam();
    const bool cdx = engine.find("CDX") != std::string::npos;
    TableFiles f = makeIndexedTable(dir, engine, 3);
    // The contents are kept to show at the end that neither refused nor accepted opens changed a
    // byte.
    const auto table = readByteVector(f.table), memo = readByteVector(f.memo), index = readByteVector(f.index);
    // Which file the other program holds, how, and which of our opens it refuses.
    const struct {
        // An open gets through only where both sides are shared. In the other combinations below,
        // one exclusive side is enough for a refusal.
        std::string held;
        bool exclusive;
        bool ourShared;
        bool refused;
    } cases[] = {
        {f.table, true, true, true},   {f.table, true, false, true},  {f.table, false, false, true},
        {f.table, false, true, false}, {f.memo, true, true, true},    {f.memo, false, false, true},
        {f.index, true, true, true},   {f.index, false, false, true}, {f.index, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held + (c.exclusive ? " held exclusively" : " held shared") +
                     (c.ourShared ? ", our shared open" : ", our exclusive open"));
        // The child holds its lock until the end of this round, so it covers the open and the
        // checks. The test goes on only once the lock is really held.
        ChildFlock other(c.held, c.exclusive);
        ASSERT_TRUE(other.held());
        // Clears the flag left by an earlier round, so that the value checked below belongs to
        // this open.
        netErr(false);
        if (c.held == f.index && !cdx) {
            // An NTX bag is opened after the table: the refusal is the open's error, OS code 32.
            ASSERT_TRUE(dbUseArea(true, engine, f.table, "T", c.ourShared));
            // The table is already open at this point, so only the bag is refused. The order list
            // must then stay empty, and the area still has to be closed.
            auto err = zytest::raisedError([&] { ordListAdd(f.index); });
            if (c.refused) {
                ASSERT_TRUE(err);
                EXPECT_EQ(err->genCode, XPP_ERR_OPEN);
                EXPECT_EQ(err->osCode, 32);
                EXPECT_EQ(ordCount(), 0);
            } else {
                EXPECT_FALSE(err);
                EXPECT_EQ(ordCount(), 1);
            }
            dbCloseArea();
            continue;
        }
        const bool opened = openWithIndex(engine, f, c.ourShared);
        // Without a separate bag a refusal covers the whole open, even when only the memo or the
        // structural index is held: false is returned, netErr is set and no area is in use.
        EXPECT_EQ(opened, !c.refused);
        EXPECT_EQ(netErr(), c.refused);
        EXPECT_EQ(used(), !c.refused);
        if (opened) {
            EXPECT_EQ(ordCount(), 1);
            dbCloseArea();
        }
    }
    EXPECT_EQ(readByteVector(f.table), table);
    EXPECT_EQ(readByteVector(f.memo), memo);
    EXPECT_EQ(readByteVector(f.index), index);
}

TEST_P(OpenModes, ThreadsExcludeEachOtherAndClosingOneOpenKeepsTheOther) {
    const std::string engine = GetParam();
    TableFiles f = makeIndexedTable(dir, engine, 3);
    ASSERT_TRUE(openWithIndex(engine, f, true));
    // Runs the body in a thread of its own and waits for it, so the steps stay in sequence.
    // dbCloseAll runs in that thread and must leave the area of the main thread open, as the locks
    // checked below show.
    auto inThread = [&](auto body) {
        std::thread t([&] {
            body();
            dbCloseAll();
        });
        t.join();
    };
    // Each flag starts as the opposite of what is expected, so a body that never ran would fail
    // the test.
    bool exclusiveOpened = true, sharedOpened = false, exclusiveAfterClose = true;
    inThread([&] { exclusiveOpened = openWithIndex(engine, f, false); });
    inThread([&] {
        sharedOpened = openWithIndex(engine, f, true);
        // Closing this open must not take away the lock that the main thread's open has on the
        // same files. The exclusive attempt under another alias tests that within the process, the
        // child probes below from outside.
        dbCloseArea();
        // The other thread's open still holds every file.
        exclusiveAfterClose = dbUseArea(true, engine, f.table, "X", false);
    });
    EXPECT_FALSE(exclusiveOpened);
    EXPECT_TRUE(sharedOpened);
    EXPECT_FALSE(exclusiveAfterClose);
    for (const std::string& file : {f.table, f.memo, f.index})
        EXPECT_EQ(flockSeenByChild(file), FlockSeen::Shared) << file;
    dbCloseArea();
    bool exclusiveAtLast = false;
    // With the main thread's area closed nothing holds the files any more, so the exclusive open
    // refused before now succeeds.
    inThread([&] { exclusiveAtLast = openWithIndex(engine, f, false); });
    EXPECT_TRUE(exclusiveAtLast);
}

TEST_P(OpenModes, HeldFilesAreNeitherErasedNorRenamed) {
    const std::string engine = GetParam();
    TableFiles f = makeIndexedTable(dir, engine, 3);
    const auto table = readByteVector(f.table), memo = readByteVector(f.memo), index = readByteVector(f.index);
    // Both calls must report failure by -1 and leave 32 in fError, the same code that a refused
    // open carries.
    auto expectRefused = [&](const std::string& file) {
        EXPECT_EQ(fErase(file), -1) << file;
        EXPECT_EQ(fError(), 32) << file;
        EXPECT_EQ(fRename(file, dir.file("moved")), -1) << file;
        EXPECT_EQ(fError(), 32) << file;
    };
    // Besides the bytes of the three files, the target name is checked, since a rename that failed
    // halfway could have left it behind.
    auto expectIntact = [&] {
        EXPECT_EQ(readByteVector(f.table), table);
        EXPECT_EQ(readByteVector(f.memo), memo);
        EXPECT_EQ(readByteVector(f.index), index);
        EXPECT_FALSE(fileExists(dir.file("moved")));
    };
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "open shared here" : "open exclusively here");
        ASSERT_TRUE(openWithIndex(engine, f, shared));
        for (const std::string& file : {f.table, f.memo, f.index}) expectRefused(file);
        // The area is closed before the contents are compared, so the comparison shows the state
        // after our own close.
        dbCloseArea();
        expectIntact();
    }
    for (const std::string& file : {f.table, f.memo, f.index}) {
        // A shared lock of another program is enough to refuse erasing and renaming. The lock
        // lasts for one round of the loop.
        ChildFlock other(file, false);
        ASSERT_TRUE(other.held());
        expectRefused(file);
    }
    expectIntact();
    // Free again: both work.
    EXPECT_EQ(fRename(f.index, dir.file("moved")), 0);
    // Erases the index under its new name, which exists only because the rename before it
    // succeeded.
    EXPECT_EQ(fErase(dir.file("moved")), 0);
}

TEST_P(OpenModes, ATableAnotherProgramHasOpenIsNotReplacedByDbCreate) {
    const std::string engine = GetParam();
    TableFiles f = makeIndexedTable(dir, engine, 3);
    const auto table = readByteVector(f.table), memo = readByteVector(f.memo);
    // Even a shared lock must stop dbCreate, since it would replace the contents under the other
    // program.
    ChildFlock other(f.table, false);
    ASSERT_TRUE(other.held());
    auto err = zytest::raisedError(
        [&] { dbCreate(f.table, dbetest::structure({dbetest::row("OTHER", "N", 5)}), engine); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_CREATE);
    EXPECT_EQ(err->osCode, 32);
    // The old bytes must still be there, so the lock has to be noticed before anything is
    // truncated. The memo is compared too, although the new structure has no memo field.
    EXPECT_EQ(readByteVector(f.table), table);
    EXPECT_EQ(readByteVector(f.memo), memo);
}

// Each TEST_P above runs once per engine. RecordLockOffsets is not among them, as it goes through
// its own table of engines and offsets.
INSTANTIATE_TEST_SUITE_P(Engines, OpenModes, ::testing::Values("DBFNTX", "DBFCDX", "FOXCDX"));

}  // namespace
