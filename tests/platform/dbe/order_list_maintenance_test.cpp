// Upkeep of open orders under appends, field writes, deletes, recalls and packs, checked after every step
// against a model of the table; and the same orders shared between work areas and threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

#include "platform/dbe/ntx_file.h"
#include "platform/dbe/ntx_key.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/date.h"
#include "tests/platform/dbe/dbe_test_support.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

// One record of the model. Its place in the vector is its record number less one, so the vector
// must follow every append and pack of the table.
struct Rec {
    std::string name;  // as written (the field pads it)
    // Whole cents keep the model exact; the division by 100 happens only when a field or a key is
    // made.
    long cents = 0;
    // Zero matches a date field that was left blank, as the tests that never write DAT rely on.
    std::int32_t jd = 0;
    bool flag = false;
    bool deleted = false;
};

struct Entry {
    std::string key;
    std::uint32_t recno;
    bool operator==(const Entry& o) const { return key == o.key && recno == o.recno; }
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "[" << e.key << "|" << e.recno << "]";
}

// Reads the entries from the index file itself, past the work area and its focus. Changes must
// therefore be committed, or the area closed, before the call. The cursor is used only between
// beginAccess and endAccess, and each key is copied into a string that outlives it.
std::vector<Entry> fileEntries(const std::string& path) {
    auto f = NtxFile::open(path, {true, true});
    std::vector<Entry> out;
    f->beginAccess(false);
    auto c = f->cursor();
    for (bool ok = c->first(); ok; ok = c->next()) out.push_back({std::string(c->key()), c->recno()});
    f->endAccess();
    return out;
}

// What each order must hold for the model's records.
struct Expectation {
    const char* file;
    // The first member is the direction, true for descending; less() then settles equal keys by
    // record number.
    EntryOrder order;
    bool unique;
    std::function<bool(const Rec&, std::string&)> key;  // false: not in the order
};

// Works out from the model alone what an index file must hold: it takes the key of each record
// that belongs in the order, drops duplicates where the order is unique, and sorts the rest.
std::vector<Entry> expected(const std::vector<Rec>& recs, const Expectation& x) {
    std::vector<Entry> out;
    std::map<std::string, bool> seen;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        std::string k;
        if (!x.key(recs[i], k)) continue;
        // Records are visited in ascending number, so the first to bring a key is the lowest. When
        // that record changes its key, the next one holding the old key must take its place in the
        // file.
        if (x.unique && !seen.emplace(k, true).second) continue;  // the lowest record of each key
        out.push_back({k, std::uint32_t(i + 1)});
    }
    std::sort(out.begin(), out.end(),
              [&](const Entry& a, const Entry& b) { return x.order.less(a.key, a.recno, b.key, b.recno); });
    return out;
}

// Pads to the 12 characters of the NAME field, so "Lee" gets nine blanks, and cuts anything
// longer.
std::string padName(const std::string& s) {
    return (s + std::string(12, ' ')).substr(0, 12);
}

class OrderMaintenanceTest : public dbetest::DbeTest {
  protected:
    // Only creates the table; the tests open it themselves, because some need it exclusive and
    // some shared.
    void SetUp() override {
        DbeTest::SetUp();
        dbCreate(dir.file("t.dbf"),
                 dbetest::structure({dbetest::row("NAME", "C", 12), dbetest::row("AMOUNT", "N", 9, 2),
                                     dbetest::row("DAT", "D", 8), dbetest::row("FLAG", "L", 1)}),
                 "DBFNTX");
    }

    // These entries must agree with createOrders in key, condition, direction, uniqueness and
    // sequence: the tests pair order number n with entry n - 1.
    const std::vector<Expectation> expectations_ = {
        {"names.ntx",
         {false, false},
         true,
         [](const Rec& r, std::string& k) {
             // Upper-casing makes "smith", "Smith" and "SMITH" one key, so only the lowest of
             // those records is in the order.
             k = upperAscii(padName(r.name));
             return true;
         }},
        {"amounts.ntx",
         {true, false},
         false,
         [](const Rec& r, std::string& k) {
             k = NtxKey::number(double(r.cents) / 100, 9, 2);
             return true;
         }},
        {"dates.ntx",
         {false, false},
         false,
         [](const Rec& r, std::string& k) {
             // The key is filled in even for a record that stays out; the caller ignores it when
             // the answer is false.
             k = NtxKey::dateText(r.jd);
             return r.flag && !r.deleted;
         }},
    };

