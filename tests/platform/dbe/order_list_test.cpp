/*
 * Opens a fixture table with four ready-made NTX files and checks walking, seeking, scopes, hidden
 * records and upkeep through the order functions. The setup adds the bags in a fixed sequence, so
 * numbers 1 to 4 are the name, amount, date and code orders, and none has the focus until a test
 * sets it. What a test expects comes from recorded record numbers or from a plain scan or sort of
 * expected_.records. The upkeep test changes those records together with the table, so both must
 * get the same values.
 */
#include "platform/dbe/order_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/dbe/ntx_key.h"
#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "platform/value/convert.h"
#include "support/area_walk.h"
#include "tests/platform/dbe/dbe_test_support.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

using dbetest::raisedError;

using zytest::walkBottomUp;
using zytest::walkTopDown;

class OrderListFixtureTest : public dbetest::DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        expected_ = ordertest::readExpected("ntxpeople.expected.txt");
        for (const char* f :
             {"ntxpeople.dbf", "ntxpeople.dbt", "ntxname.ntx", "ntxamt.ntx", "ntxdat.ntx", "ntxcode.ntx"})
            dbetest::copyFixture(dir, f);
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("ntxpeople.dbf"), "", false, false));
        // The first name has no extension and the last is in capitals, though the files are
        // "ntxname.ntx" and "ntxcode.ntx": the lookup has to supply the one and ignore the case of
        // the other.
        for (const char* f : {"ntxname", "ntxamt.ntx", "ntxdat.ntx", "NTXCODE.NTX"}) ordListAdd(dir.file(f));
    }
    ordertest::Expected expected_;
};

TEST_F(OrderListFixtureTest, ListsTheOrdersAndWalksEachAsTheOtherRuntime) {
    ASSERT_EQ(ordCount(), 4);
    EXPECT_EQ(ordNumber(), 0);
    EXPECT_EQ(ordList().arr()->size(), 4u);
    const char* names[] = {"NTXNAME", "NTXAMT", "NTXDAT", "NTXCODE"};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(names[n - 1]);
        const auto& exp = expected_.orders.at(names[n - 1]);
        // Name, key and FOR text are asked by number before the order gets the focus, so they must
        // not depend on it.
        EXPECT_EQ(ordName(n), names[n - 1]);
        EXPECT_EQ(ordKey(n), exp.key);
        EXPECT_EQ(ordFor(n), exp.forText);
        EXPECT_EQ(std::filesystem::path(ordBagPath(n)).parent_path(), dir.path());
        ordSetFocus(n);
        EXPECT_EQ(ordIsUnique(), exp.unique);
        EXPECT_EQ(ordIsDescend(), exp.descending);
        EXPECT_EQ(ordKeyCount(), exp.keys);
        EXPECT_EQ(walkTopDown(), exp.recnos);
        // walkBottomUp is held to the same sequence, not to its reverse: it hands back the records
        // in top-down order.
        EXPECT_EQ(walkBottomUp(), exp.recnos);
    }
    EXPECT_EQ(ordBagName(1), "ntxname.ntx");
    EXPECT_EQ(ordBagName(4), "ntxcode.ntx");  // found case-blind, reported as stored
    EXPECT_EQ(ordBagExt(), ".NTX");
    // Focus by name answers the previous one; an unknown name or number changes nothing.
    EXPECT_EQ(ordSetFocus("ntxamt"), "NTXCODE");
    EXPECT_EQ(ordSetFocus("NOSUCH"), "NTXAMT");
    EXPECT_EQ(ordSetFocus(9), "NTXAMT");
    EXPECT_EQ(ordNumber(), 2);
    // The natural order again, without moving the pointer.
    dbGoto(77);
    EXPECT_EQ(ordSetFocus(0), "NTXAMT");
    EXPECT_EQ(recNo(), 77u);
    // With an order in focus the next record would be its next key; 78 shows that the skip goes by
    // record number again.
    dbSkip(1);
    EXPECT_EQ(recNo(), 78u);
    // ordListAdd of a bag already open adds nothing.
    ordListAdd(dir.file("ntxamt.ntx"));
    EXPECT_EQ(ordCount(), 4);
    ordListClear();
    EXPECT_EQ(ordCount(), 0);
    EXPECT_EQ(ordNumber(), 0);
}

