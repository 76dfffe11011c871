// An import into a table with orders, ended at any step of its writes as a kill would end it: after the next
// open every record the file holds is counted and whole (as imported, never blank), and every order holds
// exactly one entry per record with its key. Shared and exclusive opens, NTX and CDX, and an exclusive
// table without orders, whose appends are gathered and written in batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/dbe/cdx_bag.h"
#include "platform/dbe/cdx_tree.h"
#include "platform/dbe/import_export.h"
#include "platform/dbe/ntx_file.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/write_unit.h"
#include "support/child_process.h"
#include "support/padded.h"
#include "tests/platform/dbe/dbe_test_support.h"
#include "tests/platform/dbe/stored_entries.h"

namespace xpp {
namespace {

namespace fs = std::filesystem;
using dbetest::row;
using dbetest::structure;
using zytest::padded;

constexpr int kBase = 1000;     // records of the table before the import
constexpr int kImported = 300;  // records of the source

std::string numbered(const char* prefix, int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%s%05d", prefix, n);
    return b;
}
std::string codeOf(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "C%03d", n % 50);
    return b;
}

// What record `r` of the table holds after an import that reached it: NAME, CODE and NOTE (`notes`: the
// source has one).
struct Expected {
    std::string name, code, note;
};
Expected expectedRecord(std::uint32_t r, bool notes = true) {
    if (r <= std::uint32_t(kBase)) {
        const int i = int(r);
        return {numbered("B", i), codeOf(i), "base " + std::to_string(i)};
    }
    const int i = int(r) - kBase;
    return {numbered("I", i), codeOf(i * 7), notes ? "imported " + std::to_string(i) : std::string()};
}

void setUpEngines() {
    dbeLoad("CDXDBE", true);
    dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
}

bool openTarget(const std::string& table, const std::string& engine, bool shared, bool orders) {
    if (!dbUseArea(true, engine, table, "T", shared, false)) return false;
    if (orders && engine == "DBFNTX") {
        const fs::path folder = fs::path(table).parent_path();
        ordListAdd((folder / "byname.ntx").string());
        ordListAdd((folder / "bycode.ntx").string());
    }
    return true;
}

// The import the child runs: AK_ENGINE, AK_SHARED ("1"), AK_ORDERS ("1"), AK_SOURCE (the file imported, or
// "program": the records appended blank and filled in field by field, as a program does), AK_FOR ("1":
// with a FOR condition), AK_UNIT and AK_STEP (where setUnitCrashPointForTesting ends it). 0 when the import
// ran to its end.
ZY_CHILD_SCENARIO(AppendKillImport) {
    setUpEngines();
    const std::string engine = std::getenv("AK_ENGINE");
    if (!openTarget("t.dbf", engine, std::string(std::getenv("AK_SHARED")) == "1",
                    std::string(std::getenv("AK_ORDERS")) == "1"))
        return 2;
    setUnitCrashPointForTesting(std::strtoull(std::getenv("AK_UNIT"), nullptr, 10),
                                std::atoi(std::getenv("AK_STEP")));
    if (std::string(std::getenv("AK_SOURCE")) == "program") {
        for (int i = 1; i <= kImported; ++i) {
            if (!dbAppend()) return 4;
            const Expected e = expectedRecord(std::uint32_t(kBase + i));
            fieldPut("NAME", Value(e.name));
            fieldPut("CODE", Value(e.code));
            fieldPut("NOTE", Value(e.note));
        }
        dbCloseAll();
        return 0;
    }
    // A FOR condition, as the table editor gives one, visits the records one by one.
    const Value always = std::string(std::getenv("AK_FOR")) == "1"
                             ? makeBlock([](std::span<const Value>) { return Value(true); })
                             : Value();
    const ImportResult r =
        dbImport(std::getenv("AK_SOURCE"), Value(), always, Value(), Value(), Value(), Value(), "DBFNTX");
    dbCloseAll();
    return r.appended == std::uint32_t(kImported) ? 0 : 3;
}

// A second program that has work/t.dbf open (shared, DBFCDX) until the test lets go.
ZY_CHILD_SCENARIO(AppendKillHold) {
    setUpEngines();
    if (!dbUseArea(true, "DBFCDX", "t.dbf", "H", true, false)) return 2;
    zytest::childHolds();
    return zytest::childMayLetGo() ? 0 : 3;
}

using dbetest::KeyEntry;

class AppendKill : public dbetest::DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        setUpEngines();
        fs::create_directory(dir.file("src"));
        fs::create_directory(dir.file("work"));
    }
    std::string src(const std::string& name) const { return dir.file("src/" + name); }
    std::string work(const std::string& name) const { return dir.file("work/" + name); }

    // src/t.dbf (NAME C 10, CODE C 6, NOTE M, and with `wide` a WIDE C 4000) with kBase records and, with
    // `orders`, its two orders (by NAME, by CODE+NAME); src/in.dbf, the kImported records to import (CODE
    // C 8, so that the import writes the fields one by one), and src/same.dbf, as many records whose fields
    // are stored as the target stores them (no NOTE), which an import copies whole.
    void makeTables(const std::string& engine, bool orders, bool wide = false) {
        engine_ = engine;
        orders_ = orders;
        Value rows = structure({row("NAME", "C", 10), row("CODE", "C", 6), row("NOTE", "M", 10)});
        if (wide) rows.arr()->push_back(row("WIDE", "C", 4000));
        dbCreate(src("t.dbf"), rows, engine);
        ASSERT_TRUE(dbUseArea(true, engine, src("t.dbf"), "T", false));
        for (int i = 1; i <= kBase; ++i) {
            ASSERT_TRUE(dbAppend());
            const Expected e = expectedRecord(std::uint32_t(i));
            fieldPut("NAME", Value(e.name));
            fieldPut("CODE", Value(e.code));
            fieldPut("NOTE", Value(e.note));
        }
        if (orders && engine == "DBFCDX") {
            ordCreate("", "BYNAME", "NAME");
            ordCreate("", "BYCODE", "CODE+NAME");
        } else if (orders) {
            ordCreate(src("byname.ntx"), "", "NAME");
            ordCreate(src("bycode.ntx"), "", "CODE+NAME");
        }
        dbCloseArea();
        for (const bool same : {false, true}) {
            Value in = same ? structure({row("NAME", "C", 10), row("CODE", "C", 6)})
                            : structure({row("NAME", "C", 10), row("CODE", "C", 8), row("NOTE", "M", 10)});
            if (wide) in.arr()->push_back(row("WIDE", "C", 4000));
            const std::string file = src(same ? "same.dbf" : "in.dbf");
            dbCreate(file, in, "DBFNTX");
            ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "S", false));
            for (int i = 1; i <= kImported; ++i) {
                ASSERT_TRUE(dbAppend());
                const Expected e = expectedRecord(std::uint32_t(kBase + i));
                fieldPut("NAME", Value(e.name));
                fieldPut("CODE", Value(e.code));
                if (!same) fieldPut("NOTE", Value(e.note));
            }
            dbCloseArea();
        }
    }

    // The work folder holds a fresh copy of the source files and nothing else.
    void freshCopy() {
        for (const auto& e : fs::directory_iterator(dir.file("work"))) fs::remove(e.path());
        for (const auto& e : fs::directory_iterator(dir.file("src")))
            fs::copy_file(e.path(), dir.file("work") / e.path().filename());
    }

    // Runs the import from `source` (with `forCondition`, under a FOR condition) in a child, ended at step
    // `step` of its `unit`-th write unit (0: not ended); answers its exit code.
    int runImport(bool shared, const std::string& source, bool forCondition, std::uint64_t unit, int step) {
        return zytest::runChild("AppendKillImport", dir.file("work"),
                                {"AK_ENGINE=" + engine_, std::string("AK_SHARED=") + (shared ? "1" : "0"),
                                 std::string("AK_ORDERS=") + (orders_ ? "1" : "0"),
                                 "AK_SOURCE=" + (source == "program" ? source : src(source)),
                                 std::string("AK_FOR=") + (forCondition ? "1" : "0"),
                                 "AK_UNIT=" + std::to_string(unit), "AK_STEP=" + std::to_string(step)});
    }

    // The records the table's file holds, by its size.
    std::uint32_t countBySize() const {
        const auto bytes = zytest::readByteVector(work("t.dbf"));
        const std::size_t header = bytes[8] | std::size_t(bytes[9]) << 8;
        const std::size_t length = bytes[10] | std::size_t(bytes[11]) << 8;
        return std::uint32_t((bytes.size() - header) / length);
    }

    // The entries each order holds, as stored.
    std::vector<std::vector<KeyEntry>> storedEntries() {
        std::vector<std::vector<KeyEntry>> out;
        if (engine_ == "DBFCDX") return dbetest::storedCdxEntries(work("t.cdx"), {"BYNAME", "BYCODE"});
        for (const char* f : {"byname.ntx", "bycode.ntx"}) out.push_back(dbetest::storedNtxEntries(work(f)));
        return out;
    }

    // Opens the table as the import did and checks it (`notes`: the imported records have their NOTE; with
    // `blankLast` the last record may be blank, appended and not yet filled in); answers the number of
    // records imported.
    int checkTable(bool shared, bool notes = true, bool blankLast = false) {
        EXPECT_TRUE(openTarget(work("t.dbf"), engine_, shared, orders_));
        const std::uint32_t count = lastRec();
        EXPECT_EQ(count, countBySize()) << "records counted against records in the file";
        EXPECT_GE(count, std::uint32_t(kBase));
        EXPECT_LE(count, std::uint32_t(kBase + kImported));
        std::vector<std::vector<KeyEntry>> expected(2);
        for (std::uint32_t r = 1; r <= count; ++r) {
            dbGoto(r);
            Expected e = expectedRecord(r, notes);
            if (blankLast && r == count && r > std::uint32_t(kBase) &&
                fieldGet("NAME").str() == padded("", 10))
                e = Expected{};
            EXPECT_EQ(fieldGet("NAME").str(), padded(e.name, 10)) << "record " << r;
            EXPECT_EQ(fieldGet("CODE").str(), padded(e.code, 6)) << "record " << r;
            EXPECT_EQ(fieldGet("NOTE").str(), e.note) << "record " << r;
            expected[0].push_back({padded(e.name, 10), r});
            expected[1].push_back({padded(e.code, 6) + padded(e.name, 10), r});
        }
        if (orders_) {
            // Each record is found by each of its keys.
            for (int order = 1; order <= 2; ++order) {
                ordSetFocus(order);
                for (const KeyEntry& k : expected[std::size_t(order - 1)]) {
                    if (k.recno <= std::uint32_t(kBase) && k.recno % 97 != 0)
                        continue;  // a sample of the old
                    EXPECT_TRUE(dbSeek(Value(k.key))) << "order " << order << ", record " << k.recno;
                    EXPECT_EQ(recNo(), k.recno) << "order " << order << ", key " << k.key;
                }
            }
        }
        dbCloseArea();
        if (orders_) {
            for (auto& e : expected) std::sort(e.begin(), e.end());
            const auto stored = storedEntries();
            EXPECT_EQ(stored.size(), 2u);
            for (std::size_t i = 0; i < stored.size(); ++i) {
                SCOPED_TRACE("order " + std::to_string(i + 1));
                EXPECT_EQ(stored[i].size(), count) << "entries against records";
                EXPECT_TRUE(stored[i] == expected[i]) << "keys, their order or their records differ";
            }
        }
        return int(count) - kBase;
    }

    std::string engine_;
    bool orders_ = false;
};

