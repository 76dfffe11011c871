// Helpers of the navigation tests: a small table (NAME C 10, NUM N 6, FLAG L) with orders on any of the
// order engines, a model of what each order holds, and the check of every order against the table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbe/order_functions.h"
#include "platform/value/text.h"
#include "support/area_walk.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace navtest {

// The compound engines the navigation tests run on.
inline const char* const kEngines[] = {"DBFNTX", "DBFCDX", "FOXCDX"};

struct Row {
    std::string name;
    long num = 0;
    bool flag = true;
    bool deleted = false;  // read by tableRows(); put() leaves the mark alone
};

// An order of the test table. `key` is "NAME" (as UPPER(NAME)) or "NUM"; `forFlag`: FOR FLAG.
struct OrderSpec {
    std::string tag;
    std::string key;
    bool forFlag = false;
    bool descending = false;
    bool unique = false;
};

// An entry as the model sees it: a key whose byte order is the order's, and the record.
struct ModelEntry {
    std::string key;
    std::uint32_t recno = 0;
};

// n records: NAME "n000".."n(n-1)" and NUM 0..n-1 in a scrambled order, every third FLAG false.
inline std::vector<Row> numberedRows(int n) {
    std::vector<Row> rows;
    for (int i = 1; i <= n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "n%03d", (i * 37) % n);
        rows.push_back({name, long((i * 37) % n), i % 3 != 0});
    }
    return rows;
}

inline std::string modelKey(const OrderSpec& o, const Row& r) {
    if (o.key == "NUM") {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%08ld", r.num + 1000000);
        return buf;
    }
    std::string k = xpp::upper(r.name).substr(0, 10);
    k.resize(10, ' ');
    return k;
}

// Entry order: keys by bytes (descending reversed); equal keys by record number ascending, except CDX
// descending orders, which are walked backwards (record numbers descending).
inline bool entryLess(const OrderSpec& o, bool cdx, const ModelEntry& a, const ModelEntry& b) {
    if (a.key != b.key) return o.descending ? a.key > b.key : a.key < b.key;
    return o.descending && cdx ? a.recno > b.recno : a.recno < b.recno;
}

// The entries of order `o` over `rows` (record n is rows[n - 1]), in entry order.
inline std::vector<ModelEntry> modelEntries(const OrderSpec& o, bool cdx, const std::vector<Row>& rows) {
    std::vector<ModelEntry> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (o.forFlag && !rows[i].flag) continue;
        ModelEntry e{modelKey(o, rows[i]), std::uint32_t(i + 1)};
        if (o.unique &&
            std::any_of(out.begin(), out.end(), [&](const ModelEntry& x) { return x.key == e.key; }))
            continue;  // a UNIQUE order holds the lowest record of each key
        out.push_back(e);
    }
    std::sort(out.begin(), out.end(),
              [&](const ModelEntry& a, const ModelEntry& b) { return entryLess(o, cdx, a, b); });
    return out;
}

inline std::vector<std::uint32_t> recnos(const std::vector<ModelEntry>& entries) {
    std::vector<std::uint32_t> out;
    for (const auto& e : entries) out.push_back(e.recno);
    return out;
}

// A test table in a fresh folder, opened exclusively in area 1 with the engine of the test's parameter.
class NavTest : public dbetest::DbeTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        ASSERT_TRUE(xpp::dbeBuild("DBFCDX", "DBFDBE", "CDXDBE"));
        ASSERT_TRUE(xpp::dbeBuild("FOXCDX", "FOXDBE", "CDXDBE"));
    }
    std::string engine() const { return GetParam(); }
    bool cdx() const { return engine() != "DBFNTX"; }
    std::string table() const { return dir.file("t.dbf"); }

    void create(const std::vector<Row>& rows) {
        xpp::dbCreate(table(),
                      dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("NUM", "N", 6),
                                          dbetest::row("FLAG", "L", 1)}),
                      engine());
        open();
        for (const Row& r : rows) {
            ASSERT_TRUE(xpp::dbAppend());
            put(r);
        }
        xpp::dbCommit();
    }
    void open() {
        ASSERT_TRUE(xpp::dbUseArea(false, engine(), table(), "T", false, false));
        if (!cdx())
            for (const auto& o : orders_) xpp::ordListAdd(dir.file(o.tag));
    }
    // Closes everything and opens the table with its orders again (no focus).
    void reopen() {
        xpp::dbCloseAll();
        xpp::dbSelectArea(1);
        open();
    }
    static void put(const Row& r) {
        xpp::fieldPut(1, xpp::Value(r.name));
        xpp::fieldPut(2, xpp::Value::number(double(r.num), 6, 0));
        xpp::fieldPut(3, xpp::Value(r.flag));
    }
    void addOrder(const OrderSpec& o) {
        xpp::ordCondSet(o.forFlag ? "FLAG" : "", o.descending);
        std::string bag = cdx() ? dir.file("t") : dir.file(o.tag);
        xpp::ordCreate(bag, o.tag, o.key == "NAME" ? "UPPER(NAME)" : "NUM", {}, o.unique);
        orders_.push_back(o);
    }
    const OrderSpec& spec(const std::string& tag) const {
        for (const auto& o : orders_)
            if (o.tag == tag) return o;
        throw std::logic_error("no order " + tag);
    }
    std::vector<ModelEntry> entries(const std::string& tag, const std::vector<Row>& rows) const {
        return modelEntries(spec(tag), cdx(), rows);
    }

    // The table's records in natural order, read without disturbing the area's focus.
    static std::vector<Row> tableRows() {
        std::vector<Row> out;
        for (std::uint32_t r = 1; r <= xpp::lastRec(); ++r) {
            xpp::dbGoto(r);
            out.push_back({xpp::rtrim(xpp::fieldGet(1).str()), long(xpp::fieldGet(2).num()),
                           xpp::fieldGet(3).log(), xpp::deleted()});
        }
        return out;
    }

    // Every order of the current area holds exactly the keys the table's records give, in entry order,
    // walked both ways. REQUIRES: no scopes, no filter, SET DELETED off.
    void checkOrdersAgainstTable(const std::string& when) {
        xpp::ordSetFocus(0);
        std::vector<Row> rows = tableRows();
        for (const auto& o : orders_) {
            SCOPED_TRACE(o.tag + " " + when);
            xpp::ordSetFocus(o.tag);
            auto want = recnos(entries(o.tag, rows));
            EXPECT_EQ(zytest::walkTopDown(), want);
            EXPECT_EQ(zytest::walkBottomUp(), want);
            EXPECT_EQ(xpp::ordKeyCount(), want.size());
        }
        xpp::ordSetFocus(0);
    }

    std::vector<OrderSpec> orders_;
};

inline std::string engineName(const ::testing::TestParamInfo<const char*>& info) {
    return info.param;
}

}  // namespace navtest
