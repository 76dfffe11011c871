/*
 * Reads area state through the table functions in three situations: an open area, a selected
 * number with no area, and no DataAccess installed at all. The last two must give neutral answers
 * from the functions, whereas a field or alias reference raises an error.
 */
#include <gtest/gtest.h>

#include "fake_data_access.h"
#include "macro_test_support.h"

using namespace xpp;
using namespace xpp::testing;

namespace {

struct Tables : FakeDataScope {
    Tables() {
        // The reference returned by open is used to set state that open leaves at its defaults.
        FakeArea& p =
            data.open(1, "PEOPLE", {"NAME", "AGE"},
                      {{Value("Ann"), Value::number(30, 3, 0)}, {Value("Bob"), Value::number(40, 3, 0)}});
        // Record 2, Bob, becomes current; its deleted flag is at index 1, as the vector counts
        // from 0.
        p.recno = 2;
        p.deletedFlags[1] = true;
        p.filter = "AGE > 18";
        p.orderKeys = {"UPPER(NAME)", "STR(AGE,3)"};
        // Order 2 controls, so ORDKEY() and INDEXKEY(0) give STR(AGE,3) while ORDKEY(1) still
        // gives the first key.
        p.controlling = 2;
        // Number 2 is left free for the rows and the test that need an unused area.
        data.open(3, "ORDERS", {"CODE"}, {{Value("A1")}});
        data.select(1);
    }
};

}  // namespace

TEST(TableFunctions, ReadTheCurrentArea) {
    Tables t;
    // FIELDGET outside the fields gives NIL and FIELDNAME an empty text, neither an error. ORDERS
    // keeps its own position, so RECNO() is 1 there and 2 in PEOPLE.
    expectValues({
        {"RECNO()", 2},
        {"RECCOUNT()", 2},
        {"LASTREC()", 2},
        {"DELETED()", true},
        {"EOF()", false},
        {"BOF()", false},
        {"FOUND()", false},
        {"FCOUNT()", 2},
        {"FIELDGET(1)", "Bob"},
        {"FIELDGET(2) + 1", 41},
        {"FIELDGET(3)", Value()},
        {"FIELDGET(0)", Value()},
        {"FIELDNAME(2)", "AGE"},
        {"FIELDNAME(9)", ""},
        {"ALIAS()", "PEOPLE"},
        {"ALIAS(3)", "ORDERS"},
        {"ALIAS(2)", ""},
        {"SELECT()", 1},
        {"SELECT('orders')", 3},
        {"SELECT('NONE')", 0},
        {"USED()", true},
        {"DBFILTER()", "AGE > 18"},
        {"ORDKEY()", "STR(AGE,3)"},
        {"ORDKEY(1)", "UPPER(NAME)"},
        {"INDEXKEY(0)", "STR(AGE,3)"},
        {"ORDKEY(7)", ""},
        {"ORDERS->(RECNO())", 1},
        {"ORDERS->(ALIAS())", "ORDERS"},
        {"ORDERS->(DELETED())", false},
    });
}

TEST(TableFunctions, AnUnusedAreaGivesTheEmptyAnswers) {
    Tables t;
    t.data.select(2);
    // EOF and BOF are both true without an area, and SELECT() still reports the selected number,
    // 2.
    expectValues({
        {"RECNO()", 0},
        {"LASTREC()", 0},
        {"DELETED()", false},
        {"EOF()", true},
        {"BOF()", true},
        {"FOUND()", false},
        {"FCOUNT()", 0},
        {"FIELDGET(1)", Value()},
        {"FIELDNAME(1)", ""},
        {"ALIAS()", ""},
        {"SELECT()", 2},
        {"USED()", false},
        {"DBFILTER()", ""},
        {"ORDKEY()", ""},
    });
    expectError("NAME", XPP_ERR_NOFIELD);
}

TEST(TableFunctions, WrongArgumentsRaise) {
    Tables t;
    // SELECT takes an alias text and ALIAS an area number, so each is refused when given the
    // other's kind.
    for (const char* text : {"FIELDGET('a')", "FIELDNAME(NIL)", "ALIAS('x')", "SELECT(1)", "ORDKEY('x')"})
        expectError(text, XPP_ERR_ARG_TYPE);
}

TEST(TableFunctions, WithoutTableEnginesNothingIsInUse) {
    DataAccess* old = dataAccess();
    // A null pointer stands for a program without table engines, so the evaluator has to check for
    // it before asking for an area.
    setDataAccess(nullptr);
    expectValues({{"RECNO()", 0}, {"USED()", false}, {"ALIAS()", ""}, {"SELECT('X')", 0}, {"EOF()", true}});
    expectError("NAME", XPP_ERR_NOFIELD);
    expectError("X->NAME", XPP_ERR_NOALIAS);
    expectError("X->(RECNO())", XPP_ERR_NOALIAS);
    setDataAccess(old);
}
