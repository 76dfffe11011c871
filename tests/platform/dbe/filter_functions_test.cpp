/*
 * Checks how a filter set on a work area shapes movement: top, bottom and skip pass over records
 * for which the block is false, while a goto by number still reaches them. Each test builds a
 * numbered table, sets a filter as a block plus its text, then moves and compares record numbers.
 * Setting a filter leaves the record pointer where it is, so a test has to move before it can see
 * the effect.
 */
#include "platform/dbe/filter_functions.h"

#include <gtest/gtest.h>

#include "platform/dbe/db_client.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

class FilterTest : public DbeTest {};

TEST_F(FilterTest, FilteredRecordsAreInvisibleToEveryMove) {
    // Record 4 is marked deleted but stays visible until SET_DELETED is on; then filter and mark
    // both hide records, leaving 2, 6, 8, 10.
    numberedTable(dir.file("a.dbf"), "A", 10, {4});
    dbSetFilter(expr("ID % 2 == 0"), "ID % 2 == 0");
    EXPECT_EQ(visibleRecords(), (std::vector<int>{2, 4, 6, 8, 10}));
    dbGoBottom();
    EXPECT_EQ(recNo(), 10u);
    dbSkip(-1);
    EXPECT_EQ(recNo(), 8u);
    dbGoTop();
    // From record 2 four visible records lie ahead, so ten steps give 4 and rest on record 10, not
    // past the end.
    EXPECT_EQ(dbSkipper(10), 4);
    EXPECT_EQ(recNo(), 10u);
    EXPECT_EQ(dbSkipper(-10), -4);
    EXPECT_EQ(recNo(), 2u);
    dbGoto(3);  // GOTO still reaches a filtered record
    EXPECT_EQ(recNo(), 3u);
    EXPECT_FALSE(eof());
    set(SET_DELETED, Value(true));
    EXPECT_EQ(visibleRecords(), (std::vector<int>{2, 6, 8, 10}));
}

TEST_F(FilterTest, FilterTextIsKeptAndClearingShowsEverythingAgain) {
    numberedTable(dir.file("a.dbf"), "A", 4);
    EXPECT_EQ(dbFilter(), "");
    dbSetFilter(expr("ID > 2"), "ID > 2");
    EXPECT_EQ(dbFilter(), "ID > 2");
    dbGoTop();
    EXPECT_EQ(recNo(), 3u);  // setting it did not move; going top did
    dbSetFilter(expr("ID < 2"), "ID < 2");
    EXPECT_EQ(dbFilter(), "ID < 2");
    EXPECT_EQ(visibleRecords(), (std::vector<int>{1}));
    dbClearFilter();
    EXPECT_EQ(dbFilter(), "");
    EXPECT_EQ(visibleRecords(), (std::vector<int>{1, 2, 3, 4}));
    dbClearFilter();  // nothing to clear
    EXPECT_EQ(dbFilter(), "");
}

TEST_F(FilterTest, AFilterThatMatchesNothingLeavesTheAreaAtItsEnd) {
    numberedTable(dir.file("a.dbf"), "A", 4);
    dbSetFilter(expr("ID > 100"), "ID > 100");
    dbGoTop();
    EXPECT_TRUE(eof());
    // The end position is one past the last record: 4 + 1 = 5.
    EXPECT_EQ(recNo(), 5u);
    dbGoBottom();
    EXPECT_TRUE(eof());
}

TEST_F(FilterTest, TheFilterIsEvaluatedInItsOwnAreaWhateverAreaIsCurrent) {
    numberedTable(dir.file("a.dbf"), "A", 6);
    dbSetFilter(expr("ID >= 5"), "ID >= 5");
    // Evaluated in B, the condition would see an ID of at most 2 and A would have no visible
    // record.
    numberedTable(dir.file("b.dbf"), "B", 2);  // B current; its IDs are 1 and 2
    WorkArea* a = WorkAreas::forThisThread().byAlias("A");
    ASSERT_TRUE(a);
    a->goTop();
    EXPECT_EQ(a->recNo(), 5u);
    EXPECT_EQ(alias(), "B");
}

TEST_F(FilterTest, AFilterThatGivesNoLogicalRaisesFromTheMove) {
    numberedTable(dir.file("a.dbf"), "A", 3);
    // A character field is accepted as a filter here; its type matters when the move evaluates it.
    dbSetFilter(expr("NAME"), "NAME");
    ErrorRef e = raisedError([] { dbGoTop(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->genCode, XPP_ERR_ARG_TYPE);
    dbClearFilter();
    dbGoTop();
    EXPECT_EQ(recNo(), 1u);
}

TEST_F(FilterTest, WrongArgumentsAndNoTableRaise) {
    // Must run before a table is opened. Asking for the filter text without one gives an empty
    // string instead of an error.
    ErrorRef noTable = raisedError([] { dbSetFilter(expr(".T."), ".T."); });
    ASSERT_TRUE(noTable);
    EXPECT_EQ(noTable->genCode, XPP_ERR_NOTABLE);
    EXPECT_EQ(dbFilter(), "");
    numberedTable(dir.file("a.dbf"), "A", 3);
    ErrorRef notBlock = raisedError([] { dbSetFilter(Value("ID > 1"), "ID > 1"); });
    ASSERT_TRUE(notBlock);
    EXPECT_EQ(notBlock->genCode, XPP_ERR_ARG_TYPE);
    EXPECT_EQ(dbFilter(), "");
}

struct Recorder : Object, DbClient {
    std::vector<int> codes;
    std::string className() const override { return "Recorder"; }
    void notify(int, int code, const Value&) override { codes.push_back(code); }
};

TEST_F(FilterTest, SettingAndClearingNotifyTheClientsThatTheTableChanged) {
    numberedTable(dir.file("a.dbf"), "A", 3);
    auto client = std::make_shared<Recorder>();
    // Registered once the table is built, so the list holds just the codes of the set and the
    // clear.
    dbRegisterClient(Value(ObjectRef(client)));
    dbSetFilter(expr("ID > 1"), "ID > 1");
    dbClearFilter();
    EXPECT_EQ(client->codes, (std::vector<int>{NOTIFY_TABLE_CHANGED, NOTIFY_TABLE_CHANGED}));
}

TEST_F(FilterTest, TheFilterBelongsToTheOpeningOfTheArea) {
    numberedTable(dir.file("a.dbf"), "A", 3);
    dbSetFilter(expr("ID == 2"), "ID == 2");
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", dir.file("a.dbf"), "A", false));
    EXPECT_EQ(dbFilter(), "");
    EXPECT_EQ(visibleRecords(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
