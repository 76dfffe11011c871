/*
 * Links a parent table to a child through a link expression and checks where each parent move
 * leaves the child. The first fixture's child has no order, so the link value is a record number;
 * the second's has an index on NAME, so the value is sought as a key. A selective relation also
 * narrows what the child shows to the related records, and the tests check that this narrowing
 * goes away when the relation is cleared or the parent closes. Parent moves act on the selected
 * area, so the parent must be selected before DBSETRELATION or a move; the child is mostly read by
 * its alias, which leaves the selection alone.
 */
#include "platform/dbe/relation_functions.h"

#include <gtest/gtest.h>

#include "platform/dbe/db_eval_area.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

// Parent P: ten records, the link expression ID % 4 names a record of the child C (0: none). The child has
// no order, so the relation positions it by record number.
class RelationTest : public DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        numberedTable(dir.file("c.dbf"), "C", 3);
        // Over IDs 1 to 10 the link runs 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, so with three child records
        // each link other than 0 has its record.
        numberedTable(dir.file("p.dbf"), "P", 10);
    }
    // Reads the area by alias and does not select it, so a test can check the child between two
    // moves of the parent.
    static std::uint32_t childRecno() { return WorkAreas::forThisThread().byAlias("C")->recNo(); }
    static bool childEof() { return WorkAreas::forThisThread().byAlias("C")->eof(); }
};

// One parent move and its outcome. The expected child record is parentRecno % 4, with 0 turning
// into 4, one past the child's three records.
struct RelationCase {
    const char* what;
    bool selective;
    int parentRecno;
    int childRecno;                 // where the child stands after the parent moved (4: end of file)
    std::vector<int> childVisible;  // what the child lets through from its top
};

class RelationPositions : public RelationTest, public ::testing::WithParamInterface<RelationCase> {};

TEST_P(RelationPositions, ParentMovesPositionAndScopeTheChild) {
    const RelationCase& c = GetParam();
    dbSelectArea("P");
    dbSetRelation("C", expr("ID % 4"), "ID % 4", Value(), "P_C1", c.selective);
    dbGoto(std::uint32_t(c.parentRecno));
    // The position is checked before the visible records are listed, because that listing starts
    // from the child's top and not from where the parent put it.
    EXPECT_EQ(childRecno(), std::uint32_t(c.childRecno)) << c.what;
    EXPECT_EQ(childEof(), c.childRecno == 4) << c.what;
    dbSelectArea("C");
    EXPECT_EQ(visibleRecords(), c.childVisible) << c.what;
}

// Record 8 links to 8 % 4 = 0, which no child record has: the child is at its end and, being
// selective, shows nothing. The non-selective case with record 4 has the same link but still shows
// all three. Record 5 wraps round to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelationPositions,
    ::testing::Values(RelationCase{"non-selective: goes to the record", false, 2, 2, {1, 2, 3}},
                      RelationCase{"non-selective: no such record is the end", false, 4, 4, {1, 2, 3}},
                      RelationCase{"selective: only the related record", true, 3, 3, {3}},
                      RelationCase{"selective: nothing related", true, 8, 4, {}},
                      RelationCase{"selective after wrapping round", true, 5, 1, {1}}));

TEST_F(RelationTest, EveryKindOfParentMoveRepositionsTheChild) {
    dbSelectArea("P");
    dbSetRelation("C", expr("ID % 4"), "ID % 4");
    EXPECT_EQ(childRecno(), 1u);  // set on the top record: positioned at once
    dbSkip(1);
    EXPECT_EQ(childRecno(), 2u);
    // 10 % 4 = 2, and one record back 9 % 4 = 1.
    dbGoBottom();  // ID 10
    EXPECT_EQ(childRecno(), 2u);
    dbSkip(-1);  // ID 9
    EXPECT_EQ(childRecno(), 1u);
    dbGoTop();
    EXPECT_EQ(childRecno(), 1u);
    dbGoto(3);
    EXPECT_EQ(childRecno(), 3u);
    // The child moved by itself; DBSKIP(0) on the parent brings it back.
    WorkAreas::forThisThread().byAlias("C")->goTo(2);
    dbSkip(0);
    EXPECT_EQ(childRecno(), 3u);
    // FOUND() follows the relation even without an order: true for link 3, false below for 4 % 4 =
    // 0.
    EXPECT_TRUE(WorkAreas::forThisThread().byAlias("C")->found());
    dbGoto(4);
    EXPECT_FALSE(WorkAreas::forThisThread().byAlias("C")->found());
    dbSkip(100);  // parent at its end: blank link, the child goes to its end
    EXPECT_TRUE(childEof());
}

