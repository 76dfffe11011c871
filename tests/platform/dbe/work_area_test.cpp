// Work areas: opening, aliases, navigation with hidden records, fields, the end-of-file record.
#include <gtest/gtest.h>

#include <utility>

#include "dbe_test_support.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/work_areas.h"
#include "platform/sys/events.h"
#include "platform/value/date.h"

using namespace xpp;
using namespace dbetest;

namespace {

// Gives the tests a table whose contents follow from the record numbers, and two walks that list
// the records a program would visit. Deleted marks, filters and orders can then be checked by
// comparing lists of numbers.
class WorkAreaTest : public DbeTest {
  protected:
    // A table of `n` records, NAME "R<recno>", record numbers in AMOUNT; `deleted` records marked deleted.
    void makeTable(const std::string& name, int n, std::initializer_list<int> deletedRecords = {},
                   const std::string& engine = "DBFNTX") {
        dbCreate(dir.file(name),
                 structure({row("NAME", "C", 10), row("AMOUNT", "N", 8, 2), row("DAT", "D", 8),
                            row("FLAG", "L", 1), row("NOTES", "M", 10)}),
                 engine);
        // Opened for exclusive use under an alias of its own and closed at the end, so each test
        // can open the file in the mode it needs. A failed ASSERT in here returns from this helper
        // alone; the calling test goes on.
        ASSERT_TRUE(dbUseArea(true, engine, dir.file(name), "MAKE", false));
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value("R" + std::to_string(i)));
            fieldPut(2, Value(i));
        }
        // Deleting marks the record and leaves it in the file, so the numbering stays 1 to n
        // whatever is in the list.
        for (int r : deletedRecords) {
            dbGoto(std::uint32_t(r));
            dbDelete();
        }
        dbCloseArea();
    }
    // Leaves the area at the end of file, so a test that goes on afterwards has to position it
    // again.
    std::vector<std::uint32_t> visitForward() {
        std::vector<std::uint32_t> out;
        for (dbGoTop(); !eof(); dbSkip()) out.push_back(recNo());
        return out;
    }
    std::vector<std::uint32_t> visitBackward() {
        std::vector<std::uint32_t> out;
        // Both checks are needed. Skipping back from the first visible record sets bof() but stays
        // on that record, so recNo() alone could not end the loop; and when no record is visible,
        // dbGoBottom() lands at the end of file and the list must stay empty.
        for (dbGoBottom(); !bof() && !eof(); dbSkip(-1)) out.push_back(recNo());
        return out;
    }
};

}  // namespace

// With no records the area rests on the end-of-file record, numbered lastRec() + 1, here 1. Moves
// in either direction keep it there, and dbSkipper() reports 0 records moved.
TEST_F(WorkAreaTest, EmptyTableIsAtEndAndBeginning) {
    makeTable("t.dbf", 0);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t"), "", false));
    EXPECT_TRUE(eof());
    EXPECT_TRUE(bof());
    EXPECT_EQ(recNo(), 1u);
    EXPECT_EQ(lastRec(), 0u);
    dbSkip(1);
    EXPECT_TRUE(eof());
    dbSkip(-1);
    EXPECT_TRUE(bof());
    dbGoBottom();
    EXPECT_TRUE(eof());
    EXPECT_EQ(dbSkipper(5), 0);
}

