// Pack and zap of the focused table in a running editor, by Alt+K and Alt+Z in the browse.

#include "platform/sys/error.h"
#include "platform/value/text.h"
#include "support/area_walk.h"
#include "support/child_locks.h"
#include "support/counted_breaks.h"
#include "support/file_bytes.h"
#include "support/lock_holder.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::Value;
using xpp::test::GuiDriver;

namespace {

// What the window's area holds after a command: where, under what name, how.
struct AreaFacts {
    // area is the one the window owns and select the one currently selected in the editor. They
    // are kept apart so that a command which leaves another area selected is noticed.
    int area = 0, select = 0, order = 0, orders = 0;
    std::string alias, bag1, bag2;
    bool shared = false;
    std::uint32_t lastRec = 0, recNo = 0;
    std::vector<std::string> byName, byAge;  // NAME values walked in each order
};

// A test builds its table, takes facts() or allFiles() as the state before, sends the command with
// press() and compares. The helpers expect the two orders in a fixed place, NAME as 1 and AGE as
// 2.
class PackZapTest : public zytest::EditorDialogTest {
  protected:
    // NAME C 10, AGE N 3: "P1" ... "P10" with AGE 100 - n * 10, so that the two orders run opposite ways;
    // records 2, 5 and 7 deleted. Opened shared with NAME.NTX and AGE.NTX, AGE controlling.
    void startPeople() {
        file = data.file("P.DBF");
        std::vector<std::vector<Value>> recs;
        // P1 gets AGE 90 and P10 gets 0. By NAME the walk starts P1, P10, P2, as text sorts, and
        // by AGE it starts P10, P9, P8.
        for (int i = 1; i <= 10; ++i) recs.push_back({Value("P" + std::to_string(i)), Value(100 - i * 10)});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}}, recs);
        start(file, [&] {
            xpp::ordCreate(data.file("NAME.NTX"), "NAME", "NAME");
            xpp::ordCreate(data.file("AGE.NTX"), "AGE", "AGE");
            for (std::uint32_t r : {2u, 5u, 7u}) {
                xpp::dbGoto(r);
                // The table is open shared, so each record has to be locked before it can be
                // marked deleted.
                ASSERT_TRUE(xpp::dbRLock());
                xpp::dbDelete();
            }
            xpp::dbCommit();
            xpp::dbUnlockAll();
            xpp::ordSetFocus(2);
            // The last record by AGE is P1, record 1. Starting at this end makes it visible when a
            // pack puts the pointer on the first record of the order instead.
            xpp::dbGoBottom();
        });
        ASSERT_TRUE(inEditor([&] {
            alias = xpp::alias(window->area);
            browse->cargo = Value::array({Value(5)});  // a deleted record on the browse's stack
        }));
    }
    // Walking both orders moves the pointer and changes the controlling order, so both are noted
    // first and put back at the end. A test can call this between commands without disturbing
    // them.
    AreaFacts facts() {
        AreaFacts f;
        EXPECT_TRUE(inEditor([&] {
            f.area = window->area;
            f.select = xpp::select();
            f.alias = xpp::alias(window->area);
            // If no table is open, the remaining facts keep their zero and empty values, and the
            // comparisons in the test fail instead of the calls below.
            if (!xpp::used()) return;
            f.order = xpp::ordNumber();
            f.orders = xpp::ordCount();
            f.bag1 = xpp::ordBagName(1);
            f.bag2 = xpp::ordBagName(2);
            // The answer is tested for its type before it is read as a logical, so another kind of
            // value counts as not shared.
            const Value shared = xpp::dbInfo(5);
            f.shared = shared.isLogical() && shared.log();
            f.lastRec = xpp::lastRec();
            f.recNo = xpp::recNo();
            const int order = xpp::ordNumber();
            for (int o : {1, 2}) {
                xpp::ordSetFocus(o);
                for (std::uint32_t r : zytest::walkTopDown()) {
                    xpp::dbGoto(r);
                    (o == 1 ? f.byName : f.byAge).push_back(xpp::rtrim(xpp::fieldGet(1).str()));
                }
            }
            // The order is set before the record, so that the pointer ends on the noted record
            // whatever setting the order does to it.
            xpp::ordSetFocus(order);
            xpp::dbGoto(f.recNo);
        }));
        return f;
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (const auto& b : GuiDriver::messageBoxes()) out.push_back(b.title + ": " + b.text);
        return out;
    }
    // The bytes of the table and both indexes in one string, so a single comparison shows whether
    // a command wrote to one of them.
    std::string allFiles() {
        return zytest::readBytes(file) + "|" + zytest::readBytes(data.file("NAME.NTX")) + "|" +
               zytest::readBytes(data.file("AGE.NTX"));
    }
    // The answers are queued in the order of the questions and before the key, since the boxes
    // open while the key is being handled. Old boxes are cleared, so boxTexts() afterwards lists
    // those of this command. The empty call at the end meets the editor's thread before the caller
    // looks at the result.
    void press(int key, const std::vector<std::string>& answers) {
        GuiDriver::clearMessageBoxes();
        for (const auto& a : answers) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(GuiDriver::focus(*browse));
        ASSERT_TRUE(GuiDriver::pressKey(*browse, key));
        ASSERT_TRUE(inEditor([] {}));
    }
    // Whether the window's status line follows the table: a change of order shows in it.
    bool statusFollows() {
        std::string before, after;
        EXPECT_TRUE(inEditor([&] {
            before = window->statusText();
            // Nothing but the order is changed between the two readings, so the window has to pick
            // up the new tag by itself. Order 2 is set again afterwards because the tests expect
            // AGE to control.
            xpp::ordSetFocus(1);
            after = window->statusText();
            xpp::ordSetFocus(2);
        }));
        return before.find("TAG: AGE") != std::string::npos && after.find("TAG: NAME") != std::string::npos;
    }

    std::string file, alias;
};

