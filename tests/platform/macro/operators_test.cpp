/*
 * Calls the operator functions directly with values instead of compiling an expression. Errors are
 * observed through caught, whose handler returns a substitute, so the operator finishes normally
 * and its result can be inspected. The tests cover the text length limit, the range of dates, the
 * use of the substitute as the result, and the width and decimals a result carries.
 */
#include "platform/macro/operators.h"

#include <gtest/gtest.h>

#include "macro_test_support.h"
#include "platform/value/date.h"

using namespace xpp;
using namespace xpp::macro;
using namespace xpp::testing;

namespace {

// Runs `f` under a handler that records the error and substitutes `answer`.
template <class F>
ErrorRef caught(F f, Value answer = Value(-1)) {
    // Declared before the handler scope because the handler writes to it by reference. It stays
    // null when no error is raised, which callers test for.
    ErrorRef seen;
    HandlerScope h(makeBlock([&](std::span<const Value> a) -> Value {
        seen = a[0].as<Error>();
        return answer;
    }));
    Value v = f();
    // Without an error f may return anything. With one, the handler's answer must come back
    // unchanged.
    if (seen) {
        EXPECT_TRUE(v.identical(answer));
    }
    return seen;
}

}  // namespace

// The limit itself still fits and one character more does not. On failure textFits puts the
// handler's answer into its last argument, which the lambda returns so that caught can compare it.
TEST(Operators, TextLimitIsCheckedBeforeATextIsBuilt) {
    Value sub;
    EXPECT_TRUE(textFits(kMaxTextLength, "+", sub));
    ErrorRef e = caught([&] {
        Value s;
        EXPECT_FALSE(textFits(kMaxTextLength + 1, "+", s));
        return s;
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->genCode, XPP_ERR_MEMORY);
    EXPECT_EQ(e->operation, "+");
}

TEST(Operators, DateArithmeticStaysWithinTheCalendar) {
    const Value first(Date{kFirstDay}), last(Date{kLastDay});
    EXPECT_EQ(dtos(opAdd(first, Value(0)).date()), "00010101");
    EXPECT_EQ(dtos(opSub(last, Value(0)).date()), "99991231");
    // The unary plus turns these lambdas into plain function pointers, which gives the list one
    // common element type.
    for (auto f : {+[] { return opAdd(Value(Date{kLastDay}), Value(1)); },
                   +[] { return opSub(Value(Date{kFirstDay}), Value(1)); },
                   +[] { return opAdd(Value(Date{kFirstDay}), Value(1e300)); }}) {
        // In the 1e300 case the amount is beyond any integer type, so the range has to be tested
        // before it is converted to a day count.
        ErrorRef e = caught(f);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, XPP_ERR_NUM_OVERFLOW);
    }
    // The fraction is cut off, not rounded: 1.9 adds one day.
    EXPECT_EQ(opAdd(Value(Date{2460000}), Value(1.9)).date().jd, 2460001);  // whole days
}

TEST(Operators, SubstituteOfTheHandlerBecomesTheResult) {
    for (auto f : {+[] { return opMul(Value("a"), Value(1)); }, +[] { return opDiv(Value(1), Value(0)); },
                   +[] { return opMod(Value(1), Value(0)); }, +[] { return opPow(Value(), Value(1)); },
                   +[] { return opNegate(Value(true)); }, +[] { return opNot(Value(1)); },
                   +[] { return opCompare(Cmp::Lt, Value(), Value()); },
                   +[] { return opContains(Value(1), Value("a")); }}) {
        // This sees just that an error was raised. The comparison with "sub" happens inside
        // caught.
        EXPECT_TRUE(caught(f, Value("sub")));
    }
}

// A sum takes the larger number of decimals, here 2 of 2 and 0, and has no fixed width, shown as
// -1. A product adds them: 2 + 2 = 4. Equality is exact, so 0.1 + 0.2 differs from 0.3.
TEST(Operators, NumbersKeepDecimalsByTheRuleOfTheOperation) {
    const Value a = Value::number(1.5, 10, 2);
    const Value b = Value::number(2, 5, 0);
    EXPECT_EQ(opAdd(a, b).numInfo().dec, 2);
    EXPECT_EQ(opAdd(a, b).numInfo().len, -1);
    EXPECT_EQ(opMul(a, a).numInfo().dec, 4);
    EXPECT_EQ(opNegate(a).numInfo().len, 10);  // a negated field keeps its width
    EXPECT_EQ(opDiv(Value(10), Value(2)).numInfo().dec, 0);
    EXPECT_EQ(opCompare(Cmp::Eq, Value(0.1 + 0.2), Value(0.3)).log(), false);
    EXPECT_EQ(opNegate(Value(0)).num(), 0);
}
