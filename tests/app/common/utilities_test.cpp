/*
 * Checks small value and text helpers by comparing each result with a fixed expected one. No case
 * needs a window, a file or a state left by another.
 */
#include "app/common/utilities.h"

#include <gtest/gtest.h>

#include "platform/value/convert.h"
#include "platform/value/date.h"

using namespace xpp;
using zy::CenterPos;
using zy::Default;
using zy::ListToArray;
using zy::Ntrim;
using zy::XtoC;

TEST(Default, FillsOnlyNil) {
    struct Case {
        Value x;
        Value expected;
    } cases[] = {
        {Value(), Value("dflt")}, {Value(false), Value(false)}, {Value(0), Value(0)}, {Value(""), Value("")}};
    for (auto& c : cases) {
        // Default writes into its argument, so it gets a copy and c.x still holds the input for
        // the failure message.
        Value x = c.x;
        Default(x, Value("dflt"));
        EXPECT_TRUE(x.identical(c.expected)) << var2char(c.x);
    }
}

TEST(Ntrim, WritesTheDefaultConversionWithoutLeadingBlanks) {
    EXPECT_EQ(Ntrim(Value(71)), "71");
    EXPECT_EQ(Ntrim(Value(-5)), "-5");
    EXPECT_EQ(Ntrim(Value(0)), "0");
    EXPECT_EQ(Ntrim(Value::number(1.5, 10, 2)), "1.50");
}

TEST(XtoC, ConvertsByTypeAndGivesNilForTheRest) {
    EXPECT_EQ(XtoC(Value(true)).str(), "Y");
    EXPECT_EQ(XtoC(Value(false)).str(), "N");
    EXPECT_EQ(XtoC(Value(makeDate(2024, 3, 5))).str(), "20240305");
    // An empty date gives eight blanks, the same width as the digits of a real one.
    EXPECT_EQ(XtoC(Value(Date{})).str(), "        ");
    EXPECT_EQ(XtoC(Value(" a b ")).str(), " a b ");
    // A memo loses its outer blanks, while the character value above keeps them.
    EXPECT_EQ(XtoC(Value::memo("  memo text  ")).str(), "memo text");
    EXPECT_EQ(XtoC(Value(71)).str(), "        71");  // leading blanks kept
    EXPECT_TRUE(XtoC(Value::array()).isNil());
    EXPECT_TRUE(XtoC(Value()).isNil());
    EXPECT_TRUE(XtoC(makeBlock([](std::span<const Value>) { return Value(); })).isNil());
}

TEST(ListToArray, SplitsAtCommasAndTrimsItems) {
    using V = std::vector<std::string>;
    // A blank item after the last comma is dropped, so "a,b," gives two items, but one at the
    // start or in the middle stays as an empty string. A list with no text at all still gives one
    // empty item.
    struct Case {
        const char* list;
        V items;
    } cases[] = {
        {"a , b ,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,  ,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {"a,b,   ", {"a", "b"}},
        {",a", {"", "a"}},
        {"", {""}},
        {"   ", {""}},
        {"  single  ", {"single"}},
        {"x,\t\r\n", {"x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ListToArray(c.list), c.items) << '"' << c.list << '"';
}

TEST(CenterPos, HalvesTheDifferenceTruncatingTowardZero) {
    EXPECT_EQ(CenterPos({200, 100}, {601, 400}), (std::array<long, 2>{200, 150}));
    EXPECT_EQ(CenterPos({500, 100}, {300, 100}), (std::array<long, 2>{-100, 0}));
    // (0 - 301) / 2 is -150.5 and gives -150, where rounding down would give -151; (3 - 0) / 2
    // gives 1.
    EXPECT_EQ(CenterPos({301, 0}, {0, 3}), (std::array<long, 2>{-150, 1}));
}
