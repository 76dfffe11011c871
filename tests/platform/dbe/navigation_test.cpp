// Navigation on NTX and CDX orders: closing with an unwritten change, long walks after an insert, FOUND()
// after moves, NEXT 0, moves from records the controlling order does not hold, moves from outside the
// scopes, and key counts with an unwritten change.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/dbe/db_eval.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/locate.h"
#include "platform/dbe/order_functions.h"
#include "tests/platform/dbe/navigation_test_support.h"

namespace xpp {
namespace {

using dbetest::raisedError;
using navtest::ModelEntry;
using navtest::NavTest;
using navtest::OrderSpec;
using navtest::Row;

using navtest::numberedRows;

// --- Closing with an unwritten change.

class CloseTest : public NavTest {
  protected:
    // Builds three records under a name order, a number order and a number order limited to FLAG,
    // so a changed field touches one, two or all three of them. Focus 0 leaves the table in
    // natural order.
    void SetUp() override {
        NavTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the table would be created even though the engines were not built.
        if (HasFatalFailure()) return;
        create({{"alpha", 10, true}, {"bravo", 20, true}, {"charlie", 30, true}});
        addOrder({"TNAME", "NAME"});
        addOrder({"TNUM", "NUM"});
        addOrder({"TNUMF", "NUM", true});
        ordSetFocus(0);
    }
};

// The area set of another thread, which stays alive with its areas open until `release` is called.
struct OtherThread {
    std::thread thread;
    WorkAreas* areas = nullptr;
    std::mutex m;
    std::condition_variable cv;
    bool ready = false, released = false;

    // Returns only once `body` has run on the new thread and `areas` points at that thread's set.
    // The thread then parks in its wait, so the creator can work on its areas while it stays idle.
    explicit OtherThread(const std::function<void()>& body) {
        thread = std::thread([this, body] {
            body();
            std::unique_lock lock(m);
            // Has to be called on the new thread, because the same call from the creator would
            // give the creator's own areas.
            areas = &WorkAreas::forThisThread();
            ready = true;
            cv.notify_all();
            // The predicate covers spurious wake-ups and a release() that comes before the wait
            // begins.
            cv.wait(lock, [&] { return released; });
        });
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return ready; });
    }
    // Must be called exactly once before the object goes away: destroying a std::thread that is
    // still joinable ends the program, and a second join throws.
    void release() {
        {
            // The flag changes under the mutex so that the waiter cannot test it, miss the
            // notification and then sleep for good.
            std::lock_guard lock(m);
            released = true;
        }
        cv.notify_all();
        thread.join();
    }
};