TEST_F(WorkAreaTest, DeletedSettingHidesDeletedRecordsFromEveryMove) {
    makeTable("t.dbf", 6, {1, 3, 6});
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    EXPECT_EQ(visitForward(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    set(SET_DELETED, Value(true));
    EXPECT_EQ(visitForward(), (std::vector<std::uint32_t>{2, 4, 5}));
    EXPECT_EQ(visitBackward(), (std::vector<std::uint32_t>{5, 4, 2}));
    dbGoTop();
    // Record 1 is hidden, so 2 is the first visible one. The failed step back raises bof() and
    // leaves the area on 2, not on the hidden record before it.
    dbSkip(-1);
    EXPECT_TRUE(bof());
    EXPECT_EQ(recNo(), 2u);
    dbGoto(3);  // a direct go-to reaches a hidden record
    EXPECT_EQ(recNo(), 3u);
    EXPECT_TRUE(deleted());
    dbSkip(1);
    EXPECT_EQ(recNo(), 4u);
    dbGoto(5);
    // Record 6 is hidden too, so going on from 5 reaches the end of file at 7, one past the six
    // physical records. The way back passes over 6 again and stops on 5.
    dbSkip(1);
    EXPECT_TRUE(eof());
    EXPECT_EQ(recNo(), 7u);
    dbSkip(-1);
    EXPECT_EQ(recNo(), 5u);
}

// The setting is in force before the table is opened, so the first positioning already passes over
// all three records. The end-of-file number is 4, since hidden records still count.
TEST_F(WorkAreaTest, EverythingHiddenLeavesTheTableAtEnd) {
    makeTable("t.dbf", 3, {1, 2, 3});
    set(SET_DELETED, Value(true));
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    EXPECT_TRUE(eof());
    dbGoBottom();
    EXPECT_TRUE(eof());
    EXPECT_EQ(recNo(), 4u);
}

TEST_F(WorkAreaTest, SkipperMovesUpToTheCountAndStaysOnARecord) {
    makeTable("t.dbf", 5, {2});
    set(SET_DELETED, Value(true));
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    struct Case {
        std::uint32_t start;
        long n, moved;
        std::uint32_t end;
    };
    // Each case gives the start, the count asked for, the count moved and the record reached.
    // Records 1, 3, 4 and 5 are visible: from 1 a move by 10 passes 3, 4 and 5, so it returns 3
    // and stays on 5. From 5 a move by 1 has nowhere to go and returns 0.
    const Case cases[] = {{1, 2, 2, 4},   {1, 10, 3, 5}, {5, -10, -3, 1},
                          {4, -1, -1, 3}, {3, 0, 0, 3},  {5, 1, 0, 5}};
    for (const auto& c : cases) {
        dbGoto(c.start);
        EXPECT_EQ(dbSkipper(c.n), c.moved) << c.start << " by " << c.n;
        EXPECT_EQ(recNo(), c.end) << c.start << " by " << c.n;
        // A plain dbSkip() past the last record ends at the end of file; dbSkipper() must step
        // back onto a record, as a browser that shows rows needs.
        EXPECT_FALSE(eof());
    }
}

// 101 records have 100 steps between first and last, so one record is one percent: record 51 lies
// 50 steps in and gives 50, and position 25 leads back to record 26.
TEST_F(WorkAreaTest, RelativePositionRunsFromZeroToHundred) {
    makeTable("t.dbf", 101);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    dbGoTop();
    EXPECT_EQ(dbPosition(), 0);
    dbGoto(51);
    EXPECT_EQ(dbPosition(), 50);
    dbGoBottom();
    EXPECT_EQ(dbPosition(), 100);
    dbGoPosition(25);
    EXPECT_EQ(recNo(), 26u);
    dbGoPosition(100);
    EXPECT_EQ(recNo(), 101u);
}

TEST_F(WorkAreaTest, EndOfFileRecordReadsEmptyValues) {
    makeTable("t.dbf", 2);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    dbGoto(1);
    // Gives the table a memo with text in it, so that the empty memo read at the end of file below
    // is not empty merely because none was ever written.
    fieldPut(5, Value("memo text"));
    dbGoBottom();
    dbSkip();
    ASSERT_TRUE(eof());
    EXPECT_EQ(recNo(), 3u);
    // Character fields read as blanks in their full width even here, while the memo, having no
    // fixed width, reads as an empty string.
    EXPECT_EQ(fieldGet(1).str(), std::string(10, ' '));
    EXPECT_EQ(fieldGet(2).num(), 0);
    EXPECT_TRUE(fieldGet(3).date().empty());
    EXPECT_FALSE(fieldGet(4).log());
    EXPECT_EQ(fieldGet(5).valtype(), 'M');
    EXPECT_EQ(fieldGet(5).str(), "");
    fieldPut(1, Value("ignored"));  // writing at the end of file changes nothing
    EXPECT_EQ(lastRec(), 2u);
}

TEST_F(WorkAreaTest, FieldValuesKeepTypesWidthsAndRejectWhatDoesNotFit) {
    makeTable("t.dbf", 1);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    dbGoto(1);
    fieldPut(1, Value("A text longer than ten"));
    EXPECT_EQ(fieldGet(1).str(), "A text lon");
    fieldPut(1, Value("abc"));
    EXPECT_EQ(fieldGet(1).str(), "abc       ");
    // The field has two decimals, so the value is rounded on the way in. Reading it back brings
    // the field's width and decimals along with the number.
    fieldPut(2, Value(-12.345));
    Value n = fieldGet(2);
    EXPECT_DOUBLE_EQ(n.num(), -12.35);
    EXPECT_EQ(n.numInfo().len, 8);
    EXPECT_EQ(n.numInfo().dec, 2);

    struct Bad {
        int field;
        Value v;
        int genCode;
    };
    // 123456 needs nine characters with its two decimals (123456.00) and the field has eight, so
    // it is a length error. The others offer a value of the wrong type, with no conversion from
    // "12" or "20240101", or a field number beyond the five there are.
    const Bad bad[] = {{2, Value(123456.0), XPP_ERR_FIELD_LEN}, {2, Value("12"), XPP_ERR_FIELD_TYPE},
                       {1, Value(5), XPP_ERR_FIELD_TYPE},       {3, Value("20240101"), XPP_ERR_FIELD_TYPE},
                       {4, Value(1), XPP_ERR_FIELD_TYPE},       {5, Value(true), XPP_ERR_FIELD_TYPE},
                       {1, Value(), XPP_ERR_FIELD_TYPE},        {9, Value("x"), XPP_ERR_NOFIELD}};
    for (const auto& b : bad) {
        auto err = raisedError([&] { fieldPut(b.field, b.v); });
        ASSERT_TRUE(err) << "field " << b.field;
        EXPECT_EQ(err->genCode, b.genCode) << "field " << b.field;
    }
    EXPECT_DOUBLE_EQ(fieldGet(2).num(), -12.35);  // nothing stored by the failed writes
    EXPECT_EQ(fieldGet(1).str(), "abc       ");

    fieldPut(3, Value(makeDate(2024, 2, 29)));
    fieldPut(4, Value(true));
    // Closing and opening again makes the date and the logical value come from the file and not
    // from the record buffer.
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    EXPECT_EQ(dtos(fieldGet(3).date()), "20240229");
    EXPECT_TRUE(fieldGet(4).log());
}

TEST_F(WorkAreaTest, VariableFieldsHoldArbitraryBytesInBothMemoFormats) {
    for (const char* engine : {"DBFNTX", "FOXDBE"}) {
        // The table is created with a width of 25 for the V field, yet both engines report 10 for
        // it, as the check on dbStruct() below shows.
        dbCreate(dir.file(std::string("v") + engine), structure({row("ID", "C", 4), row("DATA", "V", 25)}),
                 engine);
        ASSERT_TRUE(dbUseArea(true, engine, dir.file(std::string("v") + engine), "V", false));
        // These indexes count from 0: at(1) is the second field, DATA, and within its row at(1) is
        // the type and at(2) the length.
        EXPECT_EQ(dbStruct().arr()->at(1).arr()->at(1).str(), "V");
        EXPECT_EQ(dbStruct().arr()->at(1).arr()->at(2).num(), 10);
        // The length is passed because the bytes include a NUL, at which a plain string literal
        // would stop. The end marks, one alone and two in a row, must come back as data and not
        // end the value early.
        const std::string bytes("a\x1A\x00\xFF\x1A\x1Az", 7);
        ASSERT_TRUE(dbAppend());
        fieldPut(2, Value(bytes));
        ASSERT_TRUE(dbAppend());
        fieldPut(2, Value(""));
        ASSERT_TRUE(dbAppend());
        fieldPut(2, Value(std::string("text memo\x1Awith an end mark")));
        dbCloseArea();
        ASSERT_TRUE(dbUseArea(true, engine, dir.file(std::string("v") + engine), "V", false));
        dbGoto(1);
        EXPECT_EQ(fieldGet(2).str(), bytes) << engine;
        // A V field gives a character value, where an M field gives 'M'.
        EXPECT_EQ(fieldGet(2).valtype(), 'C');
        dbGoto(2);
        EXPECT_EQ(fieldGet(2).str(), "") << engine;
        dbGoto(3);
        EXPECT_EQ(fieldGet(2).str(), std::string("text memo\x1Awith an end mark")) << engine;
        dbCloseArea();
    }
}

// Follows one sequence of opens and closes, so later area numbers depend on the earlier steps:
// which areas are taken, and which were left free by a refused open.
TEST_F(WorkAreaTest, AliasesAreIdentifiersAndUniquePerThread) {
    makeTable("cust.dbf", 1);
    makeTable("my-table.dbf", 1);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("cust"), "", true));
    // With no alias given, the file name without its extension serves, in capitals. Looking it up
    // ignores letter case, and an unknown alias gives 0 instead of an error.
    EXPECT_EQ(alias(), "CUST");
    EXPECT_EQ(select(), 1);
    EXPECT_EQ(select("cust"), 1);
    EXPECT_EQ(select("other"), 0);
    EXPECT_EQ(dbInfo(1).str(), dir.file("cust.dbf"));
    EXPECT_TRUE(dbInfo(5).log());
    EXPECT_EQ(dbInfo(7).str(), "DBFNTX");

    // "Cust" differs from the alias in use by letter case alone, so it counts as a duplicate.
    auto err = raisedError([&] { dbUseArea(true, "", dir.file("cust.dbf"), "Cust", true); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_SYMBOL_USED);
    // The hyphen keeps the file name from serving as an alias, so this table needs one given
    // explicitly. Both refused opens leave area 2 free, which is why the next one lands there.
    err = raisedError([&] { dbUseArea(true, "", dir.file("my-table.dbf")); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_NOALIAS);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("my-table.dbf"), "MINE", true));
    EXPECT_EQ(select(), 2);
    err = raisedError([&] { dbSelectArea("nothing"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_NOALIAS);

    dbSelectArea(1);
    dbCloseArea();
    EXPECT_FALSE(used());
    ASSERT_TRUE(dbUseArea(true, "", dir.file("cust.dbf"), "", true));
    EXPECT_EQ(select(), 1);  // the lowest free area
    // Reopening into a given area under a given alias: the shared open there closes first.
    dbSelectArea(2);
    // False as the first argument reuses the current area. The table is wanted exclusively while
    // that same area still has it shared, which can succeed because the old open is closed
    // beforehand.
    ASSERT_TRUE(dbUseArea(false, "FOXDBE", dir.file("my-table.dbf"), "AGAIN", false));
    EXPECT_EQ(select("AGAIN"), 2);
    EXPECT_EQ(select("MINE"), 0);
    EXPECT_FALSE(dbInfo(5).log());
    EXPECT_EQ(dbInfo(7).str(), "FOXDBE");
    // The same table exclusively while area 1 has it shared: refused with NETERR, no error.
    dbSelectArea(3);
    EXPECT_FALSE(dbUseArea(false, "", dir.file("cust.dbf"), "THIRD", false));
    EXPECT_TRUE(netErr());
    EXPECT_FALSE(used());
    // A refused open leaves the area selected and empty, so the program can try again in the same
    // place.
    EXPECT_EQ(select(), 3);
}

TEST_F(WorkAreaTest, OpenErrorsAreRunTimeErrors) {
    struct Case {
        std::string engine, file;
        int genCode;
    };
    // Six bytes are fewer than a table header takes, and the second file has none at all; both
    // must be reported as corrupt, not as failing to open.
    writeBytes(dir.file("garbage.dbf"), {0x03, 1, 2, 3, 9, 9});
    writeBytes(dir.file("zero.dbf"), {});
    // x.dbf does not exist either, yet the first two cases expect the engine error: the engine
    // name is checked before the file is looked for.
    const Case cases[] = {{"NOSUCH", dir.file("x.dbf"), XPP_ERR_DBE_NAME},
                          {"NTXDBE", dir.file("x.dbf"), XPP_ERR_DBE_NAME},
                          {"", dir.file("missing.dbf"), XPP_ERR_OPEN},
                          {"", dir.file("garbage.dbf"), XPP_ERR_CORRUPT},
                          {"", dir.file("zero.dbf"), XPP_ERR_CORRUPT}};
    for (const auto& c : cases) {
        auto err = raisedError([&] { dbUseArea(true, c.engine, c.file, "X"); });
        ASSERT_TRUE(err) << c.file;
        EXPECT_EQ(err->genCode, c.genCode) << c.file;
        EXPECT_FALSE(used());
    }
}

TEST_F(WorkAreaTest, MissingExtensionAndLetterCaseAreFound) {
    // The file is created in mixed case and asked for in small letters. The alias comes out in
    // capitals, as with any other file name.
    makeTable("Mixed.DBF", 2);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("mixed.dbf"), "", false));
    EXPECT_EQ(lastRec(), 2u);
    EXPECT_EQ(alias(), "MIXED");
}

