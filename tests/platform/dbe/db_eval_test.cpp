/*
 * Tests which records dbEval visits, on which of them it runs the action, and where it leaves the
 * record pointer. A parameterised test takes its scope rules from a table of cases: it fills a
 * ten-record table, sets filter and start record, runs the scan with a block that notes each
 * record number, and compares three results. The tests after it cover blocks that select another
 * area, raise an error or close the table, and arguments of the wrong type. Expected values rest
 * on ID being equal to the record number.
 */
#include "platform/dbe/db_eval.h"

#include <gtest/gtest.h>

#include "platform/dbe/filter_functions.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

// Ten records, 3 and 9 marked deleted; the scan starts with the pointer on `start`.
struct EvalCase {
    const char* what;
    int start;
    // Goes into SET_DELETED; when true, records 3 and 9 are passed over.
    bool hideDeleted;
    const char* filter;  // "" : none
    const char* forText;
    const char* whileText;
    // As 0 stands for an omitted clause here and in record, a case cannot express a real NEXT 0.
    int next;    // 0: NIL
    int record;  // 0: NIL
    bool rest;
    std::vector<int> acted;  // records the action ran on, in order
    // Counts the records the scan reached within its scope, also those the FOR condition rejects.
    // Records hidden by the filter or as deleted do not count, nor does the one that fails WHILE.
    long visited;
    int endRecno;  // 11: end of file
};

// Empty text leaves the clause out altogether, which differs from a condition that is always true:
// a WHILE starts the scan at the current record instead of the top.
Value blockOrNil(const char* text) {
    return *text ? expr(text) : Value();
}
Value numberOrNil(int n) {
    return n ? Value(n) : Value();
}

class DbEvalScopes : public DbeTest, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(DbEvalScopes, VisitsTheRecordsOfTheScopeAndStopsWhereTheRulesSay) {
    const EvalCase& c = GetParam();
    numberedTable(dir.file("t.dbf"), "T", 10, {3, 9});
    set(SET_DELETED, Value(c.hideDeleted));
    if (*c.filter) dbSetFilter(expr(c.filter), c.filter);
    // Positioning comes after the filter is set, and may put the pointer on a record the filter
    // hides; the case with ID != 5 and start 5 relies on that.
    dbGoto(std::uint32_t(c.start));
    std::vector<int> acted;
    Value action = makeBlock([&](std::span<const Value>) {
        // Reads the pointer from inside the block, so the list also shows that the scan stands on
        // the record while the action runs.
        acted.push_back(int(recNo()));
        return Value();
    });
    // A false rest is passed as NIL, so these cases test an omitted REST and not an explicit .F.
    long visited = dbEval(action, blockOrNil(c.forText), blockOrNil(c.whileText), numberOrNil(c.next),
                          numberOrNil(c.record), c.rest ? Value(true) : Value());
    EXPECT_EQ(acted, c.acted) << c.what;
    EXPECT_EQ(visited, c.visited) << c.what;
    EXPECT_EQ(int(recNo()), c.endRecno) << c.what;
}

// Visited and acted differ as soon as FOR rejects something: NEXT 3 from record 4 with even IDs
// visits 4, 5 and 6, acts on 4 and 6, and ends on 7. WHILE ID < 7 also ends on 7, the record that
// failed, uncounted. With deleted records hidden, NEXT 3 from record 2 takes 2, 4 and 5 and ends
// on 6. RECORD does not skip afterwards, so the pointer stays on 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbEvalScopes,
    ::testing::Values(
        EvalCase{"no clause: from the top to the end",
                 4,
                 false,
                 "",
                 "",
                 "",
                 0,
                 0,
                 false,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                 10,
                 11},
        EvalCase{"FOR alone still starts at the top",
                 4,
                 false,
                 "",
                 "ID % 2 == 0",
                 "",
                 0,
                 0,
                 false,
                 {2, 4, 6, 8, 10},
                 10,
                 11},
        EvalCase{"WHILE starts at the current record, the failing one is not processed",
                 4,
                 false,
                 "",
                 "",
                 "ID < 7",
                 0,
                 0,
                 false,
                 {4, 5, 6},
                 3,
                 7},
        EvalCase{"NEXT counts visited records", 4, false, "", "", "", 3, 0, false, {4, 5, 6}, 3, 7},
        EvalCase{
            "NEXT counts records FOR rejects", 4, false, "", "ID % 2 == 0", "", 3, 0, false, {4, 6}, 3, 7},
        EvalCase{"RECORD visits that record only", 4, false, "", "", "", 0, 8, false, {8}, 1, 8},
        EvalCase{"RECORD with a FOR that rejects it", 4, false, "", "ID > 8", "", 0, 8, false, {}, 1, 8},
        EvalCase{
            "REST from the current record", 4, false, "", "", "", 0, 0, true, {4, 5, 6, 7, 8, 9, 10}, 7, 11},
        EvalCase{
            "WHILE and FOR together", 4, false, "", "ID % 2 == 0", "ID <= 8", 0, 0, true, {4, 6, 8}, 5, 9},
        EvalCase{"a filter hides records",
                 4,
                 false,
                 "ID != 5 .AND. ID != 6",
                 "",
                 "",
                 0,
                 0,
                 false,
                 {1, 2, 3, 4, 7, 8, 9, 10},
                 8,
                 11},
        EvalCase{"hidden deleted records are not visited",
                 4,
                 true,
                 "",
                 "",
                 "",
                 0,
                 0,
                 false,
                 {1, 2, 4, 5, 6, 7, 8, 10},
                 8,
                 11},
        EvalCase{
            "NEXT does not count hidden deleted records", 2, true, "", "", "", 3, 0, false, {2, 4, 5}, 3, 6},
        EvalCase{"shown deleted records are visited", 2, false, "", "", "", 3, 0, false, {2, 3, 4}, 3, 5},
        EvalCase{
            "RECORD of a filtered record visits nothing", 4, false, "ID != 8", "", "", 0, 8, false, {}, 0, 8},
        EvalCase{"a current record that the filter hides is passed over",
                 5,
                 false,
                 "ID != 5",
                 "",
                 "",
                 0,
                 0,
                 true,
                 {6, 7, 8, 9, 10},
                 5,
                 11},
        EvalCase{
            "starting at the end of file visits nothing", 11, false, "", "", "", 0, 0, true, {}, 0, 11}));