TEST_F(OrderListFixtureTest, SeeksPrefixesNumbersAndLastMatchesAndHonoursSoftSeek) {
    const auto& names = expected_.orders.at("NTXNAME").recnos;
    // Record numbers start at 1 and the vector at 0, hence the r - 1.
    auto upperName = [&](std::uint32_t r) { return upperAscii(expected_.records[r - 1].name); };
    ordSetFocus("NTXNAME");
    // Every 50th name in order: a three-letter prefix finds the first key that begins with it.
    for (std::size_t i = 0; i < names.size(); i += 50) {
        std::string prefix = upperName(names[i]).substr(0, 3);
        // The expected first and last matches are found by a plain scan over the recorded
        // sequence, independent of the index search under test.
        std::size_t first = 0;
        while (upperName(names[first]).compare(0, 3, prefix) != 0) ++first;
        std::size_t lastAt = first;
        while (lastAt + 1 < names.size() && upperName(names[lastAt + 1]).compare(0, 3, prefix) == 0) ++lastAt;
        EXPECT_TRUE(dbSeek(Value(prefix)));
        EXPECT_TRUE(found());
        EXPECT_EQ(recNo(), names[first]) << prefix;
        // The third argument asks for the last record that matches the prefix instead of the
        // first.
        EXPECT_TRUE(dbSeek(Value(prefix), false, true));
        EXPECT_EQ(recNo(), names[lastAt]) << prefix;
    }
    // Case matters: the key is upper case.
    std::string lower = "zzzzq";
    EXPECT_FALSE(dbSeek(Value(lower)));
    EXPECT_TRUE(eof());
    EXPECT_FALSE(found());
    // Soft: the next greater key.
    std::string between = upperName(names[100]).substr(0, 2) + "~";
    std::size_t next = 0;
    while (next < names.size() && upperName(names[next]).substr(0, 3) < between) ++next;
    EXPECT_FALSE(dbSeek(Value(between), true));
    EXPECT_FALSE(found());
    ASSERT_LT(next, names.size());
    EXPECT_EQ(recNo(), names[next]);
    // An empty text finds the first key.
    EXPECT_TRUE(dbSeek(Value("")));
    EXPECT_EQ(recNo(), names.front());

    // Numeric keys, descending, negative values.
    ordSetFocus("NTXAMT");
    const auto& amounts = expected_.orders.at("NTXAMT").recnos;
    for (std::size_t i = 0; i < amounts.size(); i += 97) {
        double v = xpp::cNumber(expected_.records[amounts[i] - 1].amount);
        // Several records can share an amount; the seek must find the one that the descending walk
        // meets first.
        std::size_t first = 0;
        while (xpp::cNumber(expected_.records[amounts[first] - 1].amount) != v) ++first;
        EXPECT_TRUE(dbSeek(Value::number(v, 12, 2)));
        EXPECT_EQ(recNo(), amounts[first]) << v;
    }
    // A type that does not fit the key is an argument error; a seek without an order is error 69.
    auto wrongType = raisedError([] { dbSeek(Value("A")); });
    ASSERT_TRUE(wrongType);
    EXPECT_EQ(wrongType->genCode, 2);
    ordSetFocus(0);
    auto noOrder = raisedError([] { dbSeek(Value("A")); });
    ASSERT_TRUE(noOrder);
    EXPECT_EQ(noOrder->genCode, 69);
}

