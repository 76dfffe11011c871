/*
 * Checks the texts for error codes, which come out as the number, a comma and the text, or as the
 * number alone where a code has no text. The function takes either a value or a whole error
 * object, and the second form also looks at the system code. The tests go from single codes and
 * gaps to a count over the whole table.
 */
#include "app/common/error_text.h"

#include <gtest/gtest.h>

#include "platform/sys/error.h"
#include "support/counted_breaks.h"

using namespace xpp;
using zy::ErrorText;

TEST(ErrorText, KnownCodesGiveCodeAndText) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "0, No error"},
        {11, "11, Division by zero"},
        {64, "64, Invalid length of index key (the NTXDBE supports max 256 characters)"},
        {71, "71, File cannot be opened"},
        {145, "145, DLL must be compiled with /dll:dynamic"},
        {339, "339, Handle is invalid or not in the correct state (locked/unlocked)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorText(Value(c.code)), c.text);
}

TEST(ErrorText, CodesOutsideTheTableGiveTheNumberAlone) {
    for (int code : {5, 13, 81, 340, -3, 1000}) EXPECT_EQ(ErrorText(Value(code)), std::to_string(code));
}

TEST(ErrorText, TableHoldsEightySixCodesInTheirRanges) {
    // Every code of the documented ranges has a text; the gaps have none.
    const std::pair<int, int> ranges[] = {{0, 4},     {10, 12},   {15, 16},   {20, 37},
                                          {40, 43},   {50, 80},   {90, 90},   {100, 105},
                                          {130, 130}, {133, 134}, {140, 145}, {333, 339}};
    int withText = 0;
    // The walk starts one below the lowest range and ends well past 339, so both ends are also
    // checked from outside. The sizes of the ranges, 5 + 3 + 2 + 18 + 4 + 31 + 1 + 6 + 1 + 2 + 6 +
    // 7, add up to the 86 expected below.
    for (int code = -1; code <= 400; ++code) {
        bool inRange = false;
        for (auto [lo, hi] : ranges) inRange = inRange || (code >= lo && code <= hi);
        const std::string text = ErrorText(Value(code));
        const bool hasText = text.find(", ") != std::string::npos;
        EXPECT_EQ(hasText, inRange) << code;
        withText += hasText;
    }
    EXPECT_EQ(withText, 86);
}

TEST(ErrorText, ValueThatIsNoNumberGivesEmptyTextWhenTheHandlerBreaks) {
    zytest::CountedBreaks handler;
    // Digits in a text are not converted to a number: the call raises one error, and after the
    // break the result is empty.
    EXPECT_EQ(ErrorText(Value("71")), "");
    EXPECT_EQ(handler.errors, 1);
}

// Code 41 carries its remark in brackets only with a system code other than 0. Code 71 has no such
// remark, so system code 2 changes nothing, and 81 lies in a gap.
TEST(ErrorText, OfAnErrorClaimsAnOsErrorOnlyWhenItCarriesAnOsCode) {
    struct Case {
        int genCode, osCode;
        std::string text;
    } cases[] = {
        {41, 0, "41, Internal data structures corrupted"},
        {41, 5, "41, Internal data structures corrupted (an unexpected OS error occured)"},
        {71, 0, "71, File cannot be opened"},
        {71, 2, "71, File cannot be opened"},
        {81, 0, "81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.genCode * 1000 + c.osCode);
        auto e = makeError(c.genCode, 0, "description", "op");
        e->osCode = c.osCode;
        EXPECT_EQ(ErrorText(*e), c.text);
    }
}