TEST_F(PackZapTest, PackOfASharedTableWithTwoNtxFilesKeepsAreaAliasOrderAndBothIndexes) {
    startPeople();
    const AreaFacts was = facts();
    // Two questions and the closing message make three boxes, so three answers are needed.
    press(xpp::keyAlt('K'), {"Yes", "Yes", "OK"});

    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Pack: Pack this table?", "Pack: Are you sure?",
                                                    "Pack: Finished pack on this table"}));
    const AreaFacts now = facts();
    EXPECT_EQ(now.area, was.area);
    EXPECT_EQ(now.select, was.area);
    EXPECT_EQ(now.alias, alias);
    EXPECT_TRUE(now.shared);
    EXPECT_EQ(now.orders, 2);
    EXPECT_EQ(now.order, 2);
    EXPECT_EQ(now.bag1, "NAME.NTX");
    EXPECT_EQ(now.bag2, "AGE.NTX");
    // Ten records less the deleted 2, 5 and 7.
    EXPECT_EQ(now.lastRec, 7u);
    // Both walks hold the same seven names. P10 comes straight after P1 here because the key is
    // compared as text.
    EXPECT_EQ(now.byName, (std::vector<std::string>{"P1", "P10", "P3", "P4", "P6", "P8", "P9"}));
    EXPECT_EQ(now.byAge, (std::vector<std::string>{"P10", "P9", "P8", "P6", "P4", "P3", "P1"}));
    std::vector<std::string> natural;
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::recNo(), 7u);  // the first record of the AGE order
        for (std::uint32_t r = 1; r <= 7; ++r) {
            xpp::dbGoto(r);
            natural.push_back(xpp::rtrim(xpp::fieldGet(1).str()));
        }
        // The stack held record number 5, which was P5. After the pack number 5 is P8, so old
        // numbers would lead to the wrong records and the stack must be empty.
        EXPECT_EQ(browse->cargo.arr()->size(), 0u);
    }));
    EXPECT_EQ(natural, (std::vector<std::string>{"P1", "P3", "P4", "P6", "P8", "P9", "P10"}));
    EXPECT_TRUE(statusFollows());
}