    // Each ordCondSet serves just the creation after it, so the descending flag does not reach
    // dates.ntx, nor its FOR condition another order.
    void createOrders() {
        ordCreate(dir.file("names.ntx"), "", "UPPER(NAME)", {}, true);
        ordCondSet("", true);
        ordCreate(dir.file("amounts.ntx"), "", "AMOUNT");
        ordCondSet("FLAG .AND. !DELETED()");
        ordCreate(dir.file("dates.ntx"), "", "DAT");
    }

    void checkAll(const std::vector<Rec>& model, const std::string& step) {
        for (const auto& x : expectations_) {
            auto got = fileEntries(dir.file(x.file));
            auto want = expected(model, x);
            // The sizes are compared first, which keeps the loop below within both vectors. A
            // fatal failure leaves only this method, so a caller that loops has to ask
            // HasFatalFailure itself.
            ASSERT_EQ(got.size(), want.size()) << x.file << " after " << step;
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], want[i]) << x.file << " entry " << i << " after " << step;
        }
    }
};

TEST_F(OrderMaintenanceTest, RandomAppendsChangesDeletesRecallsAndPacksKeepThreeOrdersExact) {
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "", false, false));
    createOrders();
    std::vector<Rec> model;
    // The fixed seed repeats the same steps on every run. One more or one fewer draw anywhere
    // shifts all the steps after it.
    std::mt19937 rng(20240315);
    const char* pool[] = {"smith",  "Smith", "SMITH",  "jones",  "Jones",  "brown",
                          "Miller", "davis", "Garcia", "wilson", "Anders", "Taylor",
                          "thomas", "Moore", "Martin", "Lee",    "Perez",  "White"};
    auto randomRec = [&] {
        Rec r;
        r.name = pool[rng() % std::size(pool)];
        if (rng() % 3 == 0) r.name += std::to_string(rng() % 40);
        // Amounts run from -10000.00 to 10000.00; the lowest takes exactly the 9 characters of the
        // AMOUNT field.
        r.cents = long(rng() % 2000001) - 1000000;
        r.jd = rng() % 10 == 0 ? 0 : std::int32_t(2440588 + rng() % 20000);
        r.flag = rng() % 2 == 0;
        return r;
    };
    int fName = fieldPos("NAME"), fAmount = fieldPos("AMOUNT"), fDat = fieldPos("DAT"),
        fFlag = fieldPos("FLAG");
    // The mask picks the fields to write: 1 is the name, 2 the amount, 4 the date and 8 the flag.
    // A mask of 5 writes name and date, and 15 writes all four.
    auto write = [&](const Rec& r, int which) {
        if (which & 1) fieldPut(fName, Value(r.name));
        if (which & 2) fieldPut(fAmount, Value::number(double(r.cents) / 100, 9, 2));
        if (which & 4) fieldPut(fDat, Value(Date{r.jd}));
        if (which & 8) fieldPut(fFlag, Value(r.flag));
    };
    for (int step = 0; step < 3000; ++step) {
        // Of 100 draws, 40 append, 30 change, 14 delete, 14 recall and 2 pack. An empty table
        // always appends, since the other branches take a record number modulo the model's size.
        unsigned op = rng() % 100;
        std::string what;
        if (model.empty() || op < 40) {
            Rec r = randomRec();
            ASSERT_TRUE(dbAppend());
            write(r, 15);
            model.push_back(r);
            what = "append";
        } else if (op < 70) {
            std::uint32_t n = std::uint32_t(rng() % model.size()) + 1;
            Rec fresh = randomRec();
            // The range is 1 to 15, so at least one field is written; often the key of some order
            // stays as it was.
            int which = int(rng() % 15) + 1;
            Rec& r = model[n - 1];
            if (which & 1) r.name = fresh.name;
            if (which & 2) r.cents = fresh.cents;
            if (which & 4) r.jd = fresh.jd;
            if (which & 8) r.flag = fresh.flag;
            dbGoto(n);
            write(r, which);
            what = "change " + std::to_string(n);
        } else if (op < 84) {
            // The record may be deleted already, and below a recalled one may be live; such a step
            // must leave the orders unchanged.
            std::uint32_t n = std::uint32_t(rng() % model.size()) + 1;
            dbGoto(n);
            dbDelete();
            model[n - 1].deleted = true;
            what = "delete " + std::to_string(n);
        } else if (op < 98) {
            std::uint32_t n = std::uint32_t(rng() % model.size()) + 1;
            dbGoto(n);
            dbRecall();
            model[n - 1].deleted = false;
            what = "recall " + std::to_string(n);
        } else {
            dbPack();
            // remove_if keeps the survivors in sequence, so their new places in the vector match
            // the numbers that the pack gives them.
            model.erase(std::remove_if(model.begin(), model.end(), [](const Rec& r) { return r.deleted; }),
                        model.end());
            what = "pack";
        }
        // checkAll reads the index files, so the step has to be written out first.
        dbCommit();
        checkAll(model, std::to_string(step) + " " + what);
        if (HasFatalFailure()) return;
    }
    // Walking through the layer gives the same sequences, and a rebuild changes nothing.
    for (int n = 1; n <= 3; ++n) {
        ordSetFocus(n);
        std::vector<std::uint32_t> walked;
        for (dbGoTop(); !eof(); dbSkip(1)) walked.push_back(recNo());
        std::vector<std::uint32_t> want;
        for (const auto& e : expected(model, expectations_[n - 1])) want.push_back(e.recno);
        EXPECT_EQ(walked, want) << n;
    }
    ordListRebuild();
    checkAll(model, "rebuild");
}

