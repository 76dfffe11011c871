// The order layer over the CDX component: the structural bag opens with the table, tags walk as the other
// runtime walks them, and a new tag joins the structural bag.
#include <gtest/gtest.h>

#include "platform/dbe/order_functions.h"
#include "support/area_walk.h"
#include "tests/platform/dbe/dbe_test_support.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

class OrderListCdxTest : public dbetest::DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        expected_ = ordertest::readExpected("cdxpeople.expected.txt");
        for (const char* f : {"cdxpeople.dbf", "cdxpeople.fpt", "cdxpeople.cdx"})
            dbetest::copyFixture(dir, f);
        dbeLoad("CDXDBE", true);
        dbeLoad("FOXDBE", true);
        dbeBuild("FOXCDX", "FOXDBE", "CDXDBE");
        ASSERT_TRUE(dbUseArea(true, "FOXCDX", dir.file("cdxpeople.dbf"), "", false, false));
    }
    ordertest::Expected expected_;
};

using zytest::walkTopDown;

TEST_F(OrderListCdxTest, TheStructuralBagOpensWithTheTableAndItsTagsWalkAsTheOtherRuntime) {
    ASSERT_EQ(ordCount(), int(expected_.orders.size()));
    EXPECT_EQ(ordNumber(), 0);
    EXPECT_EQ(ordBagExt(), ".CDX");
    for (const auto& [name, exp] : expected_.orders) {
        SCOPED_TRACE(name);
        ordSetFocus(name);
        EXPECT_EQ(ordName(), name);
        EXPECT_EQ(ordKey(), exp.key);
        EXPECT_EQ(ordFor(), exp.forText);
        EXPECT_EQ(walkTopDown(), exp.recnos);
    }
    ordSetFocus("NAME");
    std::string first = upperAscii(expected_.records[expected_.orders.at("NAME").recnos[0] - 1].name);
    EXPECT_TRUE(dbSeek(Value(first.substr(0, 4))));
    EXPECT_EQ(recNo(), expected_.orders.at("NAME").recnos[0]);

    // A new tag without a bag name joins the structural bag.
    ordCreate("", "BYCODE", "CODE");
    EXPECT_EQ(ordCount(), int(expected_.orders.size()) + 1);
    EXPECT_EQ(ordName(), "BYCODE");
    EXPECT_EQ(ordKeyCount(), 3000u);
    ordListClear();
    EXPECT_EQ(ordCount(), 0);
}

}  // namespace
}  // namespace xpp

namespace xpp {
namespace {

class CdxRecordPastTheEnd : public dbetest::DbeTest {};

TEST_F(CdxRecordPastTheEnd, AnEntryNamingARecordPastTheEndRaisesTheCorruptionError) {
    // A tag over 301 records, then the table cut back to 60: entries 61..301 name records that do not exist.
    dbeLoad("CDXDBE", true);
    dbeLoad("FOXDBE", true);
    dbeBuild("FOXCDX", "FOXDBE", "CDXDBE");
    const std::string table = dir.file("t.dbf");
    dbCreate(table, dbetest::structure({dbetest::row("ID", "N", 5)}), "FOXCDX");
    ASSERT_TRUE(dbUseArea(true, "FOXCDX", table, "T", false));
    for (int i = 1; i <= 301; ++i) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value(double(302 - i)));
    }
    ordCreate("", "BYID", "ID");
    dbCloseArea();
    auto bytes = dbetest::readByteVector(table);
    const std::uint32_t hlen = bytes[8] | bytes[9] << 8, rlen = bytes[10] | bytes[11] << 8;
    bytes[4] = 60;
    bytes[5] = bytes[6] = bytes[7] = 0;
    bytes.resize(hlen + 60 * rlen);
    bytes.push_back(0x1A);
    dbetest::writeBytes(table, bytes);

    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        ASSERT_TRUE(dbUseArea(true, "FOXCDX", table, "T", shared));
        ASSERT_EQ(lastRec(), 60u);
        ordSetFocus("BYID");
        // Record 301 holds the lowest key: the first step of a walk meets it.
        auto err = dbetest::raisedError([] { dbGoTop(); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, XPP_ERR_CORRUPT);
        EXPECT_NE(err->description.find("301"), std::string::npos) << err->description;
        err = dbetest::raisedError([] { dbSeek(Value(200.0)); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, XPP_ERR_CORRUPT);
        // From the bottom, records 1..60 hold the highest keys: the 60th step back meets record 61.
        dbGoBottom();
        EXPECT_EQ(recNo(), 1u);
        for (int i = 1; i < 60; ++i) dbSkip(-1);
        EXPECT_EQ(recNo(), 60u);
        err = dbetest::raisedError([] { dbSkip(-1); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, XPP_ERR_CORRUPT);
        dbCloseArea();
    }
}

}  // namespace
}  // namespace xpp

namespace xpp {
namespace {

class CdxCloseArea : public dbetest::DbeTest {};

TEST_F(CdxCloseArea, ClosingAfterAnAppendPutsItsKeysIntoEveryOrder) {
    // The appended record is written by the close itself, while its keys are evaluated.
    dbeLoad("CDXDBE", true);
    dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
    const std::string table = dir.file("t.dbf");
    dbCreate(table, dbetest::structure({dbetest::row("NAME", "C", 6), dbetest::row("NUM", "N", 4)}),
             "DBFCDX");
    ASSERT_TRUE(dbUseArea(true, "DBFCDX", table, "T", false));
    ordCreate("", "BYNAME", "NAME");
    ordCreate("", "BYNUM", "NUM");
    ordListRebuild();
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value("R" + std::to_string(i)));
        fieldPut(2, Value(double(i)));
    }
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, "DBFCDX", table, "T", false));
    for (const char* tag : {"BYNAME", "BYNUM"}) {
        ordSetFocus(tag);
        EXPECT_EQ(ordKeyCount(), 2u) << tag;
        EXPECT_EQ(zytest::walkTopDown(), (std::vector<std::uint32_t>{1, 2})) << tag;
    }
}

}  // namespace
}  // namespace xpp