// Runs each way of closing against each change. A round opens the table on record 2, leaves a
// change unwritten, closes, reopens, compares the record and all orders with what was expected,
// and then restores the original rows for the next round.
TEST_P(CloseTest, ClosingWritesTheRecordAndMaintainsEveryOrderFirst) {
    struct Case {
        const char* what;
        std::function<void()> change;  // on the open table in area 1, no move afterwards
        Row row;                       // what the changed (or appended) record holds
        std::uint32_t recno;
    };
    // No key here is shared with another record: 555 and -7 do not occur in the original rows. The
    // seek on TNUM further down can therefore name one exact record.
    const Case cases[] = {
        {"number replaced", [] { fieldPut(2, Value::number(555, 6, 0)); }, {"bravo", 555, true}, 2},
        {"record leaves the FOR order", [] { fieldPut(3, Value(false)); }, {"bravo", 20, false}, 2},
        {"name and number replaced",
         [] {
             fieldPut(1, Value("zulu"));
             fieldPut(2, Value::number(-7, 6, 0));
         },
         {"zulu", -7, true},
         2},
        {"record appended",
         [] {
             // A failed assertion leaves only this lambda. The round goes on and then fails on the
             // row count.
             ASSERT_TRUE(dbAppend());
             put({"delta", 555, true});
         },
         {"delta", 555, true},
         4},
    };
    // The closer runs the change itself, since the change has to happen on the thread and in the
    // area that is then closed.
    struct Closer {
        const char* how;
        std::function<void(const std::function<void()>&)> run;  // runs `change`, then closes
    };
    const Closer closers[] = {
        {"dbCloseArea",
         [](const std::function<void()>& change) {
             change();
             dbCloseArea();
         }},
        {"dbCloseAll",
         [](const std::function<void()>& change) {
             change();
             dbSelectArea(5);  // the table's area is not the current one
             dbCloseAll();
         }},
        {"exit hook",
         [](const std::function<void()>& change) {
             change();
             WorkAreas::forThisThread().closeAtExit(false);
             dbCloseAll();
         }},
        {"exit hook of another thread's areas",
         [this](const std::function<void()>& change) {
             // This thread gives up its exclusive hold on the table first, so that the other
             // thread can open it.
             dbCloseAll();
             OtherThread other([&] {
                 dbUseArea(false, engine(), table(), "T", false, false);
                 // NTX keeps one file per order, named after the tag, and each must be attached by
                 // hand. The CDX engines open without this step, just as in open().
                 if (!cdx())
                     for (const char* tag : {"TNAME", "TNUM", "TNUMF"}) ordListAdd(dir.file(tag));
                 // The record pointer belongs to the area, so the dbGoto(2) made on the test's own
                 // thread does not count here.
                 dbGoto(2);
                 change();
             });
             // Called from the test's thread while the owner of the areas is parked in its wait.
             // Releasing the owner first would let its thread end before the hook had been tried.
             other.areas->closeAtExit(false);
             other.release();
         }},
        {"thread end",
         [this](const std::function<void()>& change) {
             dbCloseAll();
             // Nothing closes the table here. The thread ends with the change pending, and the
             // join makes sure it has finished before the table is opened again.
             std::thread t([&] {
                 dbUseArea(false, engine(), table(), "T", false, false);
                 if (!cdx())
                     for (const char* tag : {"TNAME", "TNUM", "TNUMF"}) ordListAdd(dir.file(tag));
                 dbGoto(2);
                 change();
             });
             t.join();
         }},
    };
    const std::vector<Row> original = tableRows();
    for (const auto& k : closers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", closed by " + k.how);
            reopen();
            dbGoto(2);
            EXPECT_EQ(raisedError([&] { k.run(c.change); }), nullptr);
            reopen();
            std::vector<Row> rows = tableRows();
            // Changed records have number 2, so the table keeps its 3 rows, while the append
            // expects max(3, 4) = 4. It is fatal because the next lines index by record number.
            ASSERT_EQ(rows.size(), std::max<std::size_t>(3, c.recno));
            EXPECT_EQ(rows[c.recno - 1].name, c.row.name);
            EXPECT_EQ(rows[c.recno - 1].num, c.row.num);
            EXPECT_EQ(rows[c.recno - 1].flag, c.row.flag);
            checkOrdersAgainstTable(k.how);
            // TNUM has no FOR condition, so it must find the record even in the case that sets
            // FLAG to false, where the key is still 20.
            ordSetFocus("TNUM");
            EXPECT_TRUE(dbSeek(Value::number(double(c.row.num), 6, 0)));
            EXPECT_EQ(recNo(), c.recno);
            // Back to the original records for the next case.
            ordSetFocus(0);
            // Relies on natural order and on the record numbers still being those of `original`;
            // put() writes all three fields, whichever of them the case changed.
            for (std::uint32_t r = 1; r <= 3; ++r) {
                dbGoto(r);
                put(original[r - 1]);
            }
            // Only the append leaves a fourth record. Deleting just marks it, so the pack is
            // needed to bring the table back to 3 rows; otherwise the next append would become
            // record 5.
            if (lastRec() == 4) {
                dbGoto(4);
                dbDelete();
                dbCommit();
                dbPack();
            }
            dbCommit();
        }
    }
}

// Runs the suite once for each engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, CloseTest, ::testing::ValuesIn(navtest::kEngines), navtest::engineName);

// --- Long walks after an insert.

class WalkAfterInsertTest : public NavTest {};

