// CDX tags under the order layer: the structural CDX opens with its table, and seek, scopes, maintenance,
// creation, replacement, destruction and rebuild work on tags as on NTX orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/dbe/cdx_key.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/order_list.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "support/area_walk.h"
#include "tests/platform/dbe/dbe_test_support.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

using zytest::walkBottomUp;
using zytest::walkTopDown;

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char above 127 can give.
std::string upperText(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The explicit length of 8 keeps zero bytes inside the key. std::string compares its bytes as
// unsigned, so the model sorts these keys byte by byte.
std::string numKey(double v) {
    const auto k = CdxKey::number(v);
    return std::string(reinterpret_cast<const char*>(k.data()), 8);
}

// The tags of cdxpeople.cdx as functions of a record: key, FOR, unique, descending.
struct TagRule {
    const char* name;
    // A plain function pointer, so the rules below can only use lambdas without captures.
    std::string (*key)(const ordertest::ExpectedRecord&);
    // Null means the tag has no FOR condition and takes in every record.
    bool (*cond)(const ordertest::ExpectedRecord&);
    bool unique, descending;
};

const TagRule kRules[] = {
    {"NAME", [](const ordertest::ExpectedRecord& r) { return upperText(r.name); }, nullptr, false, false},
    {"AMOUNT", [](const ordertest::ExpectedRecord& r) { return numKey(xpp::cNumber(r.amount)); },
     [](const ordertest::ExpectedRecord& r) { return r.flag; }, false, false},
    {"DAT", [](const ordertest::ExpectedRecord& r) { return numKey(xpp::stod(r.dat).jd); }, nullptr, false,
     true},
    {"CODE", [](const ordertest::ExpectedRecord& r) { return numKey(xpp::cNumber(r.code)); }, nullptr, true,
     false},
    {"DATNAME", [](const ordertest::ExpectedRecord& r) { return r.dat + upperText(r.name); }, nullptr, false,
     false},
};

// Works out from the records alone which record numbers a tag must yield from top to bottom, so a
// walk through the real tag can be compared with it. The records must come in record-number order,
// because a unique tag keeps the first record met with each key.
std::vector<std::uint32_t> modelOrder(const TagRule& t, const std::vector<ordertest::ExpectedRecord>& recs) {
    EntryOrder o{t.descending, t.descending};
    std::vector<std::pair<std::string, std::uint32_t>> model;
    std::set<std::string> seen;
    for (const auto& r : recs) {
        // The condition comes before the unique check, so a record left out by FOR does not use up
        // its key for a later record that passes.
        if (t.cond && !t.cond(r)) continue;
        std::string k = t.key(r);
        if (t.unique && !seen.insert(k).second) continue;
        model.push_back({k, r.recno});
    }
    // The record number takes part in the comparison, which gives entries with equal keys one
    // definite order.
    std::sort(model.begin(), model.end(),
              [&](const auto& a, const auto& b) { return o.less(a.first, a.second, b.first, b.second); });
    std::vector<std::uint32_t> want;
    for (const auto& m : model) want.push_back(m.second);
    return want;
}

// Each test runs on its own copy of the fixture files, opened with the structural bag, and so may
// change or destroy tags freely.
class CdxOrderListTest : public dbetest::DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        installOrderLayer();
        // The combined driver has to exist before dbUseArea can open the table under the name
        // FOXCDX.
        ASSERT_TRUE(dbeBuild("FOXCDX", "FOXDBE", "CDXDBE"));
        expected_ = ordertest::readExpected("cdxpeople.expected.txt");
        for (const char* f : {"cdxpeople.dbf", "cdxpeople.fpt", "cdxpeople.cdx"})
            dbetest::copyFixture(dir, f);
        ASSERT_TRUE(dbUseArea(true, "FOXCDX", dir.file("cdxpeople.dbf"), "", false, false));
    }
    // Compares each tag in kRules with a model made afresh from expected_.records, so a test must
    // bring those records up to date before calling this. Tags are found by name, not by number,
    // and the focus is left on the last one. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    void checkAllTags(const std::string& when) {
        for (const auto& t : kRules) {
            SCOPED_TRACE(std::string(t.name) + " " + when);
            ordSetFocus(t.name);
            ASSERT_EQ(walkTopDown(), modelOrder(t, expected_.records));
        }
    }
    // Element i of records describes record i + 1. Tests that change the table make the same
    // change here, while orders stays as read from the file and holds only for tags over unchanged
    // data.
    ordertest::Expected expected_;
};

