/*
 * Drives a VeksBrowse over a small table and compares three things: the rows it shows, the record
 * pointer, and the notification codes that a second client of the same work area receives. The
 * fixture registers both the browse and that listener, so a test can tell whether a move was
 * announced or made silently. The flag NotifyToggal decides whether the browse reacts to
 * notifications, and several tests check that it is true again after the browse has moved by
 * itself. The later tests add a bound form on the same table and a filter that fails in the middle
 * of a move.
 */
#include "app/forms/veks_browse.h"

#include <gtest/gtest.h>

#include "form_fixture.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/gui/keys.h"
#include "platform/macro/compile.h"
#include "platform/value/text.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

using namespace xpp;
using xpp::test::GuiDriver;
using zy::VeksBrowse;
using zy::formtest::Listener;
using zy::formtest::Table;

namespace {

// A VeksBrowse over T with one NAME column, registered as a client of T like its creator does it.
struct Browse {
    // Declared first because the browse is built inside its area. Members are destroyed in reverse
    // order, so the dialog also outlives the browse.
    xpp::test::DialogScope dlg{{300, 200}, {50, 50}, "Browse", {}, DLG_BORDER_NONE};
    std::shared_ptr<VeksBrowse> browse;
    std::shared_ptr<Listener> other = std::make_shared<Listener>();

    Browse() {
        browse = std::make_shared<VeksBrowse>(dlg.area(), XbpPartRef{}, Point{0, 0}, Size{300, 200});
        browse->create();
        auto col = std::make_shared<XbpColumn>(browse, XbpPartRef{}, Point{}, Size{},
                                               PresParams{{PP_COL_HA_CAPTION, std::string("Name")}});
        // The column reads field 1 of whichever record is current, so the browse has to move the
        // record pointer to draw its rows.
        col->dataLink = makeBlock([](std::span<const Value>) { return Value(rtrim(fieldGet(1).str())); });
        browse->addColumn(col);
        dbRegisterClient(Value(std::static_pointer_cast<Object>(browse)));
        dbRegisterClient(Value(std::static_pointer_cast<Object>(other)));
        // The rows are drawn completely before a test reads them. The codes heard up to here
        // belong to the setup and are dropped on the next line.
        browse->forceStable();
        other->codes.clear();
    }
    // Both clients are taken off the work area again. The tests declare the Table before the
    // Browse, so the table is still there when this runs.
    ~Browse() {
        dbDeregisterClient(Value(std::static_pointer_cast<Object>(browse)));
        dbDeregisterClient(Value(std::static_pointer_cast<Object>(other)));
    }
    std::string row(int n) const { return browse->rowTexts(n)[0]; }
    // The names shown in the first three rows.
    std::vector<std::string> shown() const { return {row(1), row(2), row(3)}; }
};

}  // namespace

TEST(VeksBrowse, SkipperStopsAtTheEndsQuietlyAndCountsTheRowsMoved) {
    Table t({"Ann", "Bob", "Cid", "Dan", "Eve"});
    Browse b;
    // Start record, rows asked for, rows really moved and the record reached. From record 3 a
    // request for -5 can only go back two rows, so it returns -2 and ends on record 1.
    struct Case {
        std::uint32_t from;
        long n, moved;
        std::uint32_t at;
    } cases[] = {
        {3, -5, -2, 1},  // stops on the first record and counts the rows really moved
        {3, -1, -1, 2},
        {4, 5, 1, 5},  // stops on the last record
        {1, 2, 2, 3},
    };
    for (const auto& c : cases) {
        // The start position is set without notifying anyone. An ordinary dbGoto would reach the
        // listener and spoil the check after the loop.
        zytest::gotoQuietly(c.from);
        EXPECT_EQ(b.browse->Skipper(c.n), c.moved) << c.from << " " << c.n;
        EXPECT_EQ(recNo(), c.at);
        EXPECT_TRUE(b.browse->NotifyToggal);
    }
    EXPECT_TRUE(b.other->codes.empty()) << "the browse's own moves are not announced";
}

TEST(VeksBrowse, ChangesByOthersRepaintTheBrowseButNotWhileItMovesItself) {
    Table t({"Ann", "Bob", "Cid"});
    Browse b;
    ASSERT_EQ(b.row(1), "Ann");

    dbGoto(1);
    ASSERT_TRUE(dbRLock());
    fieldPut(1, Value("Abe"));  // another writer: code 6 reaches the browse
    dbCommit();
    dbUnlock();
    // The row has changed without a refresh call in the test; the notification alone repainted it.
    EXPECT_EQ(b.row(1), "Abe");

    b.browse->NotifyToggal = false;  // as during its own skip or refresh
    ASSERT_TRUE(dbRLock());
    fieldPut(1, Value("Amy"));
    dbCommit();
    dbUnlock();
    // The table now holds "Amy", but the browse ignored the notification and still shows the old
    // text.
    EXPECT_EQ(b.row(1), "Abe");

    // Switching the flag back on repaints nothing by itself. The missed change appears only with
    // the next code that causes a repaint, here 9.
    b.browse->NotifyToggal = true;
    b.browse->Notify(EVENT_DB_NOTIFY, Value(8), Value());  // before a move: nothing
    EXPECT_EQ(b.row(1), "Abe");
    b.browse->Notify(EVENT_DB_NOTIFY, Value(9), Value());
    EXPECT_EQ(b.row(1), "Amy");
}