TEST_F(OrderListFixtureTest, ScopesBoundNavigationWithPrefixSemantics) {
    ordSetFocus("NTXNAME");
    const auto& names = expected_.orders.at("NTXNAME").recnos;
    auto upperName = [&](std::uint32_t r) { return upperAscii(expected_.records[r - 1].name); };
    std::vector<std::uint32_t> inB, inCtoD;
    for (auto r : names) {
        if (upperName(r)[0] == 'B') inB.push_back(r);
        if (upperName(r)[0] >= 'C' && upperName(r)[0] <= 'D') inCtoD.push_back(r);
    }
    // 255 sets both ends of the scope at once; 1 is the top and 2 the bottom.
    dbSetScope(255, Value("B"));
    EXPECT_EQ(walkTopDown(), inB);
    EXPECT_EQ(walkBottomUp(), inB);
    EXPECT_EQ(ordKeyCount(), inB.size());
    EXPECT_EQ(dbScope(1).str(), "B");
    dbSetScope(1, Value("C"));
    // The bottom value counts as a prefix too: "DAVIS" sorts after "D" but still belongs to the
    // scope.
    dbSetScope(2, Value("D"));
    EXPECT_EQ(walkTopDown(), inCtoD);
    // Seek stays inside the scope.
    EXPECT_FALSE(dbSeek(Value("B")));
    EXPECT_TRUE(eof());
    EXPECT_TRUE(dbSeek(Value("D")));
    // Skipper and positions stay inside too.
    dbGoTop();
    EXPECT_EQ(recNo(), inCtoD.front());
    EXPECT_EQ(dbSkipper(-5), 0);
    // dbSkipper answers how far it really moved. With 40 records in scope, a request for 50 from
    // the first one moves 39.
    EXPECT_EQ(dbSkipper(long(inCtoD.size()) + 10), long(inCtoD.size()) - 1);
    EXPECT_EQ(recNo(), inCtoD.back());
    EXPECT_EQ(dbPosition(), 100.0);
    dbGoPosition(0);
    EXPECT_EQ(recNo(), inCtoD.front());
    dbGoPosition(50);
    auto mid = std::find(inCtoD.begin(), inCtoD.end(), recNo());
    ASSERT_NE(mid, inCtoD.end());
    // The record at position 50 is only an estimate of the middle, so anything from 35 to 65
    // percent of the way passes.
    EXPECT_NEAR(double(mid - inCtoD.begin()) / double(inCtoD.size()), 0.5, 0.15);
    // A padded scope value longer than the key, as the application passes it, compares on the key's length.
    dbClearScope();
    EXPECT_TRUE(dbScope(1).isNil());
    std::string padded = upperName(inB[3]) + std::string(30, ' ');
    dbSetScope(255, Value(padded));
    auto only = walkTopDown();
    ASSERT_FALSE(only.empty());
    // More than one record may bear the name, so each one the walk gives is checked, not their
    // number.
    for (auto r : only) EXPECT_EQ(upperName(r), upperName(inB[3]));
    dbClearScope(255);
    EXPECT_EQ(walkTopDown(), names);
}

TEST_F(OrderListFixtureTest, HiddenDeletedRecordsAndFiltersAreSkippedInIndexOrder) {
    set(SET_DELETED, Value(true));
    ordSetFocus("NTXCODE");
    // The code order is unique and holds one record per code. When that record is deleted its code
    // vanishes from the walk; no later record with the same code steps in.
    std::vector<std::uint32_t> live;
    for (auto r : expected_.orders.at("NTXCODE").recnos)
        if (!expected_.records[r - 1].deleted) live.push_back(r);
    EXPECT_EQ(walkTopDown(), live);
    EXPECT_EQ(walkBottomUp(), live);
    // A seek lands on a visible record only.
    for (std::uint32_t r : expected_.orders.at("NTXCODE").recnos) {
        if (!expected_.records[r - 1].deleted) continue;
        double code = xpp::cNumber(expected_.records[r - 1].code);
        // Each code tried here belongs to a deleted record. The seek may fail, but if it succeeds
        // it must not have stopped on a deleted one.
        if (dbSeek(Value(code))) {
            EXPECT_FALSE(deleted());
        }
    }
}