TEST_F(CdxOrderListTest, TheStructuralBagOpensWithItsTableAndWalksAsTheOtherRuntime) {
    ASSERT_EQ(ordCount(), 5);
    // Opening the table brings in the tags but puts none of them in control.
    EXPECT_EQ(ordNumber(), 0);
    EXPECT_EQ(ordBagExt(), ".CDX");
    const char* names[] = {"NAME", "AMOUNT", "DAT", "CODE", "DATNAME"};
    // Order numbers start at 1, hence the n - 1 when indexing names.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(names[n - 1]);
        const auto& exp = expected_.orders.at(names[n - 1]);
        EXPECT_EQ(ordName(n), names[n - 1]);
        EXPECT_EQ(ordKey(n), exp.key);
        EXPECT_EQ(ordFor(n), exp.forText);
        EXPECT_EQ(ordBagName(n), "cdxpeople.cdx");
        ordSetFocus(n);
        EXPECT_EQ(ordIsUnique(), exp.unique);
        EXPECT_EQ(ordIsDescend(), exp.descending);
        EXPECT_EQ(ordKeyCount(), exp.keys);
        EXPECT_EQ(walkTopDown(), exp.recnos);
        // Both walks are compared with the same list, so walkBottomUp has to return its records in
        // top-down order.
        EXPECT_EQ(walkBottomUp(), exp.recnos);
    }
}

TEST_F(CdxOrderListTest, SeeksAndScopesOnTagsOfEveryKeyType) {
    const auto& recs = expected_.records;
    // Character: a prefix finds the first name that begins with it.
    ordSetFocus("NAME");
    const auto& names = expected_.orders.at("NAME").recnos;
    const std::string prefix = upperText(recs[names[700] - 1].name).substr(0, 2);
    // The scan needs no bounds check: the entry at index 700 supplied the prefix, so the loop
    // stops there at the latest.
    std::size_t first = 0;
    while (upperText(recs[names[first] - 1].name).compare(0, 2, prefix) != 0) ++first;
    EXPECT_TRUE(dbSeek(Value(prefix)));
    EXPECT_EQ(recNo(), names[first]);
    // Numeric with FOR: only flagged records are found.
    ordSetFocus("AMOUNT");
    for (std::uint32_t r = 1; r <= 200; r += 13) {
        // For an unflagged record the result is not judged, since a flagged record may hold the
        // same amount. For the same reason a hit is checked by its amount and not by its record
        // number.
        const bool hit = dbSeek(Value(xpp::cNumber(recs[r - 1].amount)));
        if (recs[r - 1].flag) {
            EXPECT_TRUE(hit) << r;
            EXPECT_EQ(recs[recNo() - 1].amount, recs[r - 1].amount);
        }
    }
    // Date, descending: the newest first; a date seek finds that date.
    ordSetFocus("DAT");
    dbGoTop();
    // Dates are held as year, month, day text, so comparing the strings compares the dates.
    const std::string newest = recs[recNo() - 1].dat;
    for (const auto& r : recs) EXPECT_GE(newest, r.dat);
    EXPECT_TRUE(dbSeek(Value(xpp::stod(recs[41].dat))));
    EXPECT_EQ(recs[recNo() - 1].dat, recs[41].dat);
    // Unique: one record per code, the first of each.
    ordSetFocus("CODE");
    EXPECT_TRUE(dbSeek(Value(0.0)));
    EXPECT_EQ(recNo(), expected_.orders.at("CODE").recnos.front());
    // A scope on a composite key: only the records of one year.
    ordSetFocus("DATNAME");
    // The scope value is shorter than the keys and has to match by prefix: a key starting 20100315
    // lies inside, one starting 20110101 outside.
    dbSetScope(255, Value("2010"));
    std::vector<std::uint32_t> in2010;
    for (auto r : expected_.orders.at("DATNAME").recnos)
        if (recs[r - 1].dat.compare(0, 4, "2010") == 0) in2010.push_back(r);
    // Without any record of that year the comparisons below would pass on empty lists and prove
    // nothing.
    ASSERT_FALSE(in2010.empty());
    EXPECT_EQ(walkTopDown(), in2010);
    EXPECT_EQ(walkBottomUp(), in2010);
    // The key count must respect the scope and not give the size of the whole tag.
    EXPECT_EQ(ordKeyCount(), in2010.size());
}