TEST_F(WorkAreaTest, ReadOnlyAreasRefuseWrites) {
    makeTable("t.dbf", 1);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false, true));
    // The last argument of the open above makes the area read-only. Each kind of change has to be
    // refused on its own: a field write, an append, a delete and a pack.
    for (auto op : std::vector<std::function<void()>>{[] { fieldPut(1, Value("x")); }, [] { dbAppend(); },
                                                      [] { dbDelete(); }, [] { dbPack(); }}) {
        auto err = raisedError(op);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, XPP_ERR_READONLY);
    }
}

TEST_F(WorkAreaTest, FieldBlockActsOnTheAreaCurrentWhenEvaluated) {
    makeTable("a.dbf", 1);
    makeTable("b.dbf", 1);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("a.dbf"), "", false));
    ASSERT_TRUE(dbUseArea(true, "", dir.file("b.dbf"), "", false));
    // Made while B is current, but it keeps the field name and not the area. Called with a value
    // it writes the field, without one it reads it, each time in the area current at that moment.
    Value block = fieldBlock("name");
    block(Value("in b"));
    dbSelectArea("A");
    EXPECT_EQ(block().str(), "R1        ");
    dbSelectArea("B");
    EXPECT_EQ(block().str(), "in b      ");
    // Trailing blanks in the name do not matter, and a name that is not found gives 0, since field
    // positions start at 1.
    EXPECT_EQ(fieldPos("NAME  "), 1);
    EXPECT_EQ(fieldPos("nothing"), 0);
    EXPECT_EQ(fieldName(2), "AMOUNT");
    EXPECT_EQ(fCount(), 5);
}

