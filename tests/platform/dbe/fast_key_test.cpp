#include "platform/dbe/fast_key.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dbe/order_functions.h"
#include "platform/dbe/work_areas.h"
#include "platform/macro/compile.h"
#include "platform/value/counting_block.h"
#include "platform/value/date.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using dbetest::row;
using dbetest::structure;

class FastKeyTest : public dbetest::DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        dbCreate(dir.file("keys.dbf"),
                 structure({row("NAME", "C", 12), row("DAT", "D", 8), row("CODE", "C", 3),
                            row("AMT", "N", 8, 2), row("NOTE", "M", 10)}),
                 "DBFNTX");
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("keys.dbf"), "", false, false));
        struct Rec {
            const char* name;
            const char* dat;  // raw field bytes
            const char* code;
            double amt;
        };
        const Rec recs[] = {
            {"smith", "20240229", "ab", 12.5},
            {"", "        ", "", 0},
            {"ABCDEFGHIJKL", "19000101", "xyz", -3.25},
            {"  lead \xe4\xf6", "00010101", "a b", -0.01},
            {"Mixed Case", "20231340", "q", 99999.99},
            {"x", "2023 1 1", "Z", 1},
            {"y", "00000000", "z", 2},
            {"feb", "19000229", "c", 3},   // no such day: 1900 is no leap year
            {"leap", "20000229", "d", 4},  // 2000 is one
            {"apr", "20230431", "e", 5},
            {"end", "99991231", "f", 6},
            {"jan", "20230100", "g", 7},
        };
        WorkArea& a = *WorkAreas::forThisThread().current();
        for (const Rec& r : recs) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(r.name));
            a.fieldPutBytes(2, r.dat);
            fieldPut(3, Value(r.code));
            fieldPut(4, Value::number(r.amt, 8, 2));
        }
        // Numbers as other programs leave them: blank, left-aligned, leading zeros, a minus zero, no point.
        for (const char* amt :
             {"        ", "12.5    ", "00012.50", "   -0.00", "  -0    ", " 1234567", "abc"}) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(amt));
            a.fieldPutBytes(4, (std::string(amt) + "        ").substr(0, 8).c_str());
        }
    }
    void checkBuildsFromRecords(int workers);
};

TEST_F(FastKeyTest, WritesTheSameTextAsTheEvaluatorForEveryRecord) {
    const char* keys[] = {"NAME",
                          "UPPER(NAME)",
                          "DTOS(DAT)",
                          "DTOS(DAT)+NAME",
                          "upper( name )+Dtos(dat)+CODE",
                          "CODE+NAME+CODE",
                          "STR(AMT,8,2)",
                          "str(amt,12,2)+NAME",
                          "STR(AMT,5,1)",
                          "STR(AMT,10)",
                          "STR(AMT,3,0)",
                          "NAME+STR(AMT,8,2)+DTOS(DAT)",
                          "STR(AMT,8,4)"};
    WorkArea& a = *WorkAreas::forThisThread().current();
    for (const char* text : keys) {
        SCOPED_TRACE(text);
        const BlockRef block = compile(text);
        const auto fast = FastKey::make(*block, a);
        ASSERT_NE(fast, nullptr);
        Value out;
        int written = 0;
        for (std::uint32_t r = 1; r <= lastRec() + 1; ++r) {  // the last one: the end-of-file record
            SCOPED_TRACE(r);
            dbGoto(r);
            const Value expected = block->eval({});
            if (!fast->eval(a, out)) continue;
            ++written;
            ASSERT_TRUE(out.isString());
            EXPECT_FALSE(out.isMemo());
            EXPECT_EQ(out.str(), expected.str());
        }
        EXPECT_GE(written, 5);  // the records with valid or empty dates at least
    }
}

TEST_F(FastKeyTest, LeavesOtherShapesAndTypesToTheEvaluator) {
    const char* keys[] = {
        "AMT",           "STR(NAME,8,2)",  "DTOS(NAME)",       "UPPER(DAT)",    "UPPER(NOTE)",
        "NOTE",          "NAME+AMT",       "NAME-CODE",        "LOWER(NAME)",   "UPPER(NAME+CODE)",
        "FIELD->NAME",   "NOSUCH",         "DTOS(DAT)+NOSUCH", "{|NAME| NAME}", "STR(AMT,8,7)",
        "STR(AMT,-8,2)", "STR(AMT,8.5,2)", "STR(AMT)",         "STR(DAT,8,0)"};
    WorkArea& a = *WorkAreas::forThisThread().current();
    for (const char* text : keys) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FastKey::make(*compile(text), a), nullptr);
    }
    EXPECT_EQ(
        FastKey::make(*makeBlock([](std::span<const Value>) { return Value("NAME"); }, "NAME").block(), a),
        nullptr);
}