TEST_F(CdxOrderListTest, ReplacingATagKeepsItsNumberAndDestroyingRemovesIt) {
    const std::string bag = dir.file("cdxpeople.cdx");
    ordSetFocus("AMOUNT");
    // The name is given in lower case and must still match the existing AMOUNT tag; otherwise a
    // sixth tag would appear.
    ordCreate(bag, "amount", "CODE");
    EXPECT_EQ(ordCount(), 5);
    EXPECT_EQ(ordName(2), "AMOUNT");
    EXPECT_EQ(ordKey(2), "CODE");
    // The replacement does not inherit the old tag's FOR condition, so the walk below has to
    // include unflagged records too.
    EXPECT_EQ(ordFor(2), "");
    EXPECT_EQ(ordNumber(), 2);
    // Borrows the key function of the CODE rule but is not unique, so records that share a code
    // all appear.
    TagRule byCode{"AMOUNT", kRules[3].key, nullptr, false, false};
    EXPECT_EQ(walkTopDown(), modelOrder(byCode, expected_.records));
    ordSetFocus(0);
    EXPECT_TRUE(ordDestroy("DAT"));
    EXPECT_FALSE(ordDestroy("DAT"));
    EXPECT_EQ(ordCount(), 4);
    // With DAT gone from place 3, the tags behind it move up by one: CODE goes from 4 to 3.
    EXPECT_EQ(ordName(3), "CODE");
    // Reopened, the table brings the changed bag with it, in the same order.
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, "FOXCDX", dir.file("cdxpeople.dbf"), "", false, false));
    ASSERT_EQ(ordCount(), 4);
    const char* names[] = {"NAME", "AMOUNT", "CODE", "DATNAME"};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(ordName(n), names[n - 1]);
    ordSetFocus("AMOUNT");
    EXPECT_EQ(walkTopDown(), modelOrder(byCode, expected_.records));
}

// Keys worked out for a tag before it is replaced with another key are never used for the new key.
TEST_F(CdxOrderListTest, AReplacedTagIsMaintainedWithItsNewKey) {
    auto& recs = expected_.records;
    const int fName = fieldPos("NAME"), fDat = fieldPos("DAT");
    dbGoto(1);
    // This write and its commit make the table work with the old key of the NAME tag before that
    // tag is replaced.
    fieldPut(fName, Value("Zed"));
    // Pads to the field's width of 20, as the table stores it: "Zed" plus 20 blanks is 23
    // characters, cut back to 20.
    recs[0].name = (std::string("Zed") + std::string(20, ' ')).substr(0, 20);
    dbCommit();
    ordCreate(dir.file("cdxpeople.cdx"), "NAME", "DTOS(DAT)");
    for (std::uint32_t recno : {2u, 3u}) {
        dbGoto(recno);
        // Records 2 and 3 get the day numbers 2451547 and 2451548, so their new keys differ.
        const Date d{2451545 + static_cast<std::int32_t>(recno)};
        fieldPut(fDat, Value(d));
        recs[recno - 1].dat = dtos(d);
        dbCommit();
    }
    // The tag is still called NAME, but its model key is now the date text.
    TagRule byDate{"NAME", [](const ordertest::ExpectedRecord& r) { return r.dat; }, nullptr, false, false};
    ordSetFocus("NAME");
    EXPECT_EQ(walkTopDown(), modelOrder(byDate, recs));
}

TEST_F(CdxOrderListTest, CreatingATagInABagThatIsNotOpenOpensTheWholeBag) {
    ordListClear();
    EXPECT_EQ(ordCount(), 0);
    ordCreate(dir.file("cdxpeople.cdx"), "FLAGS", "FLAG");
    // The five tags already in the file come back along with the new one, which takes the last
    // number.
    ASSERT_EQ(ordCount(), 6);
    EXPECT_EQ(ordName(6), "FLAGS");
    EXPECT_EQ(ordNumber(), 6);
    EXPECT_EQ(ordName(1), "NAME");
    ordSetFocus("NAME");
    EXPECT_EQ(walkTopDown(), expected_.orders.at("NAME").recnos);
}

TEST_F(CdxOrderListTest, CreatesTheFixtureTagsAnewAsTheOtherRuntimeOrdersThem) {
    ordListClear();
    const std::string bag = dir.file("again.cdx");
    struct Tag {
        const char* name;
        const char* key;
        const char* forText;
        bool unique, descending;
    } tags[] = {
        {"NAME", "Upper( NAME )", "", false, false},
        {"AMOUNT", "AMOUNT", "FLAG", false, false},
        {"DAT", "DAT", "", false, true},
        {"CODE", "CODE", "", true, false},
        {"DATNAME", "DToS( DAT ) + Upper( NAME )", "", false, false},
    };
    for (const auto& t : tags) {
        // The FOR text and direction go in through ordCondSet, the key and uniqueness through
        // ordCreate, so the condition must be set before the create it belongs to. It is set for
        // tags without FOR as well, so each tag states its own.
        ordCondSet(t.forText, t.descending);
        ordCreate(bag, t.name, t.key, Value(), t.unique);
    }
    ASSERT_EQ(ordCount(), 5);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(tags[n - 1].name);
        EXPECT_EQ(ordName(n), tags[n - 1].name);
        ordSetFocus(n);
        EXPECT_EQ(walkTopDown(), expected_.orders.at(tags[n - 1].name).recnos);
    }
}

TEST_F(CdxOrderListTest, RebuildGivesTheSameOrders) {
    ordListRebuild();
    // Checked separately because checkAllTags looks up tags by name and would not notice an extra
    // one.
    ASSERT_EQ(ordCount(), 5);
    checkAllTags("after rebuild");
}