TEST_F(PackZapTest, ATableOpenInAnotherProcessIsLeftAsItWasAndBackInItsWindow) {
    startPeople();
    const AreaFacts was = facts();
    const std::string files = allFiles();
    {
        // Even a shared hold by someone else rules out the exclusive open that a pack needs. The
        // block ends the hold before the zap is tried against another holder.
        zytest::ChildFlock other(file, false);  // another program has the table open shared
        ASSERT_TRUE(other.held());
        press(xpp::keyAlt('K'), {"Yes", "Yes", "OK"});
    }
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Pack: Pack this table?", "Pack: Are you sure?",
                                                    "Error!: Couldn't open table exclusively"}));
    // The refusal comes after both questions were answered with Yes, and still no byte of the
    // three files may differ.
    EXPECT_EQ(allFiles(), files);
    {
        zytest::LockHolder other(file, zytest::LockHolder::Record, 1);  // another editor thread has it open
        ASSERT_TRUE(other.locked());
        press(xpp::keyAlt('Z'), {"Yes", "Yes", "OK"});
    }
    EXPECT_EQ(boxTexts().back(), "Error!: Couldn't open table exclusively");
    EXPECT_EQ(allFiles(), files);
    // Taken after both refusals: the table must be open shared again in the same area, with both
    // orders and AGE controlling.
    const AreaFacts now = facts();
    EXPECT_EQ(now.area, was.area);
    EXPECT_EQ(now.alias, alias);
    EXPECT_TRUE(now.shared);
    EXPECT_EQ(now.order, 2);
    EXPECT_EQ(now.orders, 2);
    EXPECT_EQ(now.lastRec, 10u);
    EXPECT_EQ(now.byAge, was.byAge);
    // No record was renumbered, so the number on the stack is still good and must be kept, unlike
    // after a pack that succeeds.
    ASSERT_TRUE(inEditor([&] { EXPECT_EQ(browse->cargo.arr()->size(), 1u); }));
    EXPECT_TRUE(statusFollows());
}

TEST_F(PackZapTest, NoToEitherQuestionLeavesTheFilesAsTheyWere) {
    startPeople();
    const std::string files = allFiles();
    for (const auto& answers : {std::vector<std::string>{"No"}, std::vector<std::string>{"Yes", "No"}}) {
        SCOPED_TRACE(answers.size());
        for (int key : {'K', 'Z'}) {
            press(xpp::keyAlt(char(key)), answers);
            // One box for a No at once, two for Yes and then No. A further box would mean that the
            // command went on after the No.
            EXPECT_EQ(boxTexts().size(), answers.size());
            EXPECT_EQ(allFiles(), files);
        }
    }
    EXPECT_EQ(facts().lastRec, 10u);
}

TEST_F(PackZapTest, AnExclusiveTableIsPackedInPlace) {
    file = makeNames("E.DBF", {"A", "B", "C", "D"});
    editor =
        std::make_unique<zytest::EditorThread>(Value(data.path().string() + "/"), Value(), Value("DBFNTX"));
    ASSERT_TRUE(inEditor([&] {
        // The window is opened here and not by start(), because this test needs the table
        // exclusive. That is also why the records below are deleted without a lock.
        window = zy::OpenTableWindow(editor->main, file, "DBFNTX", true, false);
        ASSERT_TRUE(window);
        xpp::dbSelectArea(window->area);
        for (std::uint32_t r : {1u, 3u}) {
            xpp::dbGoto(r);
            xpp::dbDelete();
        }
        // The browse is found by its type among the children of the drawing area. It is checked
        // after the call, since press() needs it for the focus.
        for (const auto& c : window->drawingArea()->childList())
            if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) browse = b;
        alias = xpp::alias(window->area);
    }));
    ASSERT_TRUE(browse);
    const int area = window->area;
    press(xpp::keyAlt('K'), {"Yes", "Yes", "OK"});
    EXPECT_EQ(boxTexts().back(), "Pack: Finished pack on this table");
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(window->area, area);
        EXPECT_EQ(xpp::select(), area);
        EXPECT_EQ(xpp::alias(area), alias);
        // The table was not shared before and must not become so by the pack.
        EXPECT_FALSE(xpp::dbInfo(5).log());
        // A and C were deleted, so two records are left and B moves from record 2 to record 1.
        EXPECT_EQ(xpp::lastRec(), 2u);
        xpp::dbGoto(1);
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(1).str()), "B");
    }));
}