TEST_F(WorkAreaTest, FilterHookHidesRecords) {
    makeTable("t.dbf", 6);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    // The condition reads its field through the current area, so it sees the record under test
    // while the table moves. AMOUNT holds the record number, so the even records stay visible.
    WorkAreas::forThisThread().current()->setFilter([] { return int(fieldGet(2).num()) % 2 == 0; }, "even");
    EXPECT_EQ(visitForward(), (std::vector<std::uint32_t>{2, 4, 6}));
    EXPECT_EQ(visitBackward(), (std::vector<std::uint32_t>{6, 4, 2}));
}

namespace {

// A client that writes down what it is told. A test runs an operation, calls take() for the codes
// heard since the last call, and can set onNotify to act in the middle of a notification.
class Recorder : public Object, public DbClient {
  public:
    std::string className() const override { return "Recorder"; }
    void notify(int nEvent, int code, const Value& mp2) override {
        EXPECT_EQ(nEvent, EVENT_DB_NOTIFY);
        // Recorded before onNotify runs, so the code is kept even when the callback removes this
        // client from the area.
        codes.push_back(code);
        recnos.push_back(std::uint32_t(mp2.num()));
        if (onNotify) onNotify(code);
    }
    // Swapping hands over the codes and leaves the list empty, so each check starts afresh. The
    // record numbers are cleared with them; read recnos before calling this.
    std::vector<int> take() {
        std::vector<int> out;
        out.swap(codes);
        recnos.clear();
        return out;
    }
    std::vector<int> codes;
    std::vector<std::uint32_t> recnos;
    std::function<void(int)> onNotify;
};

}  // namespace