TEST_F(OrderMaintenanceTest, AnotherAreaSeesChangesToASharedOrderAndConcurrentWritersKeepItExact) {
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "", false, false));
    createOrders();
    dbCloseAll();
    // Adds the bags in the sequence of expectations_, so focus 2 is the descending AMOUNT order.
    auto openShared = [&](const char* alias) {
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), alias, true, false));
        for (const auto& x : expectations_) ordListAdd(dir.file(x.file));
        ordSetFocus(2);
    };
    openShared("A");
    openShared("B");
    // Area A appends; area B, with pages cached, finds the new key at once.
    dbSelectArea("B");
    // Going top makes area B read the order while it is still empty; the seek below must not be
    // answered from that state.
    dbGoTop();
    EXPECT_TRUE(eof());
    dbSelectArea("A");
    ASSERT_TRUE(dbAppend());
    fieldPut(fieldPos("AMOUNT"), Value(12.5));
    // The commit comes before the unlock, so the record and its keys are written before the lock
    // is given up.
    dbCommit();
    dbUnlock();
    dbSelectArea("B");
    EXPECT_TRUE(dbSeek(Value(12.5)));
    EXPECT_EQ(recNo(), 1u);
    dbCloseAll();

    // Two threads, each with its own area on the shared table, append and change records.
    constexpr int kEach = 300;
    auto worker = [&](int seed) {
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "W", true, false));
        for (const auto& x : expectations_) ordListAdd(dir.file(x.file));
        std::mt19937 rng(seed);
        for (int i = 0; i < kEach; ++i) {
            ASSERT_TRUE(dbAppend());
            // The names repeat after 37 appends, so each thread brings 37 different keys for its
            // 300 records. With the blank name of record 1 the unique order ends with 75 entries.
            fieldPut(fieldPos("NAME"), Value("w" + std::to_string(seed) + "-" + std::to_string(i % 37)));
            fieldPut(fieldPos("AMOUNT"), Value(double(long(rng() % 200000) - 100000) / 100));
            // Half the records enter the date order. DAT is never written, so their keys are all
            // equal and only the record number orders them.
            fieldPut(fieldPos("FLAG"), Value(i % 2 == 0));
            dbCommit();
            dbUnlock();
        }
        dbCloseAll();
    };
    std::thread a(worker, 1), b(worker, 2);
    a.join();
    b.join();
    // The orders hold exactly the keys of the table's records.
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "", false, true));
    // How the two threads interleave is not known beforehand, so the model is read back from the
    // table instead of being kept along the way.
    std::vector<Rec> model;
    for (std::uint32_t r = 1; r <= lastRec(); ++r) {
        dbGoto(r);
        Rec rec;
        rec.name = fieldGet(fieldPos("NAME")).str();
        // Rounding matters here: 0.29 * 100 comes out just under 29, and plain truncation would
        // make it 28.
        rec.cents = std::lround(fieldGet(fieldPos("AMOUNT")).num() * 100);
        rec.jd = fieldGet(fieldPos("DAT")).date().jd;
        rec.flag = fieldGet(fieldPos("FLAG")).log();
        rec.deleted = deleted();
        model.push_back(rec);
    }
    // One record from area A and 300 from each thread make 601.
    EXPECT_EQ(model.size(), std::size_t(1 + 2 * kEach));
    checkAll(model, "concurrent writers");
}

}  // namespace
}  // namespace xpp

