/*
 * Runs the date functions through the macro evaluator and compares results, then checks that
 * arguments of a wrong type raise an error. No areas are opened, because the texts use literals
 * and function calls alone.
 */
#include <gtest/gtest.h>

#include "macro_test_support.h"
#include "platform/sys/settings.h"
#include "platform/value/date.h"

using namespace xpp;
using namespace xpp::testing;

TEST(DateFunctions, ValuesTable) {
    // CTOD and DTOC follow these global settings, so they are fixed for the table and the old
    // values are put back after it.
    const Value oldFormat = set(SET_DATEFORMAT, "mm/dd/yyyy");
    const Value oldCentury = set(SET_CENTURY, true);
    // STOD needs eight digits: seven give an empty date, and characters after the eighth are
    // ignored. Days count from Sunday as 1. An empty date stays empty when days are added.
    expectValues({
        {"DTOS(STOD('20240229'))", "20240229"},
        {"DTOS(STOD(''))", "        "},
        {"DTOS(STOD('00050709'))", "00050709"},
        {"DTOS(STOD('99991231'))", "99991231"},
        {"DTOS(STOD('20240229 '))", "20240229"},
        {"DTOS(STOD('202402291'))", "20240229"},
        {"EMPTY(STOD('2024022'))", true},
        {"DTOS(CTOD('03/15/2024'))", "20240315"},
        {"DTOC(STOD('20240315'))", "03/15/2024"},
        {"EMPTY(CTOD('no date'))", true},
        {"EMPTY(CTOD('  /  /    '))", true},
        {"YEAR(STOD('20240315'))", 2024},
        {"MONTH(STOD('20240315'))", 3},
        {"DAY(STOD('20240315'))", 15},
        {"YEAR(STOD(''))", 0},
        {"DOW(STOD('20240317'))", 1},
        {"CDOW(STOD('20240318'))", "Monday"},
        {"CMONTH(STOD('20240318'))", "March"},
        {"DATE() == DATE()", true},
        {"DATE() > STOD('20200101')", true},
        {"LEN(TIME())", 8},
        {"SUBSTR(TIME(), 3, 1) + SUBSTR(TIME(), 6, 1)", "::"},
        {"SECONDS() >= 0 .AND. SECONDS() < 86400", true},
        {"STOD('20241231') - STOD('20240101')", 365},
        {"DTOS(STOD('20240101') - 1)", "20231231"},
        {"EMPTY(STOD('') + 5)", true},
    });
    set(SET_DATEFORMAT, oldFormat);
    set(SET_CENTURY, oldCentury);
}

// NIL counts as a wrong type as well, and a number such as 20240101 is not taken for a date text.
TEST(DateFunctions, WrongArgumentsRaise) {
    for (const char* text : {"DTOS('20240101')", "DTOC(1)", "CTOD(1)", "STOD(20240101)", "YEAR('x')",
                             "MONTH(1)", "DAY(NIL)", "DOW(.T.)", "CDOW(1)", "CMONTH('x')"})
        expectError(text, XPP_ERR_ARG_TYPE);
}