TEST_F(PackZapTest, ZapOfACdxTableOpensItsStructuralIndexOnceWithTheOrderItHad) {
    file = makeNames("C.DBF", {"B", "A", "C"});
    {  // The structural index with two tags, made before the editor opens the table.
        zytest::AreasClosed closeAll;
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFCDX", file, "MAKE", false));
        xpp::ordCreate(data.file("C.CDX"), "NAME", "NAME");
        xpp::ordCreate(data.file("C.CDX"), "BACK", "DESCEND(NAME)");
        xpp::dbCloseArea();
    }
    editor =
        std::make_unique<zytest::EditorThread>(Value(data.path().string() + "/"), Value(), Value("DBFCDX"));
    ASSERT_TRUE(inEditor([&] {
        window = zy::OpenTableWindow(editor->main, file, "DBFCDX", false, false);
        ASSERT_TRUE(window);
        xpp::dbSelectArea(window->area);
        // No index is opened here: C.CDX bears the name of the table and comes up with it,
        // bringing both tags.
        ASSERT_EQ(xpp::ordCount(), 2);
        // The second tag is chosen because a reopened table that merely fell back to its first
        // order would otherwise pass.
        xpp::ordSetFocus(2);
        for (const auto& c : window->drawingArea()->childList())
            if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) browse = b;
    }));
    ASSERT_TRUE(browse);
    press(xpp::keyAlt('Z'), {"Yes", "Yes", "OK"});
    EXPECT_EQ(boxTexts().back(), "Zap: Finished zap on this table");
    ASSERT_TRUE(inEditor([&] {
        EXPECT_EQ(xpp::select(), window->area);
        EXPECT_EQ(xpp::lastRec(), 0u);
        // Opening the table brings its structural index along. If the zap then added the same file
        // again, there would be more than two orders.
        EXPECT_EQ(xpp::ordCount(), 2);
        EXPECT_EQ(xpp::ordSetFocus(), "BACK");
        EXPECT_TRUE(xpp::dbInfo(5).log());
    }));
}

TEST_F(PackZapTest, ZapEmptiesTheTableAndBothIndexes) {
    startPeople();
    press(xpp::keyAlt('Z'), {"Yes", "Yes", "OK"});
    EXPECT_EQ(boxTexts().back(), "Zap: Finished zap on this table");
    const AreaFacts now = facts();
    EXPECT_EQ(now.alias, alias);
    EXPECT_EQ(now.lastRec, 0u);
    EXPECT_EQ(now.orders, 2);
    EXPECT_EQ(now.order, 2);
    // The indexes are walked too, because a last record of 0 says nothing about keys left behind
    // in them.
    EXPECT_TRUE(now.byName.empty());
    EXPECT_TRUE(now.byAge.empty());
    ASSERT_TRUE(inEditor([&] { EXPECT_EQ(browse->cargo.arr()->size(), 0u); }));
    // The zapped table takes new records in both orders.
    ASSERT_TRUE(inEditor([&] {
        // The append in a shared table leaves the new record locked for writing, so the field can
        // be put at once. The lock is released after the commit.
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(1, Value("NEW"));
        xpp::dbCommit();
        xpp::dbUnlockAll();
        // One key in each order shows that both indexes are open and kept up after the zap.
        EXPECT_EQ(xpp::ordKeyCount(1), 1u);
        EXPECT_EQ(xpp::ordKeyCount(2), 1u);
    }));
}

