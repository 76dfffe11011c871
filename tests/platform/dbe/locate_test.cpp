/*
 * Checks dbLocate and dbContinue on small numbered tables: which record a search stops on, what
 * found() reports and where the pointer rests when nothing matches. A parameterised test runs the
 * scope combinations one by one; the tests after it cover what dbContinue takes over from the last
 * dbLocate in the selected area. Order of calls matters there, because a continued search goes on
 * from the record the pointer stands on and its condition ends with the area.
 */
#include "platform/dbe/locate.h"

#include <gtest/gtest.h>

#include "platform/dbe/filter_functions.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

// Ten records, 3 and 9 marked deleted; the locate starts with the pointer on `start`.
struct LocateCase {
    // Names the case in a failure message. In the fields below an empty string or a 0 leaves the
    // argument out, so a row cannot ask for NEXT 0 or RECORD 0.
    const char* what;
    int start;
    bool hideDeleted;
    const char* filter;
    const char* forText;
    const char* whileText;
    int next;
    int record;
    bool rest;
    bool found;
    int endRecno;  // 11: end of file
};

Value blockOrNil(const char* text) {
    return *text ? expr(text) : Value();
}
Value numberOrNil(int n) {
    return n ? Value(n) : Value();
}

class LocateScopes : public DbeTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateScopes, StopsOnTheFirstMatchInTheScope) {
    const LocateCase& c = GetParam();
    numberedTable(dir.file("t.dbf"), "T", 10, {3, 9});
    set(SET_DELETED, Value(c.hideDeleted));
    if (*c.filter) dbSetFilter(expr(c.filter), c.filter);
    // The pointer is placed after the filter is set, so that the search begins on c.start.
    dbGoto(std::uint32_t(c.start));
    bool result = dbLocate(blockOrNil(c.forText), blockOrNil(c.whileText), numberOrNil(c.next),
                           numberOrNil(c.record), c.rest ? Value(true) : Value());
    EXPECT_EQ(result, c.found) << c.what;
    EXPECT_EQ(found(), c.found) << c.what;
    EXPECT_EQ(int(recNo()), c.endRecno) << c.what;
}

// NEXT counts the current record, and a search that runs out rests one past the last record it
// tested: from 4, NEXT 2 tests 4 and 5 and ends on 6, while NEXT 4 still reaches 7. A RECORD that
// fails keeps the pointer on that record.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateScopes,
    ::testing::Values(
        LocateCase{"FOR alone searches from the top", 7, false, "", "ID == 2", "", 0, 0, false, true, 2},
        LocateCase{"REST searches from the current record", 4, false, "", "ID == 2", "", 0, 0, true, false,
                   11},
        LocateCase{"REST finds a later record", 4, false, "", "ID == 7", "", 0, 0, true, true, 7},
        LocateCase{"the current record itself can match", 4, false, "", "ID == 4", "", 0, 0, true, true, 4},
        LocateCase{"WHILE ends the search on the failing record", 4, false, "", "ID == 7", "ID < 6", 0, 0,
                   false, false, 6},
        LocateCase{"NEXT limits the records searched", 4, false, "", "ID == 7", "", 2, 0, false, false, 6},
        LocateCase{"NEXT reaching the match", 4, false, "", "ID == 7", "", 4, 0, false, true, 7},
        LocateCase{"NEXT 1 looks at the current record only", 4, false, "", "ID == 5", "", 1, 0, false, false,
                   5},
        LocateCase{"RECORD that matches", 1, false, "", "FLAG", "", 0, 5, false, true, 5},
        LocateCase{"RECORD that does not match", 1, false, "", "FLAG", "", 0, 6, false, false, 6},
        LocateCase{"a filtered record is never found", 1, false, "ID != 5", "ID == 5", "", 0, 0, false, false,
                   11},
        LocateCase{"a hidden deleted record is never found", 1, true, "", "ID == 3", "", 0, 0, false, false,
                   11},
        LocateCase{"a shown deleted record is found", 1, false, "", "ID == 3", "", 0, 0, false, true, 3},
        LocateCase{"no FOR finds the first record of the scope", 6, false, "", "", "", 0, 0, true, true, 6}));

class LocateTest : public DbeTest {};

// The locate in B runs between the locate and the continues in A, and must not replace A's
// condition.
TEST_F(LocateTest, ContinueSearchesOnWithTheConditionOfItsArea) {
    numberedTable(dir.file("a.dbf"), "A", 10, {6});
    numberedTable(dir.file("b.dbf"), "B", 10);
    set(SET_DELETED, Value(true));
    dbSelectArea("A");
    ASSERT_TRUE(dbLocate(expr("ID % 3 == 0")));
    dbSelectArea("B");
    ASSERT_TRUE(dbLocate(expr("ID == 5")));
    dbSelectArea("A");
    // dbLocate itself made the first hit, so it is noted before the loop. Record 6 also divides by
    // 3 but is deleted and hidden, which leaves 3 and 9.
    std::vector<int> hits{int(recNo())};
    while (dbContinue()) hits.push_back(int(recNo()));
    EXPECT_EQ(hits, (std::vector<int>{3, 9}));
    EXPECT_TRUE(eof());
    EXPECT_FALSE(found());
    EXPECT_FALSE(dbContinue());
    dbSelectArea("B");
    EXPECT_EQ(recNo(), 5u);
    EXPECT_FALSE(dbContinue());
}

// From 2 the search finds 3, then 5. Record 7 fails ID < 7, so the pointer rests there and not at
// the end of file.
TEST_F(LocateTest, ContinueKeepsTheWhileCondition) {
    numberedTable(dir.file("a.dbf"), "A", 10);
    dbGoto(2);
    ASSERT_TRUE(dbLocate(expr("FLAG"), expr("ID < 7")));
    EXPECT_EQ(recNo(), 3u);
    ASSERT_TRUE(dbContinue());
    EXPECT_EQ(recNo(), 5u);
    EXPECT_FALSE(dbContinue());
    EXPECT_EQ(recNo(), 7u);
}

TEST_F(LocateTest, ContinueWithoutALocateFindsNothingAndDoesNotMove) {
    numberedTable(dir.file("a.dbf"), "A", 4);
    dbGoto(2);
    EXPECT_FALSE(dbContinue());
    EXPECT_EQ(recNo(), 2u);
    dbCloseArea();
    EXPECT_FALSE(dbContinue());
}

TEST_F(LocateTest, TheConditionDiesWithTheArea) {
    numberedTable(dir.file("a.dbf"), "A", 4);
    ASSERT_TRUE(dbLocate(expr("ID == 1")));
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("a.dbf"), "A", false));
    EXPECT_FALSE(dbContinue());
    // No later record has ID 1, so a condition that survived would also return false; it would
    // show here, by moving the pointer to the end of file.
    EXPECT_EQ(recNo(), 1u);
}

TEST_F(LocateTest, AnErrorInTheConditionPropagatesWithFoundFalse) {
    numberedTable(dir.file("a.dbf"), "A", 4);
    // IIF evaluates NAME + 1 on record 3 only, so two records are passed over before the error is
    // raised.
    ErrorRef e = raisedError([] { dbLocate(expr("IIF(ID == 3, NAME + 1, .F.)")); });
    ASSERT_TRUE(e);
    EXPECT_FALSE(found());
    EXPECT_EQ(recNo(), 3u);
}

}  // namespace
