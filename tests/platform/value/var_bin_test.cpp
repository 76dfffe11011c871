#include "platform/value/var_bin.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/value/convert.h"
#include "platform/value/date.h"

using namespace xpp;

namespace {

// Equal content: same type, same text bytes, number with width and decimals, dates, and arrays item by item.
::testing::AssertionResult sameValue(const Value& a, const Value& b) {
    if (a.type() != b.type() && !(a.isString() && b.isString()))
        return ::testing::AssertionFailure() << "types " << a.valtype() << " and " << b.valtype();
    if (a.isString() && a.str() != b.str()) return ::testing::AssertionFailure() << "texts differ";
    if (a.isNumber()) {
        const Number &x = a.numInfo(), &y = b.numInfo();
        if (x.v != y.v || x.len != y.len || x.dec != y.dec)
            return ::testing::AssertionFailure() << "numbers differ";
    }
    if (a.isDate() && a.date() != b.date()) return ::testing::AssertionFailure() << "dates differ";
    if (a.isDateTime() && a.dateTime() != b.dateTime())
        return ::testing::AssertionFailure() << "times differ";
    if (a.isLogical() && a.log() != b.log()) return ::testing::AssertionFailure() << "logicals differ";
    if (a.isArray()) {
        if (a.arr()->size() != b.arr()->size()) return ::testing::AssertionFailure() << "lengths differ";
        for (std::size_t i = 0; i < a.arr()->size(); ++i) {
            auto r = sameValue((*a.arr())[i], (*b.arr())[i]);
            if (!r) return r << " at item " << i + 1;
        }
    }
    return ::testing::AssertionSuccess();
}

Value roundTrip(const Value& v) {
    auto bytes = var2Bin(v);
    EXPECT_TRUE(bytes.has_value());
    return bytes ? bin2Var(*bytes) : Value();
}

Value nested(int levels) {
    Value v = Value::array({Value("leaf")});
    for (int i = 1; i < levels; ++i) v = Value::array({v});
    return v;
}

const std::string kWithNul("a\0b\0", 4);

}  // namespace

TEST(Var2Bin, EveryKindOfValueComesBackEqual) {
    const Value cases[] = {
        Value(),
        Value(""),
        Value(kWithNul),
        Value(std::string("\xFF\x01\r\n", 4)),
        Value::number(12.5, 8, 2),
        Value(-3),
        Value::number(0.1 * 3, -1, 18),
        Value(makeDate(2024, 2, 29)),
        Value(Date{}),
        Value(DateTime{makeDate(1999, 12, 31).jd, 86'399'999}),
        Value(true),
        Value(false),
        Value::array(),
        Value::array({Value("prg1.prg"), Value(kWithNul), Value(), Value::array({Value(5), Value::array()})}),
    };
    for (const Value& v : cases) {
        SCOPED_TRACE(var2char(v));
        EXPECT_TRUE(sameValue(roundTrip(v), v));
    }
    // A memo keeps its bytes and reads back as a text.
    Value memo = roundTrip(Value::memo(kWithNul));
    EXPECT_EQ(memo.valtype(), 'C');
    EXPECT_EQ(memo.str(), kWithNul);
}

TEST(Var2Bin, NumbersKeepWidthAndDecimals) {
    Value n = roundTrip(Value::number(7, 10, 0));
    EXPECT_EQ(str(n), "         7");
    EXPECT_EQ(str(roundTrip(Value::number(1.5, 6, 2))), "  1.50");
}

TEST(Var2Bin, RefusesWhatCannotBeKept) {
    auto holder = Value::array({Value(1)});
    holder.arr()->push_back(holder);  // an array holding itself
    const Value refused[] = {
        makeBlock([](std::span<const Value>) { return Value(); }, "{||NIL}"),
        Value::array({Value("x"), makeBlock([](std::span<const Value>) { return Value(); })}),
        holder,
        nested(kVar2BinMaxDepth + 1),
    };
    for (const Value& v : refused) EXPECT_FALSE(var2Bin(v).has_value());
    holder.arr()->clear();  // break the cycle for the test's own cleanup

    // One array shared twice (no cycle) is kept twice; the deepest nesting allowed is kept.
    Value shared = Value::array({Value("s")});
    EXPECT_TRUE(sameValue(roundTrip(Value::array({shared, shared})), Value::array({shared, shared})));
    EXPECT_TRUE(sameValue(roundTrip(nested(kVar2BinMaxDepth)), nested(kVar2BinMaxDepth)));
}

TEST(Bin2Var, AnswersNilForBytesItDidNotWrite) {
    const std::string good = *var2Bin(Value::array(
        {Value(kWithNul), Value(42), Value(makeDate(2020, 1, 2)), Value(true), Value::array({Value()})}));
    // Every shortened form, and the form with a byte more.
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(bin2Var(good.substr(0, n)).isNil());
    }
    EXPECT_TRUE(bin2Var(good + "U").isNil());

    const std::string header = var2Bin(Value())->substr(0, 4);
    const std::string bad[] = {
        "",
        "plain text",
        std::string("ZYV\x02U", 5),                                    // another version
        header + "X",                                                  // unknown tag
        header + std::string("L\x02", 2),                              // a logical that is neither
        header + std::string("D\x01\x00\x00\x00", 5),                  // a day before year 1
        header + std::string("T\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 9),  // a negative time of day
        header + std::string("C\xFF\xFF\xFF\xFF"
                             "abc",
                             8),                       // a text longer than the bytes
        header + std::string("A\xFF\xFF\xFF\x7F", 5),  // a count beyond the bytes
    };
    for (const std::string& b : bad) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(bin2Var(b).isNil());
    }

    // Nesting deeper than the writer allows, written by hand: refused without running out of stack.
    std::string deep = header;
    for (int i = 0; i < 100'000; ++i) deep += std::string("A\x01\x00\x00\x00", 5);
    deep += "U";
    EXPECT_TRUE(bin2Var(deep).isNil());
}