namespace xpp {
namespace {

// A pass broken off by an error leaves its last record changed in the buffer; a destructor on the way out
// moves the area, which writes it back while the error unwinds. The orders take it as any other write.
TEST_F(OrderMaintenanceTest, ARecordWrittenBackWhileAnErrorUnwindsReachesEveryOrder) {
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "", false, false));
    createOrders();
    std::vector<Rec> model;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(dbAppend());
        fieldPut(fieldPos("NAME"), Value("rec" + std::to_string(i)));
        fieldPut(fieldPos("FLAG"), Value(true));
        model.push_back({"rec" + std::to_string(i), 0, 0, true, false});
    }
    dbCloseAll();
    struct MovesOnTheWayOut {
        // Runs before the catch block is entered. A destructor does not let exceptions out by
        // default, so an error in the write-back would end the whole test program.
        ~MovesOnTheWayOut() { dbGoto(1); }
    };
    // Both passes work on the same table: the shared one adds record 4, the exclusive one record
    // 5.
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "", shared, false));
        for (const auto& x : expectations_) ordListAdd(dir.file(x.file));
        // The tag keeps the names of the two passes apart, so the unique order must take each new
        // one.
        const std::string tag = shared ? "s" : "x";
        try {
            MovesOnTheWayOut move;
            ASSERT_TRUE(dbAppend());
            fieldPut(fieldPos("NAME"), Value("new " + tag));
            fieldPut(fieldPos("AMOUNT"), Value(shared ? 7.5 : -3.25));
            throw std::runtime_error("the pass stops");
        } catch (const std::runtime_error&) {
        }
        // FLAG was not written, so the appended record stays out of the date order.
        model.push_back({"new " + tag, shared ? 750 : -325, 0, false, false});
        try {
            MovesOnTheWayOut move;
            dbGoto(2);
            // In a shared area record 2 has to be locked before its fields are written; the
            // exclusive pass needs no lock.
            if (shared) {
                ASSERT_TRUE(dbRLock(2));
            }
            fieldPut(fieldPos("NAME"), Value("changed " + tag));
            fieldPut(fieldPos("AMOUNT"), Value(1.0));
            throw std::runtime_error("the pass stops");
        } catch (const std::runtime_error&) {
        }
        // The exclusive pass replaces "changed s" by "changed x", so the first pass's key must be
        // gone from the file.
        model[1].name = "changed " + tag;
        model[1].cents = 100;
        dbCloseAll();
        checkAll(model, shared ? "shared passes" : "exclusive passes");
    }
}

}  // namespace
}  // namespace xpp