// Maintenance on the fixture: every change keeps every order equal to what the other runtime's sort gives
// for the table's new content.
TEST_F(OrderListFixtureTest, UpdatesKeepEveryFixtureOrderInStep) {
    // A reference, so the edits below change the fixture's own records, from which the expected
    // sequences are then computed.
    auto& recs = expected_.records;
    int fName = fieldPos("NAME"), fAmount = fieldPos("AMOUNT"), fFlag = fieldPos("FLAG"),
        fCode = fieldPos("CODE");
    // Steps of 211 from record 5 reach 15 records, the last of them 2959.
    for (std::uint32_t r = 5; r <= 3000; r += 211) {
        dbGoto(r);
        std::string name = "Zed" + std::to_string(r);
        fieldPut(fName, Value(name));
        // The model keeps the name as the field does, padded to 20 characters, because the date
        // order's key is the date followed by the name.
        recs[r - 1].name = (name + std::string(20, ' ')).substr(0, 20);
        // Quarters fit in two decimals without rounding: record 5 gets -1.25.
        fieldPut(fAmount, Value(-double(r) / 4));
        recs[r - 1].amount = xpp::cFixed(-double(r) / 4, 2);
        // Turning the flag over moves records into and out of the date order, whose FOR condition
        // is FLAG.
        bool flag = !recs[r - 1].flag;
        fieldPut(fFlag, Value(flag));
        recs[r - 1].flag = flag;
        // The 15 records share the codes 0 to 6, so the unique order meets duplicates and has to
        // keep the lowest record of each code.
        fieldPut(fCode, Value(double(r % 7)));
        recs[r - 1].code = std::to_string(r % 7);
    }
    dbCommit();
    struct Check {
        const char* name;
        // An empty key means that the record is not in the order; this is how the date entry
        // expresses its FOR condition.
        std::string (*key)(const ordertest::ExpectedRecord&);
        bool descending, unique;
    };
    const Check checks[] = {
        {"NTXNAME", [](const ordertest::ExpectedRecord& r) { return upperAscii(r.name); }, false, false},
        {"NTXAMT",
         [](const ordertest::ExpectedRecord& r) { return NtxKey::number(xpp::cNumber(r.amount), 12, 2); },
         true, false},
        {"NTXDAT", [](const ordertest::ExpectedRecord& r) { return r.flag ? r.dat + r.name : std::string(); },
         false, false},
        {"NTXCODE",
         [](const ordertest::ExpectedRecord& r) { return NtxKey::number(xpp::cNumber(r.code), 5, 0); }, false,
         true},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        EntryOrder o{c.descending, false};
        std::vector<std::pair<std::string, std::uint32_t>> model;
        std::set<std::string> seen;
        for (const auto& r : recs) {
            std::string k = c.key(r);
            if (k.empty()) continue;
            // Keeps the first record of each key, which is the lowest because recs is in record
            // order.
            if (c.unique && !seen.insert(k).second) continue;
            model.push_back({k, r.recno});
        }
        std::sort(model.begin(), model.end(),
                  [&](const auto& a, const auto& b) { return o.less(a.first, a.second, b.first, b.second); });
        std::vector<std::uint32_t> want;
        for (const auto& m : model) want.push_back(m.second);
        ordSetFocus(c.name);
        EXPECT_EQ(walkTopDown(), want);
    }
}

TEST_F(OrderListFixtureTest, KeyAndForExpressionsAreCompiledWhenTheBagIsAdded) {
    // The stored key of ntxname is "Upper( NAME )": a record written here is found by its upper-cased name.
    ordSetFocus("NTXNAME");
    // The table has 3000 records, so this one becomes 3001, the number the seek must find.
    dbAppend();
    fieldPut(fieldPos("NAME"), Value("mixedCase"));
    dbCommit();
    EXPECT_TRUE(dbSeek(Value("MIXEDCASE")));
    EXPECT_EQ(recNo(), 3001u);
}

}  // namespace
}  // namespace xpp