TEST_F(PackZapTest, AnOrderKeyThatFailsOnALaterRecordStopsThePackBeforeAnyFileChanges) {
    // Six records, the second deleted; AGE.NTX's key cannot be made once a record's AGE is 99, which
    // record 4 comes to behind the orders' back.
    file = data.file("K.DBF");
    std::vector<std::vector<Value>> recs;
    for (int i = 1; i <= 6; ++i) recs.push_back({Value("P" + std::to_string(i)), Value(i * 10)});
    zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}}, recs);
    std::atomic<int> errors{0};
    xpp::setDefaultErrorBlock(zytest::countingBreak(errors));
    // The destructor removes the handler on every way out, a failed ASSERT included. It is
    // declared after errors and so destroyed before it, and the block never outlives its counter.
    struct HandlerBack {
        ~HandlerBack() { xpp::setDefaultErrorBlock(Value()); }
    } handlerBack;
    // For other ages the key is a text of three characters. At 99 it adds a text to a number,
    // which fails. The ages start as 10 to 60, so the index can be built first.
    const std::string key = "IIF(AGE = 99, AGE + 'X', STR(AGE, 3))";
    start(file, [&] {
        xpp::ordCreate(data.file("NAME.NTX"), "NAME", "NAME");
        xpp::ordCreate(data.file("AGE.NTX"), "AGE", key);
        xpp::dbGoto(2);
        ASSERT_TRUE(xpp::dbRLock());
        xpp::dbDelete();
        xpp::dbCommit();
        xpp::dbUnlockAll();
        const int area = xpp::select();
        // The same file is opened in a second area without its indexes. Changing AGE there does
        // not evaluate the key, so record 4 can take 99 while AGE.NTX still holds its old key for
        // 40.
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "BEHIND", true));
        xpp::dbGoto(4);
        ASSERT_TRUE(xpp::dbRLock());
        xpp::fieldPut(2, Value(99));
        xpp::dbCommit();
        xpp::dbCloseArea();
        // Closing the second area leaves the window's area unselected, so it is selected again
        // before the order is set.
        xpp::dbSelectArea(area);
        xpp::ordSetFocus(2);
        xpp::dbGoto(1);
    });
    // Read after the change to record 4, so the comparison below shows only what the pack itself
    // did.
    const std::string files = zytest::readBytes(file) + "|" + zytest::readBytes(data.file("NAME.NTX")) + "|" +
                              zytest::readBytes(data.file("AGE.NTX"));
    press(xpp::keyAlt('K'), {"Yes", "Yes", "OK"});
    // The failing key is reported in a message box and must not reach the program's error handler.
    EXPECT_EQ(errors.load(), 0);
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message. Record 2 is deleted and 4 is the first record whose key fails.
    EXPECT_EQ(texts[2].rfind("Error!: Can't evaluate expression (Key " + key + ") on record 4", 0), 0u)
        << texts[2];
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of three files.
    EXPECT_TRUE(zytest::readBytes(file) + "|" + zytest::readBytes(data.file("NAME.NTX")) + "|" +
                    zytest::readBytes(data.file("AGE.NTX")) ==
                files);
    // No file of these names may be left beside the indexes when the pack gives up.
    EXPECT_FALSE(std::filesystem::exists(data.file("AGE.NTX.pk~")));
    EXPECT_FALSE(std::filesystem::exists(data.file("NAME.NTX.pk~")));
    ASSERT_TRUE(inEditor([&] {
        // The window has its table back as it was: selected, shared, AGE controlling and six
        // records, the deleted one among them.
        EXPECT_EQ(xpp::select(), window->area);
        EXPECT_TRUE(xpp::dbInfo(5).log());
        EXPECT_EQ(xpp::ordCount(), 2);
        EXPECT_EQ(xpp::ordNumber(), 2);
        EXPECT_EQ(xpp::lastRec(), 6u);
    }));
}

}  // namespace