TEST_F(RelationTest, ClearingRemovesEveryRelationAndTheScopes) {
    dbSelectArea("P");
    dbSetRelation("C", expr("ID % 4"), "ID % 4", Value(), "sel", true);
    dbGoto(2);
    dbClearRelation();
    EXPECT_EQ(dbRelationList().arr()->size(), 0u);
    dbGoto(3);
    // A relation still in force would have taken the child to 3 % 4 = 3; it stays on 2, where the
    // earlier GOTO left it.
    EXPECT_EQ(childRecno(), 2u);  // no longer follows
    dbSelectArea("C");
    EXPECT_EQ(visibleRecords(), (std::vector<int>{1, 2, 3}));
}

TEST_F(RelationTest, TheRelationListReportsWhatWasSet) {
    numberedTable(dir.file("d.dbf"), "D", 2);
    dbSelectArea("P");
    dbSetRelation("c", expr("ID % 4"), "ID % 4", Value("1"), "P_C1", true);
    dbSetRelation("D", expr("ID"), "ID", Value(), "P_D1", false);
    Value list = dbRelationList();
    ASSERT_EQ(list.arr()->size(), 2u);
    const Array& first = *(*list.arr())[0].arr();
    // The alias was given as "c" and is reported in capitals. Each entry holds alias, expression
    // text, order, name and the selective flag, in that order.
    EXPECT_EQ(first[0].str(), "C");
    EXPECT_EQ(first[1].str(), "ID % 4");
    EXPECT_EQ(first[2].str(), "1");
    EXPECT_EQ(first[3].str(), "P_C1");
    EXPECT_TRUE(first[4].log());
    // These functions count relations from 1, while the list above is indexed from 0. A number
    // past the last relation gives an empty text, and number 0 gives area 0.
    EXPECT_EQ(dbRelation(2), "ID");
    EXPECT_EQ(dbRSelect(1), select("C"));
    EXPECT_EQ(dbRSelect(2), select("D"));
    EXPECT_EQ(dbRelation(3), "");
    EXPECT_EQ(dbRSelect(0), 0);
    dbSelectArea("C");
    EXPECT_EQ(dbRelationList().arr()->size(), 0u);  // relations belong to their parent
}

TEST_F(RelationTest, ARelationWhoseChildClosedIsDropped) {
    dbSelectArea("P");
    dbSetRelation("C", expr("ID % 4"), "ID % 4", Value(), "", true);
    dbSelectArea("C");
    dbCloseArea();
    dbSelectArea("P");
    dbSkip(1);  // no error, nothing positioned
    EXPECT_EQ(recNo(), 2u);
    EXPECT_EQ(dbRelationList().arr()->size(), 0u);
    // A new table under the same alias is not the old child.
    numberedTable(dir.file("c2.dbf"), "C", 3);
    dbSelectArea("P");
    dbGoto(3);
    // A relation that matched by alias alone would have moved the new table to 3 % 4 = 3.
    EXPECT_EQ(childRecno(), 1u);
}

TEST_F(RelationTest, AClosedParentLeavesTheChildUnscoped) {
    dbSelectArea("P");
    dbSetRelation("C", expr("ID % 4"), "ID % 4", Value(), "", true);
    dbGoto(2);
    dbCloseArea();
    dbSelectArea("C");
    // The closed parent had scoped the child to record 2; all three are visible again.
    EXPECT_EQ(visibleRecords(), (std::vector<int>{1, 2, 3}));
}

TEST_F(RelationTest, ChildrenOfChildrenFollowAndCyclesEnd) {
    numberedTable(dir.file("g.dbf"), "G", 3);
    dbSelectArea("C");
    dbSetRelation("G", expr("4 - ID"), "4 - ID");
    // For parent records 1 and 2 the child's ID equals the parent's, so the way back names the
    // record the parent is already on. The test therefore shows that the chain ends and that G is
    // still reached: child 1 gives 4 - 1 = 3, child 2 gives 2.
    dbSetRelation("P", expr("ID"), "ID");  // a cycle back to the parent
    dbSelectArea("P");
    dbSetRelation("C", expr("ID % 4"), "ID % 4");
    dbGoto(1);
    EXPECT_EQ(childRecno(), 1u);
    EXPECT_EQ(WorkAreas::forThisThread().byAlias("G")->recNo(), 3u);
    dbGoto(2);
    EXPECT_EQ(childRecno(), 2u);
    EXPECT_EQ(WorkAreas::forThisThread().byAlias("G")->recNo(), 2u);
}