TEST_F(WorkAreaTest, ClientsHearEveryMoveAndChangeWithTheFixedCodes) {
    makeTable("t.dbf", 3);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    auto rec = std::make_shared<Recorder>();
    dbRegisterClient(Value(rec));
    dbRegisterClient(Value(rec));  // once only
    EXPECT_EQ(dbClientList().arr()->size(), 1u);

    struct Case {
        const char* what;
        std::function<void()> op;
        std::vector<int> codes;
    };
    // The cases share one table and run in this order, each starting from what the one before
    // left. The write goes to the last record, the recall undoes the delete so that the pack
    // removes nothing, and the zap empties the table for the append below.
    const Case cases[] = {
        {"go top", [] { dbGoTop(); }, {8, 10}},
        {"skip", [] { dbSkip(); }, {8, 10}},
        {"go to", [] { dbGoto(3); }, {8, 10}},
        {"go bottom", [] { dbGoBottom(); }, {8, 10}},
        {"field write", [] { fieldPut(1, Value("x")); }, {6}},
        {"delete", [] { dbDelete(); }, {6}},
        {"recall", [] { dbRecall(); }, {6}},
        {"append", [] { dbAppend(); }, {8, 7}},
        {"position", [] { dbGoPosition(50); }, {8, 10}},
        {"pack", [] { dbPack(); }, {11, 8, 10}},
        {"zap", [] { dbZap(); }, {11}},
    };
    for (const auto& c : cases) {
        rec->take();
        c.op();
        EXPECT_EQ(rec->take(), c.codes) << c.what;
    }
    // The record number sent is the one after the move.
    rec->take();
    ASSERT_TRUE(dbAppend());
    // After the zap the new record is number 1. back() takes the last notification of the append,
    // which is sent when the area is already on it.
    EXPECT_EQ(rec->recnos.back(), 1u);
}