struct Point {
    std::uint64_t unit;
    int step;
};

// Where the import ends: not at all; when record 40 is about to be written back (appended, not yet written
// with its keys); with its bytes written; with its orders' pages written and the table's header not.
constexpr Point kPoints[] = {{0, 0}, {40, 0}, {40, 1}, {40, 2}};

struct Kind {
    const char* engine;
    bool shared;
};

class AppendKillOrders : public AppendKill, public ::testing::WithParamInterface<Kind> {};

TEST_P(AppendKillOrders, AnImportEndedAtAnyStepLeavesEveryRecordWholeAndInEveryOrder) {
    makeTables(GetParam().engine, true);
    for (const Point& p : kPoints) {
        SCOPED_TRACE("unit " + std::to_string(p.unit) + ", step " + std::to_string(p.step));
        freshCopy();
        const int code = runImport(GetParam().shared, "in.dbf", true, p.unit, p.step);
        EXPECT_EQ(code, 0);
        const int imported = checkTable(GetParam().shared);
        if (p.unit == 0) {
            EXPECT_EQ(imported, kImported);
        } else {
            EXPECT_GE(imported, int(p.unit) - 1);
            EXPECT_LE(imported, int(p.unit));
        }
    }
}

// A program's appends (a blank record, then its fields): ended before a record was written back, the record
// is there blank, as the program appended it, with the keys of a blank record.
TEST_P(AppendKillOrders, AProgramsAppendsEndedAtAnyStepLeaveEveryRecordInEveryOrder) {
    makeTables(GetParam().engine, true);
    for (const Point& p : kPoints) {
        if (p.unit == 0) continue;
        SCOPED_TRACE("unit " + std::to_string(p.unit) + ", step " + std::to_string(p.step));
        freshCopy();
        EXPECT_EQ(runImport(GetParam().shared, "program", false, p.unit, p.step), 0);
        const int appended = checkTable(GetParam().shared, true, true);
        EXPECT_GE(appended, int(p.unit) - 1);
        EXPECT_LE(appended, int(p.unit));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AppendKillOrders,
                         ::testing::Values(Kind{"DBFNTX", true}, Kind{"DBFNTX", false}, Kind{"DBFCDX", true},
                                           Kind{"DBFCDX", false}),
                         [](const auto& info) {
                             return std::string(info.param.engine) +
                                    (info.param.shared ? "Shared" : "Exclusive");
                         });

// An exclusive table without orders gathers appended records (4 KB each here) and writes them in batches,
// the header after each: an import ended after a batch's records, before the header, leaves the records
// the batch held, every one whole. Field by field (the records gathered one by one) and copied whole in
// blocks.
TEST_F(AppendKill, AnExclusiveImportEndedAfterABatchLeavesItsRecordsWhole) {
    makeTables("DBFNTX", false, true);
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "in blocks" : "field by field");
        freshCopy();
        EXPECT_EQ(runImport(false, whole ? "same.dbf" : "in.dbf", !whole, 1, 3), 0);
        const int imported = checkTable(false, !whole);
        EXPECT_GT(imported, 0) << "the import ended before a batch was written";
        EXPECT_LT(imported, kImported);
    }
}

