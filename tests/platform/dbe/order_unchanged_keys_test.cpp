// A record written back keeps the keys made before the change where the fields a key is written from are
// unchanged; every other order (a FOR condition, a field of the key changed) takes the record's new key.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/dbe/engine_registry.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/date.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using dbetest::row;
using dbetest::structure;

// Makes the same changes to a small table and to a vector of Rec, and after each one checks that
// walking the table's orders visits the records the vector predicts. Record n is element n - 1 of
// the vector. orders() pairs the expressions given to the engine with C++ functions that compute
// the same keys; expectedWalk sorts those keys, and walk reads the engine's side. An order's place
// in orders() plus one is its number in the order list, so the orders must be created in that
// sequence.
struct Rec {
    std::string name;
    std::int32_t jd = 0;
    bool flag = false;
    double amt = 0;
    bool deleted = false;
};

// key and forText go to the engine, keyOf is their counterpart for the model; a change to one side
// needs the same change on the other.
struct OrderModel {
    const char* tag;
    const char* key;
    const char* forText;
    std::function<bool(const Rec&, std::string&)> keyOf;  // false: not in the order
};

// 12 is the length of the NAME field: "brown" gets seven blanks, and a longer name is cut as the
// field would cut it.
std::string pad(const std::string& s) {
    return (s + std::string(12, ' ')).substr(0, 12);
}

std::string dtosOf(std::int32_t jd) {
    char out[9] = {};
    writeDtos(Date{jd}, out);
    return out;
}

const std::vector<OrderModel>& orders() {
    static const std::vector<OrderModel> all = {
        {"BNAME", "UPPER(NAME)", "",
         [](const Rec& r, std::string& k) {
             k = upperAscii(pad(r.name));
             return true;
         }},
        {"BDAT", "DTOS(DAT)+NAME", "",
         [](const Rec& r, std::string& k) {
             k = dtosOf(r.jd) + pad(r.name);
             return true;
         }},
        {"BFLAG", "UPPER(NAME)", "FLAG",
         [](const Rec& r, std::string& k) {
             k = upperAscii(pad(r.name));
             return r.flag;
         }},
        {"BLIVE", "NAME", "!DELETED()",
         [](const Rec& r, std::string& k) {
             k = pad(r.name);
             return !r.deleted;
         }},
    };
    return all;
}

// Pairs sort by key and then by record number, so equal keys come in record order. With the
// starting records BDAT gives 1, 4, 3, 2: records 1 and 4 share a date, and "brown" sorts before
// "davis".
std::vector<std::uint32_t> expectedWalk(const std::vector<Rec>& model, const OrderModel& o) {
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    for (std::size_t i = 0; i < model.size(); ++i) {
        std::string k;
        if (o.keyOf(model[i], k)) entries.emplace_back(k, std::uint32_t(i + 1));
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::uint32_t> out;
    for (const auto& e : entries) out.push_back(e.second);
    return out;
}

// Leaves the table at end of file with this order in focus, so a caller must go to a record again
// before changing it.
std::vector<std::uint32_t> walk(int order) {
    ordSetFocus(order);
    std::vector<std::uint32_t> out;
    for (dbGoTop(); !eof(); dbSkip(1)) out.push_back(recNo());
    return out;
}

class OrderUnchangedKeysTest : public dbetest::DbeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OrderUnchangedKeysTest, DeletesRecallsAndFieldWritesKeepEveryOrderExact) {
    const std::string engine = GetParam();
    const bool cdx = engine == "DBFCDX";
    if (cdx) {
        dbeLoad("CDXDBE", true);
        dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
    }
    dbCreate(
        dir.file("t.dbf"),
        structure({row("NAME", "C", 12), row("DAT", "D", 8), row("FLAG", "L", 1), row("AMT", "N", 8, 2)}),
        engine);
    ASSERT_TRUE(dbUseArea(true, engine, dir.file("t.dbf"), "", false, false));
    std::vector<Rec> model = {{"brown", 2460010, true, 1},
                              {"adams", 2460030, true, 2},
                              {"Clark", 2460020, false, 3},
                              {"davis", 2460010, true, 4}};
    for (const Rec& r : model) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value(r.name));
        fieldPut(2, Value(Date{r.jd}));
        fieldPut(3, Value(r.flag));
        fieldPut(4, Value::number(r.amt, 8, 2));
    }
    dbCommit();
    for (const OrderModel& o : orders()) {
        ordCondSet(o.forText);
        // CDX keeps the four orders as tags of one file, while NTX gets a file for each, named
        // after the tag.
        ordCreate(cdx ? dir.file("t.cdx") : dir.file(std::string(o.tag) + ".ntx"), cdx ? o.tag : "", o.key);
    }

    // Each step changes the record in the buffer and moves off it, which writes it back with its keys.
    struct Step {
        const char* what;
        std::uint32_t recno;
        std::function<void(Rec&)> change;
    };
    // The steps build on each other: the recall needs the first step's delete, and the last step
    // undoes the second. Moving record 3 to date 2460000 turns the BDAT walk from 1, 4, 3, 2 into
    // 3, 1, 4, 2, while the other orders stay as they were.
    const std::vector<Step> steps = {
        {"delete only", 2, [](Rec& r) { r.deleted = true; }},
        {"the FOR condition's field only", 1, [](Rec& r) { r.flag = false; }},
        {"a field no key reads", 3, [](Rec& r) { r.amt = 99; }},
        {"the date of a key", 3, [](Rec& r) { r.jd = 2460000; }},
        {"delete and the name at once", 4,
         [](Rec& r) {
             r.deleted = true;
             r.name = "aaron";
         }},
        {"the name's case only", 3, [](Rec& r) { r.name = "CLARK"; }},
        {"recall only", 2, [](Rec& r) { r.deleted = false; }},
        {"the FOR condition's field back", 1, [](Rec& r) { r.flag = true; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The copy must be taken before the change; comparing it with the record afterwards lets
        // only the fields that differ be written to the table.
        Rec before = model[s.recno - 1];
        Rec& r = model[s.recno - 1];
        s.change(r);
        dbGoto(s.recno);
        if (r.deleted != before.deleted) r.deleted ? dbDelete() : dbRecall();
        if (r.name != before.name) fieldPut(1, Value(r.name));
        if (r.jd != before.jd) fieldPut(2, Value(Date{r.jd}));
        if (r.flag != before.flag) fieldPut(3, Value(r.flag));
        if (r.amt != before.amt) fieldPut(4, Value::number(r.amt, 8, 2));
        // The target has to be another record than the changed one, hence 2 for record 1 and 1 for
        // the others.
        dbGoto(s.recno == 1 ? 2 : 1);
        // Orders the step should leave alone are walked too, so a key lost or changed by mistake
        // shows up at that step.
        for (std::size_t i = 0; i < orders().size(); ++i)
            EXPECT_EQ(walk(int(i) + 1), expectedWalk(model, orders()[i])) << orders()[i].tag;
    }
    // What the files hold is what a rebuild makes.
    dbCommit();
    ordListRebuild();
    for (std::size_t i = 0; i < orders().size(); ++i)
        EXPECT_EQ(walk(int(i) + 1), expectedWalk(model, orders()[i])) << orders()[i].tag << " rebuilt";
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderUnchangedKeysTest, ::testing::Values("DBFCDX", "DBFNTX"));

}  // namespace
}  // namespace xpp