TEST_F(CdxOrderListTest, MaintenanceKeepsEveryTagInStep) {
    auto& recs = expected_.records;
    const int fName = fieldPos("NAME"), fAmount = fieldPos("AMOUNT"), fDat = fieldPos("DAT"),
              fFlag = fieldPos("FLAG"), fCode = fieldPos("CODE");
    // The fixed seed lets a failing step be repeated with the same build.
    std::mt19937 rng(99);
    for (int step = 0; step < 40; ++step) {
        // Steps 0, 4, 8 and so on append, which makes 10 appends and 30 changes to existing
        // records.
        const bool append = step % 4 == 0;
        if (append) {
            ASSERT_TRUE(dbAppend());
            ordertest::ExpectedRecord r;
            r.recno = recNo();
            r.name = std::string(20, ' ');
            r.amount = "0";
            r.dat = "        ";
            r.code = "0";
            // The new record is the table's last, so adding it at the end keeps recs[recno - 1]
            // the right element.
            recs.push_back(r);
        } else {
            dbGoto(1 + static_cast<std::uint32_t>(rng() % recs.size()));
        }
        // Taken only after the push_back above, which may move the vector's elements and leave an
        // earlier reference dangling.
        auto& r = recs[recNo() - 1];
        std::string name;
        // Names have 2 to 7 letters from a to d in either case. So few letters make equal keys
        // likely, and "aB" and "Ab" are different names with the one key "AB".
        for (int i = 0, n = 2 + static_cast<int>(rng() % 6); i < n; ++i)
            name += static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 4);
        fieldPut(fName, Value(name));
        r.name = (name + std::string(20, ' ')).substr(0, 20);
        // Gives -250.00 to 249.75 in steps of 0.25, which a double holds exactly. The cast to int
        // comes before the subtraction because the generator's result is unsigned and would wrap
        // below zero.
        const double amount = static_cast<double>(static_cast<int>(rng() % 2000) - 1000) / 4.0;
        fieldPut(fAmount, Value(amount));
        r.amount = std::to_string(amount);
        // About one date in eight is empty, so blank dates are also moved in and out of the DAT
        // and DATNAME tags.
        const Date d = rng() % 8 == 0 ? Date{} : Date{2451545 + static_cast<std::int32_t>(rng() % 400)};
        fieldPut(fDat, Value(d));
        r.dat = dtos(d);
        // A changed flag makes the record enter or leave the AMOUNT tag, whose condition is FLAG.
        r.flag = rng() % 2;
        fieldPut(fFlag, Value(r.flag));
        // With only 60 codes many records share one. When the record that stands for a code in the
        // unique tag changes, the model expects the lowest-numbered remaining record with that
        // code in its place.
        const double code = static_cast<double>(rng() % 60);
        fieldPut(fCode, Value(code));
        r.code = std::to_string(code);
        dbCommit();
        checkAllTags("step " + std::to_string(step));
    }
    // The second check reads the tags from the reopened files, so it also covers what was written
    // to disk.
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, "FOXCDX", dir.file("cdxpeople.dbf"), "", false, false));
    checkAllTags("after reopening");
}

TEST_F(CdxOrderListTest, ANewStructuralBagSetsTheTablesFlag) {
    dbCloseArea();
    const std::string table = dir.file("fresh.dbf");
    dbCreate(table, dbetest::structure({dbetest::row("NAME", "C", 10)}), "FOXCDX");
    // Bit 0x01 of header byte 28 marks a table with a structural index; a table just created has
    // none.
    EXPECT_EQ(dbetest::readByteVector(table)[28] & 0x01, 0);
    ASSERT_TRUE(dbUseArea(true, "FOXCDX", table, "", false, false));
    EXPECT_EQ(ordCount(), 0);
    for (const char* n : {"b", "a", "c"}) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value(n));
    }
    dbCommit();
    // The bag's base name differs from the table's only in case and must still count as
    // structural.
    ordCreate(dir.file("FRESH.CDX"), "NAME", "NAME");
    // Records 1, 2 and 3 hold b, a and c, so key order is 2, 1, 3.
    EXPECT_EQ(walkTopDown(), (std::vector<std::uint32_t>{2, 1, 3}));
    dbCloseArea();
    EXPECT_EQ(dbetest::readByteVector(table)[28] & 0x01, 1);
    ASSERT_TRUE(dbUseArea(true, "FOXCDX", table, "", false, false));
    // The reopening names no bag, so the one tag found here was opened along with the table.
    ASSERT_EQ(ordCount(), 1);
    ordSetFocus(1);
    EXPECT_EQ(walkTopDown(), (std::vector<std::uint32_t>{2, 1, 3}));
}

}  // namespace
}  // namespace xpp