// Appends one record, leaves it uncommitted and walks far back and then forward from it in a
// single skip each way. Where the walk should end is worked out by index in the model's entry
// list.
TEST_P(WalkAfterInsertTest, SkipsOverEveryEntryBackAndForthWithoutAFalseLoop) {
    struct Case {
        int records;
        const char* appended;
        long back, forward;
    };
    // "n1" is padded with blanks and so sorts before "n100", at index 100. Skipping back 230 stops
    // at index 0 with BOF, and 230 forward reaches index 230, the last of 231 entries. All six
    // cases end on the last entry, short of EOF.
    const Case cases[] = {
        {230, "zz", 230, 230}, {230, "aa", 230, 230}, {230, "n1", 230, 230},
        {600, "zz", 600, 600}, {600, "n3", 400, 600}, {40, "zz", 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, append " + c.appended);
        dbCloseAll();
        // open() attaches the files of all orders still listed here on NTX, so the list must be
        // emptied before the next table is created.
        orders_.clear();
        std::vector<Row> rows = numberedRows(c.records);
        create(rows);
        addOrder({"TNAME", "NAME"});
        ASSERT_TRUE(dbAppend());
        put({c.appended, 0, true});
        rows.push_back({c.appended, 0, true});
        auto want = navtest::recnos(entries("TNAME", rows));
        // The appended record has the highest number, which equals rows.size(), and this is its
        // index in key order.
        const long at = long(std::find(want.begin(), want.end(), rows.size()) - want.begin());
        EXPECT_EQ(raisedError([&] { dbSkip(-c.back); }), nullptr);
        long back = std::min(at, c.back);
        EXPECT_EQ(recNo(), want[std::size_t(at - back)]);
        // BOF is expected only when the skip asks for more than the entries before the record.
        // Landing exactly on the first entry, as with 230 back from index 230, leaves it false.
        EXPECT_EQ(bof(), c.back > at);
        EXPECT_EQ(raisedError([&] { dbSkip(c.forward); }), nullptr);
        long to = at - back + c.forward;
        EXPECT_EQ(eof(), to >= long(want.size()));
        if (to < long(want.size())) {
            EXPECT_EQ(recNo(), want[std::size_t(to)]);
        }
        checkOrdersAgainstTable("after the walk");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WalkAfterInsertTest, ::testing::ValuesIn(navtest::kEngines),
                         navtest::engineName);

// --- FOUND() after moves.

class FoundTest : public NavTest {};

TEST_P(FoundTest, EveryPositioningClearsFoundAndOnlySeekLocateAndContinueSetIt) {
    create(numberedRows(50));
    addOrder({"TNUM", "NUM"});
    struct Case {
        const char* what;
        std::function<void()> move;
        bool found;
    };
    // The order matters: CONTINUE without a LOCATE has to come before the case that locates, since
    // that one leaves a condition behind to continue with.
    const Case cases[] = {
        {"skip 1", [] { dbSkip(1); }, false},
        {"skip -1", [] { dbSkip(-1); }, false},
        {"skip 0", [] { dbSkip(0); }, false},
        {"skipper 2", [] { dbSkipper(2); }, false},
        {"top", [] { dbGoTop(); }, false},
        {"bottom", [] { dbGoBottom(); }, false},
        {"goto", [] { dbGoto(7); }, false},
        {"go position", [] { dbGoPosition(50); }, false},
        {"append", [] { ASSERT_TRUE(dbAppend()); }, false},
        {"continue without locate", [] { EXPECT_FALSE(dbContinue()); }, false},
        {"seek that misses", [] { dbSeek(Value::number(999, 6, 0)); }, false},
        {"seek that finds", [] { dbSeek(Value::number(12, 6, 0)); }, true},
        {"locate that finds", [] { dbLocate(makeBlock([](std::span<const Value>) { return Value(true); })); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes FOUND() true before each move, so that a false afterwards can only come from the
        // move.
        ASSERT_TRUE(dbSeek(Value::number(5, 6, 0)));
        c.move();
        EXPECT_EQ(found(), c.found);
    }
    // A locate that found, then a move: CONTINUE goes on searching, and a plain move clears it again.
    ASSERT_TRUE(dbLocate(makeBlock([](std::span<const Value>) { return Value(fieldGet(2).num() > 40); })));
    // NUM runs from 0 to 49, so nine records match the condition, and one skip past the first
    // match leaves others for CONTINUE to find.
    dbSkip(1);
    EXPECT_FALSE(found());
    EXPECT_TRUE(dbContinue());
    EXPECT_TRUE(found());
    EXPECT_GT(fieldGet(2).num(), 40);
}

INSTANTIATE_TEST_SUITE_P(Engines, FoundTest, ::testing::ValuesIn(navtest::kEngines), navtest::engineName);

// --- NEXT 0.

class NextZeroTest : public NavTest {};

// Runs the same NEXT and REST combination through dbEval and dbLocate from want[10], and compares
// the visited records, the final position and FOUND() with slices of the model's order.
TEST_P(NextZeroTest, NextZeroOrLessVisitsNoRecordAndLeavesThePointerAndRecordZeroVisitsNone) {
    std::vector<Row> rows = numberedRows(30);
    create(rows);
    addOrder({"TNUM", "NUM"});
    auto want = navtest::recnos(entries("TNUM", rows));  // want[k] holds NUM k
    // Every scan starts on want[10]: visible, hidden by the filter, or below the scope's top.
    enum class Start { Visible, Filtered, OutOfScope };
    struct Case {
        Start start;
        long next;
        bool rest;
        long visits;
    };
    // A scan that starts on a hidden or out-of-scope record does not use up its count there: NEXT
    // 1 from filtered NUM 10 still visits one record, NUM 11.
    const Case cases[] = {
        {Start::Visible, 0, false, 0},    {Start::Visible, 0, true, 0},     {Start::Visible, -1, false, 0},
        {Start::Visible, 1, false, 1},    {Start::Visible, 3, true, 3},     {Start::Filtered, 0, false, 0},
        {Start::Filtered, 0, true, 0},    {Start::Filtered, -1, false, 0},  {Start::Filtered, 1, false, 1},
        {Start::Filtered, 3, true, 3},    {Start::OutOfScope, 0, false, 0}, {Start::OutOfScope, 0, true, 0},
        {Start::OutOfScope, -1, true, 0}, {Start::OutOfScope, 1, false, 1}, {Start::OutOfScope, 3, true, 3},
    };
    const char* const startNames[] = {"visible", "filtered", "out of scope"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("from a record ") + startNames[int(c.start)] + ", NEXT " +
                     std::to_string(c.next) + (c.rest ? " REST" : ""));
        dbClearFilter();
        dbClearScope();
        std::size_t first = 10;  // the first record the scan may visit
        if (c.start == Start::Filtered) {
            dbSetFilter(makeBlock([](std::span<const Value>) { return Value(fieldGet(2).num() != 10); }),
                        "NUM != 10");
            first = 11;
        } else if (c.start == Start::OutOfScope) {
            dbSetScope(1, Value(12.0));
            first = 12;
        }
        // Without REST the argument is left empty instead of false, as a caller who omits it would
        // pass it.
        Value rest = c.rest ? Value(true) : Value();
        // GOTO reaches the record even when the filter or scope excludes it, which is what gives
        // the scan its hidden starting point.
        dbGoto(want[10]);
        std::vector<std::uint32_t> seen;
        long visited = dbEval(makeBlock([&](std::span<const Value>) {
                                  seen.push_back(recNo());
                                  return Value();
                              }),
                              {}, {}, Value(double(c.next)), {}, rest);
        EXPECT_EQ(visited, c.visits);
        EXPECT_EQ(seen, std::vector<std::uint32_t>(want.begin() + long(first),
                                                   want.begin() + long(first) + c.visits));
        // After a count is used up the pointer stands one past the last visited record. Filtered
        // with NEXT 3 visits NUM 11, 12 and 13 and stops on 14. With no visits it stays on
        // want[10], even though that record is hidden.
        EXPECT_EQ(recNo(), c.visits > 0 ? want[first + std::size_t(c.visits)] : want[10]);
        EXPECT_FALSE(eof());
        dbGoto(want[10]);
        bool hit = dbLocate(makeBlock([](std::span<const Value>) { return Value(true); }), {},
                            Value(double(c.next)), {}, rest);
        EXPECT_EQ(hit, c.visits > 0);
        EXPECT_EQ(found(), c.visits > 0);
        // The condition is true for any record, so the search stops on the first one it may look
        // at, whatever the count is, provided it is above zero.
        EXPECT_EQ(recNo(), c.visits > 0 ? want[first] : want[10]);
        EXPECT_FALSE(eof());
    }
    dbClearFilter();
    dbClearScope();
    // RECORD 0 names no record either.
    long actions = 0;
    EXPECT_EQ(dbEval(makeBlock([&](std::span<const Value>) {
                         ++actions;
                         return Value();
                     }),
                     {}, {}, {}, Value(0.0)),
              0);
    EXPECT_EQ(actions, 0);
    // Unlike NEXT 0, which leaves the pointer alone, RECORD 0 moves it to the end of file.
    EXPECT_TRUE(eof());
}

INSTANTIATE_TEST_SUITE_P(Engines, NextZeroTest, ::testing::ValuesIn(navtest::kEngines), navtest::engineName);

// --- Moves from a record the controlling order does not hold.

class OffOrderTest : public NavTest {};

// For each order, takes the records it leaves out, either by FOR or as UNIQUE duplicates, and
// checks SKIP, dbEval, LOCATE and CONTINUE from each against the gap in the model's list where the
// record's key belongs.
TEST_P(OffOrderTest, MovesStartFromWhereTheRecordsKeyWouldStand) {
    std::vector<Row> rows = numberedRows(200);
    // Records 1 and 2, 5 and 6 and so on get equal numbers. The UNIQUE orders keep the lower
    // record of each pair, so 2, 6 and so on are left out.
    for (std::size_t i = 0; i < rows.size(); i += 4) rows[i].num = rows[i + 1].num;  // duplicate keys
    create(rows);
    const OrderSpec orders[] = {
        {"TFOR", "NUM", true},
        {"TFORD", "NUM", true, true},
        {"TUNQ", "NUM", false, false, true},
        {"TUNQD", "NUM", false, true, true},
        {"TNAMF", "NAME", true, false, true},
    };
    for (const auto& o : orders) addOrder(o);
    for (const auto& o : orders) {
        ordSetFocus(o.tag);
        auto all = entries(o.tag, rows);
        for (std::uint32_t r = 1; r <= rows.size(); ++r) {
            const ModelEntry me{navtest::modelKey(o, rows[r - 1]), r};
            if (std::any_of(all.begin(), all.end(), [&](const ModelEntry& e) { return e.recno == r; }))
                continue;
            SCOPED_TRACE(o.tag + " from record " + std::to_string(r));
            // A UNIQUE order's duplicate stands where its key stands; any other record where its entry would.
            auto after = [&](const ModelEntry& e) {
                // For a UNIQUE order, entries with the same key do not count as later, so a
                // duplicate moves on to the next different key and never to the record that holds
                // its own.
                return o.unique ? navtest::entryLess(o, cdx(), {me.key, 0xFFFFFFFF}, e) && e.key != me.key
                                : navtest::entryLess(o, cdx(), me, e);
            };
            auto nextAt = std::find_if(all.begin(), all.end(), after);
            // prevAt is one past the entry that SKIP -1 should reach, and the loop below steps
            // over an entry with the same key. In TUNQ, record 2 has key 74, held by record 1:
            // forward leads to record 175 (75), back to record 56 (72), as 73 was overwritten.
            auto prevAt = nextAt;
            while (prevAt != all.begin() && o.unique && std::prev(prevAt)->key == me.key) --prevAt;
            dbGoto(r);
            dbSkip(1);
            if (nextAt == all.end())
                EXPECT_TRUE(eof());
            else
                EXPECT_EQ(recNo(), nextAt->recno);
            dbGoto(r);
            dbSkip(-1);
            EXPECT_EQ(bof(), prevAt == all.begin());
            // With nothing before the gap, the skip stops on the first entry of the order and sets
            // BOF.
            EXPECT_EQ(recNo(), prevAt == all.begin() ? all.front().recno : std::prev(prevAt)->recno);
            // Scans from there pass the record over and go on from the same place.
            dbGoto(r);
            long n = 0;
            std::vector<std::uint32_t> seen;
            dbEval(makeBlock([&](std::span<const Value>) {
                       seen.push_back(recNo());
                       return Value();
                   }),
                   {}, {}, Value(2.0), {}, Value(true));
            std::vector<std::uint32_t> want;
            // NEXT 2 counts from the entry after the gap, and near the end of the order fewer than
            // two may be left.
            for (auto it = nextAt; it != all.end() && n < 2; ++it, ++n) want.push_back(it->recno);
            EXPECT_EQ(seen, want);
            dbGoto(r);
            EXPECT_EQ(dbLocate(makeBlock([](std::span<const Value>) { return Value(true); }), {}, {}, {},
                               Value(true)),
                      nextAt != all.end());
            if (nextAt != all.end()) {
                EXPECT_EQ(recNo(), nextAt->recno);
            }
            dbGoto(r);
            // Repeats the search with the condition of the LOCATE just above, after going back to
            // the left-out record, so it must land on the same entry.
            EXPECT_EQ(dbContinue(), nextAt != all.end());
            if (nextAt != all.end()) {
                EXPECT_EQ(recNo(), nextAt->recno);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OffOrderTest, ::testing::ValuesIn(navtest::kEngines), navtest::engineName);

// --- Moves from outside the scopes.

class OutOfScopeTest : public NavTest {};

TEST_P(OutOfScopeTest, MovesFromOutsideTheScopesLandInsideThem) {
    create({{"alpha", 1, true},
            {"bravo", 2, true},
            {"charlie", 3, true},
            {"delta", 4, true},
            {"echo", 5, true},
            {"foxtrot", 6, true}});
    addOrder({"TNAME", "NAME"});
    struct Case {
        const char *top, *bottom;
        std::uint32_t from;  // GOTO this record (1 alpha .. 6 foxtrot)
        long skip;
        const char* lands;  // "" for the end of file
        bool bof, eof;
    };
    // A bound covers keys that begin with it, so bottom "D" still admits DELTA. Skipping towards
    // the range enters at its nearer edge: -1 from foxtrot gives delta, and -2 from echo gives
    // charlie. No name reaches "X", so BOF and EOF are both set, while SKIP 0 stays on bravo
    // outside the range.
    const Case cases[] = {
        {"C", nullptr, 1, -1, "charlie", true, false}, {"C", nullptr, 2, -3, "charlie", true, false},
        {"C", nullptr, 1, 1, "charlie", false, false}, {"C", "D", 1, -1, "charlie", true, false},
        {"C", "D", 6, -1, "delta", false, false},      {"C", "D", 6, 1, "", false, true},
        {"C", "D", 5, -2, "charlie", false, false},    {nullptr, "B", 5, -1, "bravo", false, false},
        {"X", nullptr, 1, -1, "", true, true},         {"C", "D", 2, 0, "bravo", false, false},
    };
    ordSetFocus("TNAME");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " skip " + std::to_string(c.skip));
        // Scopes last from one case to the next, and a case with a null bound sets nothing for
        // that side.
        dbClearScope();
        if (c.top) dbSetScope(1, Value(c.top));
        if (c.bottom) dbSetScope(2, Value(c.bottom));
        dbGoto(c.from);
        dbSkip(c.skip);
        EXPECT_EQ(rtrim(fieldGet(1).str()), c.lands);
        EXPECT_EQ(bof(), c.bof);
        EXPECT_EQ(eof(), c.eof);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OutOfScopeTest, ::testing::ValuesIn(navtest::kEngines),
                         navtest::engineName);

// --- Key counts with an unwritten change.

class KeyCountTest : public NavTest {};

// Counts the keys of all three orders while a change is still pending, then lets the record be
// written and compares the counts with the model built from the table itself.
TEST_P(KeyCountTest, CountsTheCurrentRecordAsItWillBeWritten) {
    struct Case {
        const char* what;
        std::uint32_t recno;  // of numberedRows(20): record 3 has FLAG false, record 4 true
        std::function<void()> change;
    };
    // A plain append has NUM 0 and FLAG false. TNUM grows from 20 to 21, TFOR stays at 14, and
    // TUNQ stays at 20 because record 20 already has key 0. With 777 as the number, TUNQ also
    // reaches 21.
    const Case cases[] = {
        {"append", 3, [] { ASSERT_TRUE(dbAppend()); }},
        {"append with a new unique key", 3,
         [] {
             ASSERT_TRUE(dbAppend());
             fieldPut(2, Value::number(777, 6, 0));
         }},
        {"leaves the FOR order", 4, [] { fieldPut(3, Value(false)); }},
        {"enters the FOR order", 3, [] { fieldPut(3, Value(true)); }},
        {"new unique key", 4, [] { fieldPut(2, Value::number(-5, 6, 0)); }},
    };
    for (const auto& c : cases) {
        for (const char* focus : {"", "TNUM", "TFOR"}) {
            SCOPED_TRACE(std::string(c.what) + ", focus " + focus);
            dbCloseAll();
            orders_.clear();
            create(navtest::numberedRows(20));
            for (const OrderSpec& o : {OrderSpec{"TNUM", "NUM"}, OrderSpec{"TFOR", "NUM", true},
                                       OrderSpec{"TUNQ", "NUM", false, false, true}})
                addOrder(o);
            ordSetFocus(std::string_view(focus));
            // The top lies below all keys, -5 included, so the controlling order is counted with a
            // scope in force that excludes nothing.
            if (*focus) dbSetScope(1, Value::number(-100, 6, 0));
            dbGoto(c.recno);
            c.change();
            std::vector<std::uint64_t> counts;
            // The numbers follow the order of creation, which is also the order of orders_. The
            // counts must be taken before tableRows(), whose GOTOs leave the changed record.
            for (int n = 1; n <= 3; ++n) counts.push_back(ordKeyCount(n));
            std::uint64_t controlling = ordKeyCount();
            ordSetFocus(0);
            std::vector<Row> rows = tableRows();
            for (std::size_t n = 0; n < 3; ++n)
                EXPECT_EQ(counts[n], entries(orders_[n].tag, rows).size()) << orders_[n].tag;
            if (*focus) {
                EXPECT_EQ(controlling, entries(focus, rows).size());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeyCountTest, ::testing::ValuesIn(navtest::kEngines), navtest::engineName);

// --- Position flags when a write re-finds a UNIQUE key.

class WriteKeepsBofTest : public NavTest {};

// TUNQ holds record 1 for key 5. When record 1 changes to 9, the write has to look up record 2 as
// the new holder, and that search must not disturb the position or BOF of the current area.
TEST_P(WriteKeepsBofTest, WritingARecordWhoseUniqueKeyAnotherRecordTakesKeepsBof) {
    create({{"alpha", 5, true}, {"bravo", 5, true}, {"charlie", 7, true}});
    addOrder({"TUNQ", "NUM", false, false, true});
    addOrder({"TNAME", "NAME"});
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    // Three calls that write the pending record without being moves. Order 1 is TUNQ, so the key
    // count concerns an order that is not in control.
    const Case cases[] = {
        {"commit", [] { dbCommit(); }},
        {"key count", [] { ordKeyCount(1); }},
        {"unlock", [] { dbUnlock(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ordSetFocus("TNAME");
        dbGoTop();
        // From the first entry this sets BOF and stays on record 1, which is the state the write
        // must preserve.
        dbSkip(-1);
        ASSERT_TRUE(bof());
        ASSERT_EQ(recNo(), 1u);
        fieldPut(2, Value::number(9, 6, 0));  // record 2 takes key 5 over
        c.write();
        EXPECT_TRUE(bof());
        EXPECT_EQ(recNo(), 1u);
        // Record 1 takes key 5 back from record 2, so the next case starts from the same entries.
        fieldPut(2, Value::number(5, 6, 0));
        dbCommit();
    }
    checkOrdersAgainstTable("after the writes");
}

INSTANTIATE_TEST_SUITE_P(Engines, WriteKeepsBofTest, ::testing::ValuesIn(navtest::kEngines),
                         navtest::engineName);

}  // namespace
}  // namespace xpp
