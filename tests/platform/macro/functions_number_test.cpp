/*
 * Evaluates calls of the number, conversion and type functions and compares their results, then
 * checks the errors for wrong arguments and for results out of range.
 */
#include <gtest/gtest.h>

#include "macro_test_support.h"
#include "platform/sys/settings.h"

using namespace xpp;
using namespace xpp::testing;

// Halves round away from zero: ROUND(-2.5, 0) is -3, while INT cuts toward zero. MOD takes the
// sign of the divisor, so MOD(-1, 3) is 2, unlike the % operator. STR limits the decimals to what
// the width can hold: 99 decimals in width 5 leave 3, giving 1.000. SQRT of a negative number
// gives 0 without an error.
TEST(NumberFunctions, ValuesTable) {
    expectValues({
        {"STR(71)", "        71"},
        {"STR(-5)", "        -5"},
        {"STR(3.14159, 8, 3)", "   3.142"},
        {"STR(2.5, 3)", "  3"},
        {"STR(1, 5, 99)", "1.000"},
        {"STRZERO(5, 3)", "005"},
        {"STRZERO(-5, 4)", "-005"},
        {"STRZERO(42)", "0000000042"},
        {"VAL('  12.5xyz')", 12.5},
        {"VAL('-3')", -3},
        {"VAL('abc')", 0},
        {"STR(VAL('12.50'))", "12.50"},
        {"INT(-13.25)", -13},
        {"INT(7.9)", 7},
        {"ROUND(2.675, 2)", 2.68},
        {"ROUND(1234, -2)", 1200},
        {"ROUND(-2.5, 0)", -3},
        {"ABS(-4.5)", 4.5},
        {"MIN(3, 2)", 2},
        {"MAX(3, 2)", 3},
        {"MAX(STOD('20240101'), STOD('20231231')) == STOD('20240101')", true},
        {"MOD(7, 3)", 1},
        {"MOD(-1, 3)", 2},
        {"MOD(1, -3)", -2},
        {"SQRT(16)", 4},
        {"SQRT(-4)", 0},
        {"EXP(0)", 1},
        {"LOG(EXP(2))", 2},
        {"TRANSFORM(1234.5, '9,999.99')", "1,234.50"},
        {"TRANSFORM('abc', '@!')", "ABC"},
        {"VALTYPE(1)", "N"},
        {"VALTYPE('a')", "C"},
        {"VALTYPE(NIL)", "U"},
        {"VALTYPE({})", "A"},
        {"VALTYPE({|| 1})", "B"},
        {"VALTYPE(DATE())", "D"},
        {"VALTYPE(.T.)", "L"},
        {"EMPTY('  ')", true},
        {"EMPTY(' a')", false},
        {"EMPTY(0)", true},
        {"EMPTY(NIL)", true},
        {"EMPTY(.F.)", true},
        {"EMPTY(STOD(''))", true},
        {"EMPTY({})", true},
    });
}

TEST(NumberFunctions, DecimalsFollowTheSettingForDivisions) {
    // The setting is shared, so the old value is restored below. With 4 decimals 10 / 4 shows as
    // 2.5000, but a quotient without remainder such as 10 / 2 shows none.
    const Value old = set(SET_DECIMALS, 4);
    expectValues({{"STR(10 / 4)", "         2.5000"}, {"STR(10 / 2)", "         5"}});
    set(SET_DECIMALS, old);
}

TEST(NumberFunctions, WrongArgumentsRaise) {
    // A missing argument, as in ROUND(1) or MOD(1), gives the same code as one of the wrong type.
    for (const char* text : {"STR('1')", "STR(1, 'a')", "STRZERO(NIL)", "VAL(1)", "INT('1')", "ROUND(1)",
                             "ABS('a')", "MIN(1, 'a')", "MAX(STOD(''), 1)", "MOD(1)", "SQRT('4')", "EXP(NIL)",
                             "LOG('1')", "TRANSFORM({}, '9')", "TRANSFORM(1, 2)", "TYPE(1)"})
        expectError(text, XPP_ERR_ARG_TYPE);
    expectError("EXP(1000)", XPP_ERR_NUM_OVERFLOW);
    expectError("LOG(-1)", XPP_ERR_NUM_OVERFLOW);
}