class DbEvalTest : public DbeTest {};

// The block leaves area B selected each time, yet the next call must read from A again: 1 + 2 + 3
// + 4 + 5 = 15. A has to be selected once more when the scan is over, too.
TEST_F(DbEvalTest, KeepsSkippingInItsAreaWhateverAreaTheBlocksSelect) {
    numberedTable(dir.file("a.dbf"), "A", 5);
    numberedTable(dir.file("b.dbf"), "B", 2);
    dbSelectArea("A");
    double sum = 0;
    long visited = dbEval(makeBlock([&](std::span<const Value>) {
        sum += fieldGet(1).num();  // read in the scanned area
        dbSelectArea("B");
        return Value();
    }));
    EXPECT_EQ(visited, 5);
    EXPECT_EQ(sum, 15);
    EXPECT_EQ(alias(), "A");
}

// The FOR condition fails on record 4 by adding a number and a string. It is evaluated before the
// action, so the action has run for records 1 to 3 only. Although the block had selected B, the
// error leaves A selected with its pointer on 4, and skipping goes on to 5.
TEST_F(DbEvalTest, AnErrorInABlockPropagatesAndLeavesTheAreaUsable) {
    numberedTable(dir.file("a.dbf"), "A", 6);
    numberedTable(dir.file("b.dbf"), "B", 1);
    dbSelectArea("A");
    int seen = 0;
    ErrorRef e = raisedError([&] {
        dbEval(makeBlock([&](std::span<const Value>) {
                   ++seen;
                   dbSelectArea("B");
                   return Value();
               }),
               expr("IIF(ID == 4, 1 + 'x', .T.)"));
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(alias(), "A");
    EXPECT_EQ(recNo(), 4u);
    dbSkip(1);
    EXPECT_EQ(fieldGet(1).num(), 5);
}

TEST_F(DbEvalTest, ConditionsThatGiveNoLogicalRaise) {
    numberedTable(dir.file("a.dbf"), "A", 3);
    // One number, one string and NIL: none of them is taken for true or false. The action is NIL,
    // so the error can come only from the condition.
    for (const char* text : {"ID", "NAME", "NIL"}) {
        ErrorRef forError = raisedError([&] { dbEval(Value(), expr(text)); });
        ASSERT_TRUE(forError) << text;
        EXPECT_EQ(forError->genCode, XPP_ERR_ARG_TYPE) << text;
        ErrorRef whileError = raisedError([&] { dbEval(Value(), Value(), expr(text)); });
        ASSERT_TRUE(whileError) << text;
    }
    ErrorRef badArgument = raisedError([&] { dbEval(Value("not a block")); });
    ASSERT_TRUE(badArgument);
    EXPECT_EQ(badArgument->genCode, XPP_ERR_ARG_TYPE);
}

// The record during which the area is closed still counts, hence 2. The scan then ends quietly,
// without an error and without skipping in an area that is gone.
TEST_F(DbEvalTest, ABlockThatClosesTheAreaEndsTheScan) {
    numberedTable(dir.file("a.dbf"), "A", 5);
    int seen = 0;
    long visited = dbEval(makeBlock([&](std::span<const Value>) {
        if (++seen == 2) dbCloseArea();
        return Value();
    }));
    EXPECT_EQ(visited, 2);
    EXPECT_FALSE(used());
}

// No area is open, and a NIL action does not excuse that: the missing table is reported even with
// nothing to run.
TEST_F(DbEvalTest, WithoutATableItRaises) {
    ErrorRef e = raisedError([] { dbEval(Value()); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->genCode, XPP_ERR_NOTABLE);
}

}  // namespace
