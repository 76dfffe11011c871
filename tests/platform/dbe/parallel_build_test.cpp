// Order builds on worker threads: the files they write are the one-core build's byte for byte, on every
// engine; what workers may not evaluate is evaluated on the calling thread; a run-time error reaches the
// calling thread's handler as the one-core build raises it, and leaves no order file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/order_list.h"
#include "platform/dbe/runs_on_workers.h"
#include "platform/dbe/side_by_side.h"
#include "platform/dbe/work_areas.h"
#include "platform/macro/compile.h"
#include "platform/sys/thread_id.h"
#include "platform/value/convert.h"
#include "platform/value/counting_block.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using dbetest::raisedError;
using dbetest::row;
using dbetest::structure;
using dbetest::TempDir;
using dbetest::Workers;
using zytest::readBytes;

struct TestOrder {
    const char* tag;
    const char* key;
    const char* forText;
    bool unique, descending;
};

// Keys of every type, FOR, UNIQUE and DESCENDING; fast keys and the general evaluator; the last reads a
// memo, which only the calling thread may.
const TestOrder kOrders[] = {
    {"UNAME", "UPPER(NAME)", "", false, false},
    {"NAMEAMT", "NAME + STR(AMOUNT, 10, 2)", "", false, true},
    {"PARTDATE", "SUBSTR(NAME, 2, 5) + DTOC(DAT)", "", false, false},
    {"AMOUNT", "AMOUNT", "", false, true},
    {"DAT", "DAT", "FLAG", false, false},
    {"FLAG", "FLAG", "", false, false},
    {"UNIQNAME", "UPPER(NAME)", "", true, false},
    {"UNIQAMT", "AMOUNT * 2", "AMOUNT > 0 .AND. !DELETED()", true, true},
    {"BYRECNO", "STR(RECNO() % 97, 3)", "", false, false},
    {"MEMO", "LEFT(NOTE, 4) + NAME", "", false, false},
};

const char* const kNames[] = {"Miller", "smith", "Olsen", "ABEL", "Zorn", "baker", "Quist", "Young"};

// A table of `records` records with repeated names, amounts of both signs, empty and set dates and a
// memo on every seventh record.
void makeTable(const std::string& path, const char* engine, std::uint32_t records) {
    dbCreate(path,
             structure({row("NAME", "C", 12), row("AMOUNT", "N", 10, 2), row("DAT", "D", 8),
                        row("FLAG", "L", 1), row("NOTE", "M", 10)}),
             engine);
    ASSERT_TRUE(dbUseArea(true, engine, path, "T", false, false));
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (std::uint32_t r = 1; r <= records; ++r) {
        dbAppend();
        fieldPut(1, Value(std::string(kNames[next() % 8]) + std::to_string(next() % 50)));
        fieldPut(2, Value(double(int(next() % 200001) - 100000) / 100.0));
        if (next() % 10 != 0) fieldPut(3, Value(Date{2440000 + std::int32_t(next() % 20000)}));
        fieldPut(4, Value(next() % 2 == 0));
        if (r % 7 == 0) fieldPut(5, Value("memo " + std::to_string(next() % 1000)));
        if (r % 11 == 0) dbDelete();
    }
    dbCloseAll();
}

struct Engine {
    const char* name;
    bool ntx;
};

void PrintTo(const Engine& e, std::ostream* os) {
    *os << e.name;
}

