/*
 * Evaluates expressions that call the text functions and checks either the value or the error they
 * end with. The expressions go through expectValues, expectError or run, which compile a text and
 * evaluate it under a temporary error handler, so one row leaves no handler behind for the next.
 * The value table covers ordinary arguments along with out-of-range positions and lengths, which
 * give short or empty texts instead of errors. The remaining tests cover wrong argument types, the
 * contents of the error object and results too large to build.
 */
#include <gtest/gtest.h>

#include "macro_test_support.h"

using namespace xpp;
using namespace xpp::testing;

// Positions count from 1, and a negative start counts from the end, so SUBSTR('abcdef', -2) begins
// at "e". CHR wraps at 256: 321 - 256 = 65 gives "A". The value type is compared too, so a number
// never passes for its text.
TEST(TextFunctions, ValuesTable) {
    expectValues({
        {"UPPER('abc Xy1')", "ABC XY1"},
        {"LOWER('ABC xY1')", "abc xy1"},
        {"TRIM('  ab  ')", "  ab"},
        {"RTRIM('ab  ')", "ab"},
        {"LTRIM('  ab  ')", "ab  "},
        {"ALLTRIM('  ab  ')", "ab"},
        {"SUBSTR('abcdef', 2, 3)", "bcd"},
        {"SUBSTR('abcdef', 4)", "def"},
        {"SUBSTR('abcdef', -2)", "ef"},
        {"SUBSTR('abcdef', 2, -1)", ""},
        {"SUBSTR('abc', 10)", ""},
        {"LEFT('abcdef', 2)", "ab"},
        {"LEFT('ab', 5)", "ab"},
        {"LEFT('ab', -1)", ""},
        {"RIGHT('abcdef', 2)", "ef"},
        {"RIGHT('abcdef', 0)", ""},
        {"LEN('abc')", 3},
        {"LEN('')", 0},
        {"LEN({1, 2})", 2},
        {"AT('b', 'abcb')", 2},
        {"AT('x', 'abc')", 0},
        {"RAT('b', 'abcb')", 4},
        {"SPACE(3)", "   "},
        {"SPACE(-1)", ""},
        {"REPLICATE('ab', 3)", "ababab"},
        {"REPLICATE('ab', 0)", ""},
        {"PADL('7', 3, '0')", "007"},
        {"PADR('ab', 4)", "ab  "},
        {"PADR('abcdef', 3)", "abc"},
        {"PADC('ab', 6, '*')", "**ab**"},
        {"PADL(12, 4)", "  12"},
        {"PADL('x', 0)", ""},
        {"STRTRAN('a-b-c', '-', '+')", "a+b+c"},
        {"STRTRAN('a-b-c', '-')", "abc"},
        {"STRTRAN('a-b-c', '-', '+', 2)", "a-b+c"},
        {"STRTRAN('a-b-c', '-', '+', 1, 1)", "a+b-c"},
        {"STRTRAN('/DLL x', '/DLL', '/DLL:DYNAMIC')", "/DLL:DYNAMIC x"},
        {"STUFF('abcdef', 2, 3, 'XY')", "aXYef"},
        {"STUFF('abc', 2, 0, '-')", "a-bc"},
        {"CHR(65)", "A"},
        {"CHR(321)", "A"},
        {"ASC('A')", 65},
        {"ASC('')", 0},
        {"ASC(CHR(200))", 200},
        {"ISALPHA('a1')", true},
        {"ISALPHA('1a')", false},
        {"ISDIGIT('1a')", true},
        {"ISUPPER('Ab')", true},
        {"ISLOWER('Ab')", false},
        {"DESCEND(DESCEND('abc'))", "abc"},
        {"DESCEND('a') > DESCEND('b')", true},
        {"DESCEND(5)", -5},
        {"DESCEND(.T.)", false},
    });
}

// Some of these functions accept several types, and the rows mark where that ends: LEN takes an
// array but no number, PADL takes a number but no array, and DESCEND takes a logical but not NIL.
TEST(TextFunctions, WrongArgumentTypesRaiseArgumentErrors) {
    for (const char* text :
         {"UPPER(1)",        "LOWER(NIL)",           "TRIM(.T.)",        "SUBSTR('a')",    "SUBSTR(1, 1)",
          "LEFT('a', 'b')",  "RIGHT(1, 1)",          "LEN(1)",           "AT('a', 1)",     "RAT(1, 'a')",
          "SPACE('a')",      "REPLICATE('a')",       "PADL({}, 2)",      "PADR('a', 'b')", "PADC('a', 2, 3)",
          "STRTRAN(1, 'a')", "STRTRAN('a', 'b', 3)", "STUFF('a', 1, 1)", "CHR('a')",       "ASC(1)",
          "ISALPHA(1)",      "DESCEND(NIL)"})
        expectError(text, XPP_ERR_ARG_TYPE);
}

TEST(TextFunctions, ArgumentErrorNamesTheFunctionAndItsArguments) {
    // The second argument alone has the wrong type, yet the error carries the three of them in
    // call order, so the 'x' sits at index 1.
    Outcome o = run("SUBSTR(1, 'x', 3)");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->operation, "SUBSTR");
    ASSERT_TRUE(o.error->args.isArray());
    // Stops the test here on a wrong count, since the next line indexes the array.
    ASSERT_EQ(o.error->args.arr()->size(), 3u);
    EXPECT_EQ((*o.error->args.arr())[1].str(), "x");
}

// The size has to be worked out before the text is built. In the STRTRAN row the inputs are
// modest, but 1000 matches times 10^6 characters would give 10^9.
TEST(TextFunctions, ResultsBeyondTheTextLimitRaiseInsteadOfExhaustingMemory) {
    for (const char* text : {"SPACE(10 ** 10)", "REPLICATE('abc', 10 ** 9)", "PADR('a', 10 ** 10)",
                             "STR(1, 10 ** 10)", "STRTRAN(SPACE(1000), ' ', REPLICATE('x', 10 ** 6))"})
        expectError(text, XPP_ERR_MEMORY);
}
