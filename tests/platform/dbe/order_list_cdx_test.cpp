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
