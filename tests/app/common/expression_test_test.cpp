#include "app/common/expression_test.h"

#include <gtest/gtest.h>

#include "platform/sys/error.h"
#include "platform/value/date.h"
#include "support/gui_driver.h"
#include "table_fixture.h"
#include "test_dirs.h"

using namespace xpp;
using namespace zy;
using xpp::test::GuiDriver;

namespace {

class ExpressionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GuiDriver::clearMessageBoxes();
        file = dir.file("PEOPLE.DBF");
        zytest::makeTable(
            file, {{"NAME", "C", 10, 0}, {"PRICE", "N", 10, 2}, {"BORN", "D", 8, 0}, {"PAID", "L", 1, 0}},
            {{Value("Ann"), Value(1.5), Value(makeDate(1990, 1, 2)), Value(true)}});
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "PEOPLE", true, false));
    }
    zytest::TempDir dir;
    zytest::AreasClosed closeAreas;
    std::string file;
};

std::vector<std::string> fieldItems(const Value& lNoConvert) {
    std::vector<std::string> items;
    AddFields([&](const std::string& item) { items.push_back(item); }, lNoConvert);
    return items;
}

}  // namespace

TEST_F(ExpressionTest, EvaluableExpressionsPassSilently) {
    const Value callerHandler = errorBlock();
    for (const char* text : {"NAME", "PRICE * 2 > 1", "UPPER(NAME) = 'A'", "1"})
        EXPECT_TRUE(TestCondition(text)) << text;
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    EXPECT_TRUE(errorBlock().identical(callerHandler));
}

TEST_F(ExpressionTest, ExpressionsThatFailSayCantEvaluate) {
    const Value callerHandler = errorBlock();
    for (const char* text : {"NAMEE", "UPPER(NAME", "NAME + 1", "NOSUCHFUNC(1)"}) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        EXPECT_FALSE(TestCondition(text)) << text;
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(boxes[0].text, "Can't evaluate expression");
        EXPECT_EQ(boxes[0].title, "Error!");
        EXPECT_TRUE(errorBlock().identical(callerHandler));
    }
}

TEST_F(ExpressionTest, AddFieldsListsNamesOrKeyExpressions) {
    EXPECT_EQ(fieldItems(Value(true)),
              (std::vector<std::string>{"NAME [C,10,0]", "PRICE [N,10,2]", "BORN [D,8,0]", "PAID [L,1,0]"}));
    const std::vector<std::string> keys = {"NAME [C,10,0]", "STR(PRICE,10,2) [N,10,2]", "DTOS(BORN) [D,8,0]",
                                           "IIF(PAID,'Y','N') [L,1,0]"};
    EXPECT_EQ(fieldItems(Value()), keys);
    EXPECT_EQ(fieldItems(Value(false)), keys);
}

TEST_F(ExpressionTest, KeyExpressionsEvaluateInTheTable) {
    for (const auto& item : fieldItems(Value())) {
        const std::string expression = item.substr(0, item.find(" ["));
        EXPECT_TRUE(TestCondition(expression)) << expression;
    }
}