// The record numbers in the walk of the controlling order.
std::vector<std::uint32_t> walk() {
    std::vector<std::uint32_t> recs;
    for (dbGoTop(); !eof(); dbSkip()) recs.push_back(recNo());
    return recs;
}

TEST_F(FastKeyTest, AnOrderBuiltThroughACountingBlockCountsEachRecordOnceAndMatchesTheEvaluator) {
    for (const char* text : {"STR(AMT,8,2)+NAME", "DTOS(DAT)+NAME", "UPPER(NAME)", "STR(AMT,5,1)"}) {
        SCOPED_TRACE(text);
        // The evaluator's order: the key through a block the engine cannot see into.
        const BlockRef compiled = compile(text);
        ordCreate(dir.file("plain.ntx"), "", text,
                  makeBlock([compiled](std::span<const Value> a) { return compiled->eval(a); }));
        const std::vector<std::uint32_t> expected = walk();
        int counted = 0;
        ordCreate(dir.file("counted.ntx"), "", text, countingBlock(compile(text), [&counted] { ++counted; }));
        EXPECT_EQ(counted, int(lastRec()));
        EXPECT_EQ(walk(), expected);
        ordListClear();
    }
}

// Whether the walk of the controlling order holds every record once, in the order of the key `text` as the
// evaluator makes it (records of one key by their numbers).
void expectWalkInKeyOrder(const char* text) {
    const BlockRef key = compile(text);
    std::vector<std::pair<std::string, std::uint32_t>> seen;
    for (dbGoTop(); !eof(); dbSkip()) seen.emplace_back(key->eval({}).str(), recNo());
    ASSERT_EQ(seen.size(), std::size_t(lastRec()));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// Orders built, rebuilt and packed on `workers` threads walk as the evaluator's orders. Keys written from the
// fields are made from the records as the table reads them (on one thread) or as the workers get them. The
// last records are appended but not yet in the file: those are read through the area.
void FastKeyTest::checkBuildsFromRecords(int workers) {
    const dbetest::Workers threads(workers);
    for (const char* name : {"late one", "LATE TWO", "late three"}) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value(name));
        fieldPut(2, Value(makeDate(2001, 2, 3)));
    }
    for (const char* text : {"UPPER(NAME)", "DTOS(DAT)+NAME", "NAME+STR(AMT,8,2)+DTOS(DAT)"}) {
        SCOPED_TRACE(text);
        const BlockRef compiled = compile(text);
        ordCreate(dir.file("plain.ntx"), "", text,
                  makeBlock([compiled](std::span<const Value> a) { return compiled->eval(a); }));
        const std::vector<std::uint32_t> expected = walk();
        ASSERT_EQ(expected.size(), std::size_t(lastRec()));
        ordCreate(dir.file("fields.ntx"), "", text);
        EXPECT_EQ(walk(), expected);
        ordListRebuild();
        EXPECT_EQ(walk(), expected);
        ordListClear();
    }
    // A pack builds its orders from the records it keeps.
    ordCreate(dir.file("name.ntx"), "", "UPPER(NAME)");
    ordCreate(dir.file("dat.ntx"), "", "DTOS(DAT)+NAME");
    for (std::uint32_t r : {1u, 4u, 9u, lastRec()}) {
        dbGoto(r);
        dbDelete();
    }
    const std::uint32_t kept = lastRec() - 4;
    dbPack();
    EXPECT_EQ(lastRec(), kept);
    for (const char* order : {"NAME", "DAT"}) {
        SCOPED_TRACE(order);
        ordSetFocus(std::string_view(order));
        expectWalkInKeyOrder(std::string_view(order) == "NAME" ? "UPPER(NAME)" : "DTOS(DAT)+NAME");
    }
}

TEST_F(FastKeyTest, OrdersBuiltRebuiltAndPackedFromTheRecordsOnOneThreadWalkAsTheEvaluatorsOrders) {
    checkBuildsFromRecords(1);
}

TEST_F(FastKeyTest, OrdersBuiltRebuiltAndPackedFromTheRecordsOnWorkersWalkAsTheEvaluatorsOrders) {
    checkBuildsFromRecords(3);
}

}  // namespace
}  // namespace xpp