TEST_F(RelationTest, BadRelationsRaise) {
    dbSelectArea("P");
    ErrorRef noAlias = raisedError([] { dbSetRelation("NOPE", expr("ID"), "ID"); });
    ASSERT_TRUE(noAlias);
    EXPECT_EQ(noAlias->genCode, XPP_ERR_NOALIAS);
    ErrorRef self = raisedError([] { dbSetRelation("P", expr("ID"), "ID"); });
    ASSERT_TRUE(self);
    ErrorRef notBlock = raisedError([] { dbSetRelation("C", Value("ID"), "ID"); });
    ASSERT_TRUE(notBlock);
    EXPECT_EQ(notBlock->genCode, XPP_ERR_ARG_TYPE);
    // Checked before the failing link below: the three refused calls so far have added nothing to
    // the list.
    EXPECT_EQ(dbRelationList().arr()->size(), 0u);
    // A number plus a text fails only when evaluated; the error comes from the call itself because
    // setting a relation positions the child at once.
    ErrorRef linkFails = raisedError([] { dbSetRelation("C", expr("ID + 'x'"), "ID + 'x'"); });
    ASSERT_TRUE(linkFails);
    // Area 0 selects an unused area, so there is no parent table to relate from.
    dbSelectArea(0);
    ErrorRef noTable = raisedError([] { dbSetRelation("C", expr("1"), "1"); });
    ASSERT_TRUE(noTable);
    EXPECT_EQ(noTable->genCode, XPP_ERR_NOTABLE);
}

TEST_F(RelationTest, TheChildsFilterStillApplies) {
    dbSelectArea("C");
    dbSetFilter(expr("ID != 2"), "ID != 2");
    dbSelectArea("P");
    dbSetRelation("C", expr("ID % 4"), "ID % 4", Value(), "", true);
    dbGoto(2);
    EXPECT_EQ(childRecno(), 2u);  // GOTO reaches it
    dbSelectArea("C");
    // The scope lets through record 2 alone and the filter lets through 1 and 3, so nothing passes
    // both.
    EXPECT_EQ(visibleRecords(), (std::vector<int>{}));
}

}  // namespace

namespace {

// A child with an order: C (DBFNTX) NAME "B", "A", "B", "C" indexed on NAME; parent Q with CNAME "B", "X",
// "A".
class OrderedRelationTest : public DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        xpp::dbCreate(dir.file("c.dbf"), structure({row("NAME", "C", 4)}), "DBFNTX");
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("c.dbf"), "C", false));
        for (const char* n : {"B", "A", "B", "C"}) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(n));
        }
        dbCommit();
        ordCreate(dir.file("cname.ntx"), "", "NAME");
        xpp::dbCreate(dir.file("q.dbf"), structure({row("CNAME", "C", 4)}), "DBFDBE");
        // Q is opened last and stays selected, which is why the tests below set relations without
        // selecting it first.
        ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("q.dbf"), "Q", false));
        for (const char* n : {"B", "X", "A"}) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(n));
        }
        dbCommit();
    }
    static WorkArea& child() { return *WorkAreas::forThisThread().byAlias("C"); }
    static std::vector<int> childVisible() {
        // Puts the previous selection back on return, so the GOTO that follows in a test moves the
        // parent and not the child.
        AreaSelection keep;
        dbSelectArea("C");
        return visibleRecords();
    }
};

TEST_F(OrderedRelationTest, TheLinkValueIsSoughtInTheChildsOrder) {
    dbSetRelation("C", expr("CNAME"), "CNAME");
    dbGoto(1);
    // "B" is held by records 1 and 3; the seek stops at the first of them in the order.
    EXPECT_EQ(child().recNo(), 1u);
    EXPECT_TRUE(child().found());
    dbGoto(2);
    EXPECT_TRUE(child().eof());
    EXPECT_FALSE(child().found());
    dbGoto(3);
    EXPECT_EQ(child().recNo(), 2u);
    // Without the selective flag the whole child stays visible, in NAME order: A (2), B (1), B
    // (3), C (4).
    EXPECT_EQ(childVisible(), (std::vector<int>{2, 1, 3, 4}));
}

TEST_F(OrderedRelationTest, ASelectiveRelationScopesTheChildToTheLinkValue) {
    dbSetRelation("C", expr("CNAME"), "CNAME", Value("1"), "Q_C1", true);  // "1": the first order
    dbGoto(1);
    // Both records with the key "B" are in the scope, not just the one the seek lands on.
    EXPECT_EQ(childVisible(), (std::vector<int>{1, 3}));
    dbGoto(2);
    EXPECT_EQ(childVisible(), (std::vector<int>{}));
    dbGoto(3);
    EXPECT_EQ(childVisible(), (std::vector<int>{2}));
    dbClearRelation();
    EXPECT_EQ(childVisible(), (std::vector<int>{2, 1, 3, 4}));
}

TEST_F(OrderedRelationTest, TheNamedOrderBecomesControlling) {
    {
        AreaSelection keep;
        dbSelectArea("C");
        // Leaves the child with no controlling order, so the order seen at the end must come from
        // the relation. The inner block ends the selection of C before the relation is set on Q.
        ordSetFocus(0);
    }
    dbSetRelation("C", expr("CNAME"), "CNAME", Value(1));
    dbGoto(3);
    EXPECT_EQ(child().recNo(), 2u);
    AreaSelection keep;
    dbSelectArea("C");
    EXPECT_EQ(ordNumber(), 1);
}

}  // namespace
