/*
 * Builds NTX orders from key expressions and checks them against recorded walks and ready-made
 * index files, then covers failed builds, overwritten bags, rebuild, pack, zap and empty tables.
 * The fixture opens its copy of the table with no index, so each order in a test is one the test
 * made. ordCondSet stores a condition that the next ordCreate uses up, so the two calls belong
 * together. A successful creation also gives the new order the focus, which is why walkTopDown can
 * follow it directly.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dbe/ntx_file.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/order_list.h"
#include "platform/macro/compile.h"
#include "support/area_walk.h"
#include "tests/platform/dbe/dbe_test_support.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

using dbetest::raisedError;

using zytest::walkTopDown;

class OrderCreateFixtureTest : public dbetest::DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        expected_ = ordertest::readExpected("ntxpeople.expected.txt");
        dbetest::copyFixture(dir, "ntxpeople.dbf");
        dbetest::copyFixture(dir, "ntxpeople.dbt");
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("ntxpeople.dbf"), "", false, false));
    }
    ordertest::Expected expected_;
};

TEST_F(OrderCreateFixtureTest, BuildsTheFixtureOrdersAnewAsTheOtherRuntimeSortsThem) {
    struct Case {
        const char* fixtureOrder;
        const char* file;
        const char* key;
        const char* forText;
        bool descending, unique;
    };
    const Case cases[] = {
        {"NTXNAME", "byname.ntx", "Upper( NAME )", "", false, false},
        {"NTXAMT", "byamt.ntx", "AMOUNT", "", true, false},
        {"NTXDAT", "bydat.ntx", "DToS( DAT ) + NAME", "FLAG", false, false},
        {"NTXCODE", "bycode.ntx", "CODE", "", false, true},
    };
    // The orders of earlier rounds stay open, so each round expects its own order one place after
    // them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixtureOrder);
        const auto& exp = expected_.orders.at(c.fixtureOrder);
        int before = ordCount();
        int calls = 0;
        // The key is compiled apart from the creation and wrapped in a counting block; ordCreate
        // takes its values from the block, while the text in c.key is what ordKey reports
        // afterwards.
        BlockRef compiled = compile(c.key);
        Value counting = makeBlock([&](std::span<const Value>) {
            ++calls;
            return compiled->eval({});
        });
        ordCondSet(c.forText, c.descending);
        ordCreate(dir.file(c.file), "", c.key, counting, c.unique);
        EXPECT_EQ(calls, 3000);  // once per record, FOR or not
        EXPECT_EQ(ordCount(), before + 1);
        EXPECT_EQ(ordNumber(), before + 1);
        EXPECT_EQ(ordKey(), c.key);
        EXPECT_EQ(ordFor(), c.forText);
        EXPECT_EQ(ordIsDescend(), c.descending);
        EXPECT_EQ(ordIsUnique(), c.unique);
        EXPECT_EQ(recNo(), exp.recnos.front());  // the area went top
        EXPECT_EQ(walkTopDown(), exp.recnos);
        // The file holds what the fixture's file holds, header values included.
        auto made = NtxFile::open(dir.file(c.file), {true, true});
        // Skipping two characters drops the "by" of the made file's name: "byname.ntx" becomes
        // "name.ntx" and, with "ntx" in front, names the fixture "ntxname.ntx".
        auto theirs = NtxFile::open(ordertest::fixturePath(std::string("ntx") + (c.file + 2)), {true, true});
        EXPECT_EQ(made->header().keySize, theirs->header().keySize);
        EXPECT_EQ(made->header().keyDecimals, theirs->header().keyDecimals);
        EXPECT_EQ(made->header().maxItems, theirs->header().maxItems);
        EXPECT_EQ(made->header().signature, theirs->header().signature);
        EXPECT_EQ(made->header().unique, theirs->header().unique);
        EXPECT_EQ(made->header().descending, theirs->header().descending);
    }
    // The condition applied to one creation only.
    ordCreate(dir.file("plain.ntx"), "", "CODE");
    // The last round had no FOR text and was not descending, but earlier rounds set both; neither
    // may linger here.
    EXPECT_EQ(ordFor(), "");
    EXPECT_FALSE(ordIsDescend());
    EXPECT_EQ(ordKeyCount(), 3000u);
    // Reopened from disk, the created orders walk the same.
    ordListClear();
    ordListAdd(dir.file("bydat.ntx"));
    ordSetFocus(1);
    EXPECT_EQ(walkTopDown(), expected_.orders.at("NTXDAT").recnos);
    // No order name was given at creation or here, so the order goes by its file name in upper
    // case, without the extension.
    EXPECT_EQ(ordName(1), "BYDAT");
}

TEST_F(OrderCreateFixtureTest, AFailedBuildRegistersNothingAndLeavesNoFile) {
    ordCreate(dir.file("first.ntx"), "", "CODE");
    ASSERT_EQ(ordCount(), 1);
    int calls = 0;
    Value failing = makeBlock([&](std::span<const Value>) -> Value {
        // The break comes at the 1200th of 3000 records, when the build is well under way and
        // there is partial work to throw away.
        if (++calls == 1200) breakWith(Value("key failed"));
        return Value("X");
    });
    EXPECT_THROW(ordCreate(dir.file("broken.ntx"), "", "NAME", failing), BreakException);
    EXPECT_EQ(ordCount(), 1);
    // The earlier order keeps the focus as well as its place in the list.
    EXPECT_EQ(ordNumber(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("broken.ntx")));

    struct Bad {
        const char* key;
        int genCode;
    };
    // NAME is 20 wide, so the first key would be 20 + 250 = 270 long. The second gives text for
    // records 1 to 9 and a number from record 10 on, so it fails only after the build has taken
    // some keys.
    const Bad bad[] = {
        {"NAME + SPACE(250)", 64},               // longer than 256
        {"IIF(RECNO() < 10, NAME, AMOUNT)", 2},  // type changes between records
        {"NOSUCHFIELD", 65},
        {"UPPER(", 20},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.key);
        auto err = raisedError([&] { ordCreate(dir.file("bad.ntx"), "", b.key); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, b.genCode);
        EXPECT_EQ(ordCount(), 1);
        EXPECT_FALSE(std::filesystem::exists(dir.file("bad.ntx")));
    }
}

// The old order of x.ntx leaves the list and the new one joins at the end, so y.ntx moves from
// place 2 to place 1.
TEST_F(OrderCreateFixtureTest, OverwritingAnOpenBagReplacesItsOrderInTheList) {
    ordCreate(dir.file("x.ntx"), "", "CODE");
    ordCreate(dir.file("y.ntx"), "", "AMOUNT");
    ordCreate(dir.file("x.ntx"), "", "Upper( NAME )");
    ASSERT_EQ(ordCount(), 2);
    EXPECT_EQ(ordKey(1), "AMOUNT");
    EXPECT_EQ(ordKey(2), "Upper( NAME )");
    EXPECT_EQ(ordNumber(), 2);
    EXPECT_EQ(walkTopDown(), expected_.orders.at("NTXNAME").recnos);
    EXPECT_TRUE(ordDestroy("X"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.ntx")));
    EXPECT_EQ(ordCount(), 1);
    // The destroyed order had the focus; it does not pass to the order that remains, and the area
    // is back in natural order.
    EXPECT_EQ(ordNumber(), 0);
    EXPECT_FALSE(ordDestroy("X"));
}

// ordListRebuild and dbPack must both keep each order's own key and FOR condition, since nothing
// sets them again in between.
TEST_F(OrderCreateFixtureTest, RebuildAndPackKeepOrdersEqualToAFreshBuild) {
    ordCreate(dir.file("name.ntx"), "", "Upper( NAME )");
    ordCondSet("FLAG");
    ordCreate(dir.file("dat.ntx"), "", "DToS( DAT ) + NAME");
    ordListRebuild();
    ordSetFocus(1);
    EXPECT_EQ(walkTopDown(), expected_.orders.at("NTXNAME").recnos);
    dbPack();
    // 415 of the 3000 records are marked deleted, which leaves 2585.
    EXPECT_EQ(lastRec(), 3000u - 415u);
    // Pack renumbered the records: compare with orders built after the pack.
    std::vector<std::vector<std::uint32_t>> packed;
    for (int n = 1; n <= 2; ++n) {
        ordSetFocus(n);
        packed.push_back(walkTopDown());
    }
    // The packed orders are closed first, so the comparison is with new files built from the
    // packed table alone.
    ordListClear();
    ordCreate(dir.file("name2.ntx"), "", "Upper( NAME )");
    EXPECT_EQ(walkTopDown(), packed[0]);
    ordCondSet("FLAG");
    ordCreate(dir.file("dat2.ntx"), "", "DToS( DAT ) + NAME");
    EXPECT_EQ(walkTopDown(), packed[1]);
    dbZap();
    EXPECT_EQ(ordKeyCount(), 0u);
    dbGoTop();
    EXPECT_TRUE(eof());
}

class OrderCreateEmptyTest : public dbetest::DbeTest {};

TEST_F(OrderCreateEmptyTest, AnEmptyTableTakesTheKeyLengthFromThePhantomRecord) {
    dbCreate(dir.file("t.dbf"),
             dbetest::structure({dbetest::row("NAME", "C", 12), dbetest::row("N", "N", 6, 2),
                                 dbetest::row("D", "D", 8), dbetest::row("L", "L", 1)}),
             "DBFNTX");
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("t.dbf"), "", false, false));
    struct Case {
        const char* key;
        int length, decimals;
    };
    // Widths come from the blank record: 12 for NAME, and 12 + 2 = 14 with the two letters added.
    // Only the numeric field brings decimals along.
    const Case cases[] = {{"NAME", 12, 0}, {"N", 6, 2}, {"D", 8, 0}, {"L", 1, 0}, {"NAME + 'ab'", 14, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The five lengths all differ, so each case gets a file of its own.
        std::string file = dir.file(std::string("k") + std::to_string(c.length) + ".ntx");
        ordCreate(file, "", c.key);
        EXPECT_EQ(ordKeyCount(), 0u);
        auto f = NtxFile::open(file, {true, true});
        EXPECT_EQ(f->info().keyLength, c.length);
        EXPECT_EQ(f->info().keyDecimals, c.decimals);
    }
    // The orders take records from then on.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(dbAppend());
        // Names run backwards, from n29 in record 1 to n0 in record 30, so key order cannot be
        // mistaken for record order.
        fieldPut(1, Value("n" + std::to_string(29 - i)));
    }
    dbCommit();
    ordSetFocus(1);
    EXPECT_EQ(ordKeyCount(), 30u);
    dbGoTop();
    // The blank after "n0" comes from the field's padding to 12 characters.
    EXPECT_EQ(fieldGet(1).str().substr(0, 3), "n0 ");
}

}  // namespace
}  // namespace xpp