class ParallelBuildTest : public dbetest::DbeTest, public ::testing::WithParamInterface<Engine> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        installOrderLayer();
        ASSERT_TRUE(dbeBuild("DBFCDX", "DBFDBE", "CDXDBE"));
        ASSERT_TRUE(dbeBuild("FOXCDX", "FOXDBE", "CDXDBE"));
    }
    std::string table(const TempDir& d) const { return d.file("t.dbf"); }
    void open(const TempDir& d) {
        ASSERT_TRUE(dbUseArea(true, GetParam().name, table(d), "T", false, false));
    }
    std::string bagOf(const TempDir& d, const TestOrder& o) const {
        return GetParam().ntx ? d.file(std::string(o.tag) + ".ntx") : std::string();
    }
    void createOrders(const TempDir& d) {
        open(d);
        for (const TestOrder& o : orders_) {
            ordCondSet(o.forText, o.descending);
            ordCreate(bagOf(d, o), o.tag, o.key, Value(), o.unique);
        }
        dbCloseAll();
    }
    void openWithOrders(const TempDir& d) {
        open(d);
        if (GetParam().ntx)
            for (const TestOrder& o : orders_) ordListAdd(bagOf(d, o));
    }
    // Every file of `a` has its twin in `b`, byte for byte.
    static void expectSameFiles(const TempDir& a, const TempDir& b) {
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(a.path())) {
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            const std::string mine = readBytes(entry.path().string());
            EXPECT_FALSE(mine.empty());
            EXPECT_TRUE(mine == readBytes(b.file(name))) << "files differ";
            ++files;
        }
        EXPECT_EQ(files, int(std::distance(std::filesystem::directory_iterator(b.path()), {})));
    }
    // Creates the orders in two copies of a table, on one thread and on four, rebuilds them, then (with
    // `pack`) deletes every third record and packs, and compares the files after each step.
    void compareBuilds(std::uint32_t records, bool pack = true) {
        makeTable(table(one), GetParam().name, records);
        for (const auto& entry : std::filesystem::directory_iterator(one.path()))
            std::filesystem::copy_file(entry.path(), four.file(entry.path().filename().string()));

        Workers workers(1);
        createOrders(one);
        workers.set(4);
        createOrders(four);
        {
            SCOPED_TRACE("created");
            expectSameFiles(one, four);
        }

        workers.set(1);
        openWithOrders(one);
        ordListRebuild();
        dbCloseAll();
        workers.set(4);
        openWithOrders(four);
        ordListRebuild();
        dbCloseAll();
        {
            SCOPED_TRACE("rebuilt");
            expectSameFiles(one, four);
        }
        if (!pack) return;

        for (TempDir* d : {&one, &four}) {
            workers.set(d == &one ? 1 : 4);
            openWithOrders(*d);
            for (std::uint32_t r = 3; r <= lastRec(); r += 3) {
                dbGoto(r);
                dbDelete();
            }
            dbPack();
            dbCloseAll();
        }
        SCOPED_TRACE("packed");
        expectSameFiles(one, four);
    }
    std::vector<TestOrder> orders_{std::begin(kOrders), std::end(kOrders)};
    TempDir one, four;
};

TEST_P(ParallelBuildTest, CreateRebuildAndPackWriteTheOneCoreFilesByteForByte) {
    // A date format of the calling thread that the keys depend on: workers must use it too.
    set(SET_DATEFORMAT, Value("dd.mm.yyyy"));
    compareBuilds(6000);
}

// Enough records that the entries are also sorted in parts side by side and merged, and the pages written
// side by side; one key is the same for every record, so that its leaves all hold alike and threads that
// start their leaves anywhere but at a true leaf's start never meet the leaves of the thread before.
TEST_P(ParallelBuildTest, LargeTablesSortedInPartsWriteTheOneCoreFilesByteForByte) {
    orders_ = {kOrders[0], kOrders[3], kOrders[4], {"SAME", "'X'", "", false, false}};
    compareBuilds(140000);
}

// UNIQUE orders (one descending, with FOR) over enough records that the entries are sorted in parts and
// merged before the first record of each key is kept. (No pack: every delete makes a UNIQUE order look
// for the key's next record through the table.)
TEST_P(ParallelBuildTest, LargeUniqueOrdersKeepTheOneCoreEntries) {
    orders_ = {kOrders[6], kOrders[7]};
    compareBuilds(140000, false);
}

// Records appended but still gathered in memory are not in the file yet: the area's own thread reads the
// chunks for the workers then, and the order holds every record as on one core.
TEST_P(ParallelBuildTest, RecordsAppendedButNotYetWrittenAreIndexedAsOnOneCore) {
    makeTable(table(one), GetParam().name, 6000);
    for (const auto& entry : std::filesystem::directory_iterator(one.path()))
        std::filesystem::copy_file(entry.path(), four.file(entry.path().filename().string()));
    Workers workers(1);
    for (TempDir* d : {&one, &four}) {
        workers.set(d == &one ? 1 : 4);
        open(*d);
        for (int i = 0; i < 50; ++i) {
            dbAppend();
            fieldPut(1, Value("Appended" + std::to_string(i % 7)));
        }
        ordCreate(GetParam().ntx ? d->file("app.ntx") : std::string(), "APP", "UPPER(NAME)", Value(), false);
        EXPECT_EQ(ordKeyCount(), 6050u);
        dbCloseAll();
    }
    expectSameFiles(one, four);
}