// Another program appends: its record is in the file, past the header's count, its keys still to come. While
// it has the table open, an open here takes the record and leaves its keys to it; once nobody else has the
// table open, a record so left was cut off before its keys, and the next open gives it them.
TEST_F(AppendKill, RecordsPastTheCountAreLeftToTheirWriterWhileItHoldsTheTable) {
    makeTables("DBFCDX", true);
    freshCopy();
    // The other program's record, as it writes it.
    auto appendAsPeer = [&] {
        std::fstream f(work("t.dbf"), std::ios::in | std::ios::out | std::ios::binary);
        unsigned char head[12] = {};
        f.read(reinterpret_cast<char*>(head), sizeof head);
        const std::size_t header = head[8] | std::size_t(head[9]) << 8;
        const std::string record =
            " " + padded("P00001", 10) + padded("C001", 6) + std::string(10, ' ') + "\x1A";
        ASSERT_EQ(record.size(), std::size_t(head[10]) + 1);
        f.seekp(std::streamoff(header + std::size_t(kBase) * (record.size() - 1)));
        f.write(record.data(), std::streamsize(record.size()));
    };
    // Opens the table here and answers how many keys its BYNAME order holds for the other program's record.
    auto keysOfPeer = [&](bool shared) {
        EXPECT_TRUE(openTarget(work("t.dbf"), "DBFCDX", shared, true));
        EXPECT_EQ(lastRec(), std::uint32_t(kBase + 1));
        ordSetFocus("BYNAME");
        const std::uint64_t keys = ordKeyCount();
        const bool found = dbSeek(Value(padded("P00001", 10))) && recNo() == std::uint32_t(kBase + 1);
        dbCloseArea();
        EXPECT_EQ(found, keys == std::uint64_t(kBase + 1));
        return keys - std::uint64_t(kBase);
    };
    {
        zytest::ChildHolding peer("AppendKillHold", dir.file("work"));
        ASSERT_TRUE(peer.held());
        appendAsPeer();
        EXPECT_EQ(keysOfPeer(true), 0u) << "keys given to a record whose writer has the table open";
        EXPECT_EQ(peer.release(), 0);
    }
    EXPECT_EQ(keysOfPeer(true), 1u) << "no keys given to a record whose writer was cut off";
    EXPECT_EQ(keysOfPeer(false), 1u);
}

}  // namespace
}  // namespace xpp