TEST(VeksBrowse, PositionBlocksReportTheRangeAndGoingToAPositionIsAnnounced) {
    Table t({"Ann", "Bob", "Cid", "Dan"});
    Browse b;
    EXPECT_EQ(b.browse->firstPosBlock().num(), 1);
    // The range runs from 1 to 100 however many records there are. Position 100 therefore means
    // the last record, number 4 in this table.
    EXPECT_EQ(b.browse->lastPosBlock().num(), 100);
    b.browse->goPosBlock(Value(100));
    EXPECT_EQ(recNo(), 4u);
    EXPECT_TRUE(b.browse->NotifyToggal);
    EXPECT_FALSE(b.other->codes.empty()) << "a move to a position reaches the other clients";

    // Unlike goPosBlock, the moves to top and bottom must leave the listener without a code.
    b.other->codes.clear();
    b.browse->goTopBlock();
    EXPECT_EQ(recNo(), 1u);
    b.browse->goBottomBlock();
    EXPECT_EQ(recNo(), 4u);
    EXPECT_TRUE(b.other->codes.empty());
    // The physical position is not on the scale of 1 to 100: on the last of four records it is 4.
    EXPECT_EQ(b.browse->phyPosBlock().num(), 4);
}

TEST(VeksBrowse, AnEmptyTableStillHasTheFullPositionRange) {
    Table t({});
    Browse b;
    EXPECT_EQ(b.browse->firstPosBlock().num(), 1);
    EXPECT_EQ(b.browse->lastPosBlock().num(), 100);
    // With no record to move to, the skipper reports 0 rows moved.
    EXPECT_EQ(b.browse->Skipper(1), 0);
}

TEST(VeksBrowse, FollowsASaveOfABoundFormOnTheSameTable) {
    Table t({"Ann", "Bob", "Cid"});
    Browse b;
    // The form takes the current record when it opens, so the pointer is put on "Bob" first.
    dbGoto(2);
    auto f = zy::formtest::OpenForm([](zy::formtest::Form& x) { x.Use_Notify = true; });
    xpp::test::Closing closing{f};
    // The names are searched in all three rows, so the test does not depend on which row holds the
    // record.
    const auto before = b.shown();
    ASSERT_NE(std::find(before.begin(), before.end(), "Bob"), before.end());
    xpp::test::typeInto(*f->name, "Bea");
    EXPECT_TRUE(f->getData());
    const auto after = b.shown();
    EXPECT_NE(std::find(after.begin(), after.end(), "Bea"), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), "Bob"), after.end());
}

TEST(VeksBrowse, AMoveThatMeetsAFailingFilterRemovesItWithAMessage) {
    // Two ways to reach the last record, by key and by scroll thumb; both must handle the failing
    // filter alike.
    const struct {
        const char* move;
        std::function<bool(XbpBrowse&)> act;
    } moves[] = {
        {"Ctrl+PgDn", [](XbpBrowse& b) { return GuiDriver::pressKey(b, KEY_CTRL_PGDN); }},
        {"the scroll thumb to the end", [](XbpBrowse& b) { return GuiDriver::dragThumb(b, 100); }},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.move);
        std::vector<std::string> names;
        // Thirty records are more than the browse shows at once, so record 30 is met only by the
        // move.
        for (int i = 1; i <= 30; ++i) names.push_back("N" + std::to_string(i));
        Table t(names);
        Browse b;
        // Holds on the first page, fails on the last record.
        dbSetFilter(evalMacro("{||IIF(RECNO()>29,'x',.T.)}"), "IIF(RECNO()>29,'x',.T.)");
        // The filter yields true up to record 29 and the text 'x' on record 30, which is no
        // logical value. Drawing the first page therefore succeeds.
        b.browse->RefreshAll();
        GuiDriver::clearMessageBoxes();
        // The answer is queued before the move, because the message box opens while the move is
        // still running.
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(m.act(*b.browse));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        GuiDriver::settle();
        const std::string said = GuiDriver::messageBoxes().back().text;
        // A result of 0 from rfind with start 0 means that the message begins with this text.
        EXPECT_EQ(said.rfind("Can't evaluate expression (Filter) on record 30", 0), 0u) << said;
        EXPECT_NE(said.find(". The filter is removed."), std::string::npos) << said;
        EXPECT_EQ(dbFilter(), "");
        EXPECT_EQ(b.row(b.browse->rowsShown()), "N30") << "the whole table shows";
    }
}