TEST_F(WorkAreaTest, SuspensionNestsAndNothingIsReplayed) {
    makeTable("t.dbf", 3);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    auto rec = std::make_shared<Recorder>();
    dbRegisterClient(Value(rec));
    dbSuspendNotifications();
    dbSuspendNotifications();
    dbSkip();
    // Two suspensions need two resumptions, so the skip after this first one must still go
    // unheard.
    dbResumeNotifications();
    dbSkip();
    EXPECT_TRUE(rec->codes.empty());
    dbResumeNotifications();
    EXPECT_TRUE(rec->codes.empty());
    dbSkip(-1);
    EXPECT_EQ(rec->take(), (std::vector<int>{8, 10}));
    dbSuspendNotifications();
    dbSuspendNotifications();
    // Ends both suspensions at once, however deeply they are nested, so the next skip is heard
    // without any resume.
    dbResetNotifications();
    dbSkip();
    EXPECT_EQ(rec->take(), (std::vector<int>{8, 10}));

    // A client may deregister itself while being notified; the others still hear the event.
    auto second = std::make_shared<Recorder>();
    dbRegisterClient(Value(second));
    // A weak reference, because the recorder stores this callback: a shared one would make the
    // recorder own itself and it would never be released.
    rec->onNotify = [weak = std::weak_ptr<Recorder>(rec)](int) {
        if (auto self = weak.lock()) dbDeregisterClient(Value(self));
    };
    dbSkip();
    EXPECT_EQ(second->take(), (std::vector<int>{8, 10}));
    EXPECT_EQ(dbClientList().arr()->size(), 1u);

    auto err = raisedError([] { dbRegisterClient(Value("not an object")); });
    ASSERT_TRUE(err);
    dbCloseArea();
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    EXPECT_TRUE(dbClientList().arr()->empty());  // closing dropped the clients
}