// An error handler that substitutes a key for the one record whose key raises: the build goes on, on
// workers too, and writes what the one-core build writes.
TEST_P(ParallelBuildTest, AKeySubstitutedByTheHandlerGivesTheOneCoreFile) {
    makeTable(table(one), GetParam().name, 6000);
    for (const auto& entry : std::filesystem::directory_iterator(one.path()))
        std::filesystem::copy_file(entry.path(), four.file(entry.path().filename().string()));
    int substituted = 0;
    int raisedOn = -1;
    Value handler = makeBlock([&](std::span<const Value>) {
        ++substituted;
        raisedOn = threadId();
        return Value("SUBSTITUTE  ");
    });
    Value saved = errorBlock(handler);
    Workers workers(1);
    for (TempDir* d : {&one, &four}) {
        workers.set(d == &one ? 1 : 4);
        substituted = 0;
        open(*d);
        ordCreate(GetParam().ntx ? d->file("sub.ntx") : std::string(), "SUB",
                  "IIF(RECNO() == 4321, NAME + 1, NAME)", Value(), false);
        EXPECT_EQ(substituted, 1);
        EXPECT_EQ(raisedOn, threadId());
        dbCloseAll();
    }
    errorBlock(saved);
    expectSameFiles(one, four);
}

INSTANTIATE_TEST_SUITE_P(Engines, ParallelBuildTest,
                         ::testing::Values(Engine{"DBFNTX", true}, Engine{"DBFCDX", false},
                                           Engine{"FOXCDX", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class ParallelBuildErrorTest : public dbetest::DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        installOrderLayer();
        ASSERT_TRUE(dbeBuild("DBFCDX", "DBFDBE", "CDXDBE"));
    }
};

// A key that raises on record 700,000 of 1,000,000, on a worker's share of the records: the calling thread
// raises the error the one-core build raises, and neither an order file nor a change of the table remains.
TEST_F(ParallelBuildErrorTest, AnErrorOnOneRecordOfAMillionLeavesNoOrderFileAndTheTableUntouched) {
    const std::string path = dir.file("big.dbf");
    dbCreate(path, structure({row("NAME", "C", 8)}), "DBFNTX");
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", path, "B", false, false));
    for (std::uint32_t r = 1; r <= 1000000; ++r) {
        dbAppend();
        fieldPut(1, Value(std::to_string(r * 7919u % 1000003u)));
    }
    dbCloseAll();
    const std::string tableBytes = readBytes(path);
    const char* key = "IIF(RECNO() == 700000, NAME + 1, NAME)";

    Workers workers(1);
    for (const char* engine : {"DBFNTX", "DBFCDX"}) {
        SCOPED_TRACE(engine);
        const std::string bag = dir.file(std::string("bad") + (engine[3] == 'N' ? ".ntx" : ".cdx"));
        workers.set(1);
        ASSERT_TRUE(dbUseArea(true, engine, path, "B", false, false));
        ErrorRef alone = raisedError([&] { ordCreate(bag, "BAD", key); });
        dbCloseAll();
        ASSERT_TRUE(alone);

        workers.set(4);
        ASSERT_TRUE(dbUseArea(true, engine, path, "B", false, false));
        ErrorRef shared = raisedError([&] { ordCreate(bag, "BAD", key); });
        ASSERT_TRUE(shared);
        EXPECT_EQ(ordCount(), 0);
        EXPECT_EQ(recNo(), 700000u);  // where the calling thread's evaluation stopped, as on one core
        dbCloseAll();

        EXPECT_EQ(shared->genCode, alone->genCode);
        EXPECT_EQ(shared->description, alone->description);
        EXPECT_EQ(shared->operation, alone->operation);
        EXPECT_EQ(var2char(shared->args), var2char(alone->args));
        EXPECT_EQ(shared->thread, threadId());
        EXPECT_FALSE(std::filesystem::exists(bag));
        EXPECT_FALSE(std::filesystem::exists(dir.file("big.cdx")));
        EXPECT_TRUE(readBytes(path) == tableBytes);
    }
}

// The key-evaluation block of the index dialog: called once per record, all on the thread that asked.
TEST_F(ParallelBuildErrorTest, ACountingKeyCountsEveryRecordOnceOnTheCallingThread) {
    const std::string path = dir.file("count.dbf");
    dbCreate(path, structure({row("NAME", "C", 8)}), "DBFNTX");
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", path, "C", false, false));
    for (std::uint32_t r = 1; r <= 20000; ++r) {
        dbAppend();
        fieldPut(1, Value(std::to_string(r % 977)));
    }
    Workers workers(4);
    int calls = 0;
    bool elsewhere = false;
    const auto caller = std::this_thread::get_id();
    ordCreate(dir.file("count.ntx"), "", "UPPER(NAME)", countingBlock(compile("UPPER(NAME)"), [&] {
                  ++calls;
                  elsewhere = elsewhere || std::this_thread::get_id() != caller;
              }));
    EXPECT_EQ(calls, 20000);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(ordKeyCount(), 20000u);
}

// Which expressions workers evaluate; the others run on the calling thread.
TEST_F(ParallelBuildErrorTest, OnlyExpressionsThatReadTheRecordAloneRunOnWorkers) {
    registerFunction("MYUPPER", [](std::span<const Value> a) { return a.empty() ? Value() : a[0]; });
    setPublic("PREFIX", Value("P"));
    const std::string path = dir.file("kinds.dbf");
    dbCreate(
        path,
        structure({row("NAME", "C", 8), row("AMOUNT", "N", 8, 2), row("DAT", "D", 8), row("NOTE", "M", 10)}),
        "DBFNTX");
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", path, "K", false, false));
    WorkArea& area = *WorkAreas::forThisThread().current();
    const struct {
        const char* text;
        bool onWorkers;
    } cases[] = {
        {"UPPER(NAME)", true},
        {"NAME + STR(AMOUNT, 8, 2) + DTOS(DAT)", true},
        {"IIF(AMOUNT > 0, NAME, SPACE(8))", true},
        {"STR(RECNO()) + IIF(DELETED(), 'D', ' ') + ALIAS()", true},
        {"DTOC(DAT) + TRANSFORM(AMOUNT, '999.99')", true},
        {"NOTE", false},              // a memo
        {"LEFT(NOTE, 3)", false},     //
        {"MYUPPER(NAME)", false},     // an application function
        {"PREFIX + NAME", false},     // a public variable
        {"K->NAME", false},           // an aliased field, of this or another area
        {"FIELD->NAME", false},       //
        {"K->(NAME)", false},         //
        {"(PREFIX := NAME)", false},  // an assignment
        {"TYPE('NAME')", false},      // evaluates text
        {"FIELDGET(1)", false},       // may read a memo
        {"IIF(EOF(), 'E', NAME)", false},
        {"ALIAS(2) + NAME", false},  // another area
        {"ORDKEY() + NAME", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(runsOnWorkers(*compile(c.text), area), c.onWorkers);
    }
}

// Orders written side by side: an error raised on one of the threads reaches the calling thread's handler,
// the first failing job's in the order given, once every job ended.
TEST(SideBySideTest, TheFirstFailingJobsErrorReachesTheCallingThreadsHandlerAfterAllJobsEnded) {
    std::atomic<int> ended{0};
    std::vector<int> seenCodes;
    std::vector<int> seenThreads;
    int endedWhenHandled = -1;
    Value saved = errorBlock(makeBlock([&](std::span<const Value> a) {
        const auto err = a[0].as<Error>();
        seenCodes.push_back(err->genCode);
        seenThreads.push_back(threadId());
        endedWhenHandled = ended.load();
        return Value();
    }));
    auto failing = [&](int genCode) {
        return [&ended, genCode] {
            ++ended;
            raiseFatal(makeError(genCode, 0, "failed", "build"));
        };
    };
    const std::vector<std::function<void()>> jobs = {[&] { ++ended; }, failing(21), [&] { ++ended; },
                                                     failing(22)};
    ErrorRef err = raisedError([&] { runSideBySide(jobs); });
    errorBlock(saved);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, 21);
    EXPECT_EQ(seenCodes, std::vector<int>{21});
    EXPECT_EQ(seenThreads, std::vector<int>{threadId()});
    EXPECT_EQ(endedWhenHandled, 4);
}

}  // namespace
}  // namespace xpp