TEST_F(WorkAreaTest, ANotificationReachesTheClientsRegisteredWhenItBegan) {
    makeTable("t.dbf", 3);
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t.dbf"), "", false));
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    auto late = std::make_shared<Recorder>();
    dbRegisterClient(Value(first));
    dbRegisterClient(Value(second));
    // The first client swaps the second for a new one on the first code it hears; the area holds the only
    // reference to the second.
    std::vector<int> secondHeard;
    // Kept in the test and not in the recorder, since the recorder is gone by the time its codes
    // are checked.
    second->onNotify = [&secondHeard](int code) { secondHeard.push_back(code); };
    std::weak_ptr<Recorder> secondRef = second;
    bool swapped = false;
    first->onNotify = [&](int) {
        // exchange() returns the old value and sets the flag in one step, so the swap happens on
        // code 8 and the later call for code 10 returns at once.
        if (std::exchange(swapped, true)) return;
        dbDeregisterClient(Value(ObjectRef(secondRef.lock())));
        dbRegisterClient(Value(late));
    };
    // Gives up the test's own reference, which leaves the area to keep the second client alive.
    // Without this the expired() check below could not hold.
    second.reset();
    dbSkip();
    EXPECT_EQ(first->take(), (std::vector<int>{8, 10}));
    EXPECT_EQ(secondHeard, (std::vector<int>{8}));    // dropped during the round of 8, which still reached it
    EXPECT_TRUE(secondRef.expired());                 // and released once that round was over
    EXPECT_EQ(late->take(), (std::vector<int>{10}));  // registered between the two codes
    EXPECT_EQ(dbClientList().arr()->size(), 2u);
}

TEST_F(WorkAreaTest, AppendedBlocksKeepTheirOrderReachTheOrdersAndEndOnTheLastRecord) {
    struct Case {
        const char* what;
        const char* engine;
        const char* file;
        bool shared, indexed;
    };
    const Case cases[] = {
        {"exclusive", "DBFNTX", "a.dbf", false, false},
        {"exclusive with an order", "DBFNTX", "b.dbf", false, true},
        {"shared", "DBFNTX", "c.dbf", true, false},
        {"text table", "SDFDBE", "d.sdf", false, false},
    };
    dbeLoad("SDFDBE");
    // Records of NAME C(6), N N(4): delete flag, name, number.
    const char block[] = " delta    2 alpha    3 gamma    4";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dbCreate(dir.file(c.file), structure({row("NAME", "C", 6), row("N", "N", 4)}), c.engine);
        ASSERT_TRUE(dbUseArea(true, c.engine, dir.file(c.file), "BLOCK", c.shared));
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value("first"));
        // The order is created when the first record already has its name, so that key comes from
        // building the order, while the three others have to be added by the block append.
        if (c.indexed) ordCreate(dir.file("b_name.ntx"), "BYNAME", "NAME");
        fieldPut(2, Value(1));  // a change still in the buffer is written before the block
        WorkArea& area = *WorkAreas::forThisThread().current();
        // Three records of 11 bytes each follow the one already there, so the area ends on record
        // 4, with "gamma " in its buffer.
        EXPECT_EQ(area.appendBlock(block, 3), 3u);
        EXPECT_EQ(recNo(), 4u);
        EXPECT_FALSE(eof());
        EXPECT_EQ(fieldGet(1).str(), "gamma ");
        dbUnlock();
        if (c.indexed) {
            std::vector<std::string> names;
            // By the order the block's second record comes first: alpha, delta, first, gamma. A
            // record missing from the order would be missing from this walk.
            for (dbGoTop(); !eof(); dbSkip(1)) names.push_back(fieldGet(1).str());
            EXPECT_EQ(names, (std::vector<std::string>{"alpha ", "delta ", "first ", "gamma "}));
        }
        dbCloseArea();
        // Opened again without the order, so the walk follows the record numbers and shows the
        // block in the sequence it was given, after the first record with its buffered 1 written.
        ASSERT_TRUE(dbUseArea(true, c.engine, dir.file(c.file), "BLOCK", false));
        std::vector<std::string> stored;
        for (dbGoTop(); !eof(); dbSkip(1))
            stored.push_back(fieldGet(1).str() + std::to_string(int(fieldGet(2).num())));
        EXPECT_EQ(stored, (std::vector<std::string>{"first 1", "delta 2", "alpha 3", "gamma 4"}));
        dbCloseArea();
    }
}

TEST_F(WorkAreaTest, ARereadShowsWhatAnotherOpenWroteSinceAndKeepsAChangedRecord) {
    makeTable("s.dbf", 50);
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("s"), "READER", true));
    // The area number is kept because the next open selects another area.
    const int reader = select();
    for (dbGoTop(); recNo() < 20; dbSkip()) {
    }  // records read ahead
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("s"), "WRITER", true));
    dbGoto(20);
    // The table is open shared, so the writer locks the record before changing it. It commits
    // before it unlocks, so that the change is in the file when others may take the record.
    ASSERT_TRUE(dbRLock());
    fieldPut(1, Value("CHANGED"));
    dbCommit();
    dbUnlock();
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("APPENDED"));
    dbCommit();
    dbUnlock();

    dbSelectArea(reader);
    dbRefresh();
    // Rereading keeps the position: the area is still on 20 but shows the new name, and the record
    // count takes in the appended one.
    EXPECT_EQ(recNo(), 20u);
    EXPECT_EQ(fieldGet(1).str(), "CHANGED   ");
    EXPECT_EQ(lastRec(), 51u);
    dbSelectArea("WRITER");
    // Record 21 is the one after the reader's position, so it may well be among those read ahead;
    // the skip below must fetch it anew.
    dbGoto(21);
    ASSERT_TRUE(dbRLock());
    fieldPut(1, Value("NEXT"));
    dbCommit();
    dbUnlock();
    dbSelectArea(reader);
    dbRefresh();
    dbSkip();
    EXPECT_EQ(fieldGet(1).str(), "NEXT      ") << "what was read ahead is gone";
    dbGoBottom();
    EXPECT_EQ(fieldGet(1).str(), "APPENDED  ");

    // A change not yet written stays in the buffer.
    dbGoto(5);
    ASSERT_TRUE(dbRLock());
    fieldPut(1, Value("MINE"));
    // The new name is in the buffer and not in the file yet, so rereading the record here would
    // lose it.
    dbRefresh();
    EXPECT_EQ(fieldGet(1).str(), "MINE      ");
    dbCommit();
    dbUnlock();
    dbCloseAll();
}
