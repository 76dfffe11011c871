// Bulk replace, bulk delete and recall in a running editor, opened by their keys in the browse.
#include <atomic>

#include "app/common/progress_bar.h"
#include "app/forms/controls.h"
#include "platform/dbe/filter_functions.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/convert.h"
#include "support/area_walk.h"
#include "support/child_locks.h"
#include "support/counted_breaks.h"
#include "support/file_bytes.h"
#include "support/lock_holder.h"
#include "support/other_runtime.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::Value;
using xpp::test::GuiDriver;

namespace {

// The bytes of record `recno` (deletion flag first) as the table file holds them.
std::string recordBytes(const std::string& file, std::uint32_t recno) {
    // Byte 0 is the deletion flag, so a field starts at one plus the widths before it. In the
    // people table NAME is at 1, AGE at 11 and FLAG at 14, which is where the substr calls below
    // get their offsets.
    return zytest::dbfRecordBytes(file, recno);
}

// Where DBFNTX locks record `recno` for every other process.
constexpr std::uint64_t kNtxRecordLock = 1000000000ull;

// The program's error handler for the editor's thread: counts the errors and breaks off, as the user's
// "Cancel" in the error box does.
class BulkCommandsTest : public zytest::EditorDialogTest {
  protected:
    void SetUp() override {
        // The base fixture is set up first; then boxes noted earlier are dropped, so that boxTexts
        // starts empty in each test.
        EditorDialogTest::SetUp();
        GuiDriver::clearMessageBoxes();
        xpp::setDefaultErrorBlock(zytest::countingBreak(errors));
    }
    void TearDown() override {
        EditorDialogTest::TearDown();
        // The block counts into a member of this fixture, so it is taken out before the fixture
        // goes. The base teardown runs first, with the counting still in place.
        xpp::setDefaultErrorBlock(Value());
    }

    // NAME C 10, AGE N 3, FLAG L: "P1" ... with AGE 10, 20, ... (record n: n * 10); FLAG on record `flagged`.
    std::string makePeople(const std::string& name, int count, int flagged = 0) {
        const std::string file = data.file(name);
        std::vector<std::vector<Value>> recs;
        // AGE holds three digits, so the value wraps at 1000: record 99 gets 990, record 100 gets
        // 0. Records count from 1, so the default `flagged` of 0 sets no flag at all.
        for (int i = 1; i <= count; ++i)
            recs.push_back({Value("P" + std::to_string(i)), Value(i * 10 % 1000), Value(i == flagged)});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}, {"FLAG", "L", 1, 0}}, recs);
        return file;
    }
    std::shared_ptr<xpp::XbpSle> entry(const xpp::XbpDialog& d, const std::string& name) {
        return zy::kit::Find<xpp::XbpSle>(d, name);
    }
    void type(const xpp::XbpDialog& d, const std::string& name, const std::string& text) {
        auto e = entry(d, name);
        ASSERT_TRUE(e) << name;
        // Empty text comes here too, since it has no character other than a blank either.
        if (text.find_first_not_of(' ') == std::string::npos)  // blanks: nothing for typeInto to wait on
            ASSERT_TRUE(GuiDriver::typeText(*e, text) && inEditor([] {}));
        else
            xpp::test::typeInto(*e, text);
    }
    // Moves the browse's cursor to record `recno` (rows from the top) and column `col`.
    void cursorTo(std::uint32_t recno, int col) {
        ASSERT_TRUE(GuiDriver::focus(*browse));
        // An empty call in the editor's thread serves as a wait: once it has run, the editor has
        // got through what was sent before it. The tests use the same call before they check that
        // something did not happen.
        ASSERT_TRUE(inEditor([] {}));
        // One Down is sent for each record number between, so the records must follow one another
        // in the browse, and the cursor can only go down. A start below `recno` sends nothing and
        // fails at the last check.
        for (std::uint32_t r = recNo(); r < recno; ++r)
            ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_DOWN));
        // Column 1 shows the record number, so the first field is column 2 and the second column
        // 3. The count starts at 2: the cursor is expected in the first field's column on entry,
        // and the column reached is not checked.
        for (int c = 2; c < col; ++c) ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_RIGHT));
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_EQ(recNo(), recno);
    }
    // Presses the dialog's action button with the answers armed, and waits until the dialog has ended, the
    // focus given back included.
    void press(const xpp::XbpDialog& d, const std::string& button, const std::string& title,
               const std::vector<std::string>& answers) {
        // The answers are queued before the click because the boxes come up while the command
        // runs. Give one answer for each box expected, in the order the boxes appear.
        for (const auto& a : answers) GuiDriver::answerNextMessageBox(a);
        ASSERT_TRUE(click(d, button));
        // Only after the dialog has ended are the records written and the boxes complete, so
        // callers can check the file and the texts straight away.
        ASSERT_TRUE(xpp::test::waitEnded(d)) << title;
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (const auto& b : GuiDriver::messageBoxes()) out.push_back(b.title + ": " + b.text);
        return out;
    }
    bool anyRecordLockedForChild(const std::string& file, std::uint32_t count) {
        // The lock bytes of neighbouring records lie side by side, so one range covers them: for 8
        // records it runs from 1000000001 to 1000000008. The question is put from another process,
        // which is where such a lock matters.
        return zytest::rangeLockedForChild(file, kNtxRecordLock + 1, count);
    }
    // Raised in the editor's thread and read in the test's, hence atomic.
    std::atomic<int> errors{0};
};

TEST_F(BulkCommandsTest, ReplaceWithForWritesExactlyTheMatchingRecordsAndLeavesNoLock) {
    const std::string file = makePeople("P.DBF", 8);
    // The index is made inside the editor, so it is open there and has to be kept up while the
    // replace runs.
    start(file, [&] { xpp::ordCreate(data.file("NAME.NTX"), "NAME", "NAME"); });
    cursorTo(3, 3);  // the AGE column
    // Whole records are kept, so a change to the deletion flag or to another field would show as
    // well as one to AGE.
    std::vector<std::string> before;
    for (std::uint32_t r = 1; r <= 8; ++r) before.push_back(recordBytes(file, r));

    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{423, 352}));
    auto next = zy::kit::Find<xpp::XbpSpinbutton>(*d, "Next");
    ASSERT_TRUE(next);
    // The upper limit is what lies after the current record: the cursor is on 3 of 8, which leaves
    // 5.
    EXPECT_EQ(next->numLimits(), (std::pair<std::int64_t, std::int64_t>{0, 5}));
    type(*d, "With", "7");
    // AGE is ten times the record number, so this chooses records 5 to 8. The cursor stands on 3,
    // outside the chosen ones, and has to be there again at the end.
    type(*d, "For", "AGE > 40");
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("bulk_replace_dialog.png"));
    press(*d, "Replace", "Bulk Replace Data", {"Yes", "OK"});

    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Replace: AGE with 7?", "Bulk Replace: Finished"}));
    for (std::uint32_t r = 1; r <= 8; ++r) {
        SCOPED_TRACE(r);
        const std::string now = recordBytes(file, r);
        // Numbers are stored right-aligned, so 7 in a field three wide is two blanks and the
        // digit.
        if (r * 10 > 40)
            EXPECT_EQ(now.substr(11, 3), "  7");
        else
            EXPECT_EQ(now, before[r - 1]);
    }
    EXPECT_FALSE(anyRecordLockedForChild(file, 8));
    EXPECT_EQ(recNo(), 3u);
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(BulkCommandsTest, NextTwoFromTheCurrentRecordSkipsARecordLockedElsewhere) {
    const std::string file = makePeople("P.DBF", 6);
    start(file);
    cursorTo(3, 2);  // the NAME column
    const std::string locked = recordBytes(file, 4);
    // Record 4 is the second of the two records that Next will cover, so the pass is sure to meet
    // the lock.
    zytest::LockHolder holder(file, zytest::LockHolder::Record, 4);
    ASSERT_TRUE(holder.locked());

    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    type(*d, "With", "'NEW'");
    auto next = zy::kit::Find<xpp::XbpSpinbutton>(*d, "Next");
    // The control belongs to the editor, so its value is set in the editor's thread. The null test
    // comes first, as the call uses `next` at once.
    ASSERT_TRUE(next && inEditor([&] { next->setData(2); }));
    press(*d, "Replace", "Bulk Replace Data", {"Yes", "OK"});
    holder.release();

    EXPECT_EQ(recordBytes(file, 3).substr(1, 10), "NEW       ");
    EXPECT_EQ(recordBytes(file, 4), locked);
    // Record 5 keeps its name: the locked record 4 counts as one of the two, and the pass does not
    // go further to make up for it.
    for (std::uint32_t r : {1u, 2u, 5u, 6u})
        EXPECT_EQ(recordBytes(file, r).substr(1, 10), "P" + std::to_string(r) + std::string(8, ' '));
    EXPECT_EQ(boxTexts().back(),
              "Bulk Replace: Finished, but 1 record was locked and not updated (the first is record 4)");
    EXPECT_EQ(recNo(), 3u);
}

// Another program holds a record, or the whole table, locked at its own offsets while a pass runs: every
// other chosen record is changed, the held ones are left, and the end says how many were left and the first.
TEST_F(BulkCommandsTest, RecordsAnotherProgramHoldsAreLeftAndTheEndSaysHowManyAndWhichFirst) {
    struct Case {
        const char* name;
        std::string engine;
        bool replace;        // else delete
        std::string cFor;    // "AGE > 20" chooses records 3 to 6
        std::uint32_t held;  // 0: the file lock
        std::string told;
    };
    const std::string but = "Finished, but ";
    // With a file lock every chosen record is held, so the number told is the number chosen: AGE >
    // 20 gives records 3 to 6, four with 3 as the first; without a condition it is all six, from
    // record 1.
    const Case cases[] = {
        {"NTX replace all, record 4", "DBFNTX", true, "", 4,
         "Bulk Replace: " + but + "1 record was locked and not updated (the first is record 4)"},
        {"CDX replace for, record 4", "DBFCDX", true, "AGE > 20", 4,
         "Bulk Replace: " + but + "1 record was locked and not updated (the first is record 4)"},
        {"NTX delete for, record 5", "DBFNTX", false, "AGE > 20", 5,
         "Bulk Delete: " + but + "1 record was locked and not updated (the first is record 5)"},
        {"CDX delete all, record 2", "DBFCDX", false, "", 2,
         "Bulk Delete: " + but + "1 record was locked and not updated (the first is record 2)"},
        {"NTX replace for, file lock", "DBFNTX", true, "AGE > 20", 0,
         "Bulk Replace: " + but + "4 records were locked and not updated (the first is record 3)"},
        {"CDX replace all, file lock", "DBFCDX", true, "", 0,
         "Bulk Replace: " + but + "6 records were locked and not updated (the first is record 1)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a table of its own, so marks and values from one case cannot reach the
        // next.
        const std::string file = makePeople("P" + std::to_string(++n) + ".DBF", 6);
        const bool cdx = c.engine == "DBFCDX";
        if (cdx) {  // with its structural index, so that both programs lock at the FoxPro offsets
            ASSERT_TRUE(xpp::dbUseArea(true, "DBFCDX", file, "MAKE", false));
            // A structural index bears the table's name, so the four characters of ".DBF" are cut
            // off and ".CDX" is put in their place.
            xpp::ordCreate(file.substr(0, file.size() - 4) + ".CDX", "NAME", "NAME");
            xpp::dbCloseArea();
        }
        // The editor of the case before is ended first, as `start` opens a new one for this table
        // and engine.
        editor.reset();
        start(file, {}, c.engine);
        cursorTo(1, 3);  // the AGE column
        std::vector<std::string> before;
        for (std::uint32_t r = 1; r <= 6; ++r) before.push_back(recordBytes(file, r));
        const zytest::OtherProgramLocks locks{cdx};
        // A single record is held by one byte at its lock offset, the whole table by the range
        // that stands for the file lock. Both stay held until the holder is reset.
        auto holder =
            c.held ? std::make_unique<zytest::ChildByteLock>(file, locks.record(c.held), 1)
                   : std::make_unique<zytest::ChildByteLock>(file, locks.fileFrom(), locks.fileLength());
        ASSERT_TRUE(holder->held());

        GuiDriver::clearMessageBoxes();
        const std::string title = c.replace ? "Bulk Replace Data" : "Bulk Delete Records";
        auto d = openDialog(xpp::keyAlt(c.replace ? 'R' : 'D'), title);
        ASSERT_TRUE(d);
        if (c.replace) type(*d, "With", "7");
        if (!c.cFor.empty()) type(*d, "For", c.cFor);
        press(*d, c.replace ? "Replace" : "Delete", title, {"Yes", "OK"});
        // The lock is given up before the checks below; otherwise the held record's own byte would
        // still be found locked by this test's holder.
        holder.reset();

        const auto texts = boxTexts();
        // Exactly two boxes: the question and the closing message. A separate box for each locked
        // record would break this count.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], c.told);
        for (std::uint32_t r = 1; r <= 6; ++r) {
            SCOPED_TRACE(r);
            const std::string now = recordBytes(file, r);
            // AGE is 30 or more from record 3 on, which is what "AGE > 20" chooses.
            const bool chosen = c.cFor.empty() || r >= 3;
            const bool held = c.held == 0 || c.held == r;
            // A record that was held or not chosen must be unchanged to the byte, its deletion
            // flag included.
            if (!chosen || held)
                EXPECT_EQ(now, before[r - 1]);
            else if (c.replace)
                EXPECT_EQ(now.substr(11, 3), "  7");
            else
                EXPECT_EQ(now[0], '*');
            EXPECT_FALSE(zytest::byteLockedForChild(file, locks.record(r)));
        }
        EXPECT_EQ(recNo(), 1u);
        EXPECT_EQ(errors.load(), 0);
    }
}

TEST_F(BulkCommandsTest, ReplacingTheControllingKeyChangesEveryRecordOnceAndKeepsTheIndexTrue) {
    const std::string file = makePeople("P.DBF", 30);
    start(file, [&] { xpp::ordCreate(data.file("NAME.NTX"), "NAME", "NAME"); });
    cursorTo(1, 2);
    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    // Every record's key moves behind all the others: a pass that followed the order would see some
    // records twice and others never.
    type(*d, "With", "'ZZ' + NAME");
    press(*d, "Replace", "Bulk Replace Data", {"Yes", "OK"});

    // The value is worked out once, on the current record, and not anew for each record: the
    // cursor is on record 1, so all thirty get "ZZP1". The text is 12 characters long, and the two
    // that do not fit the field are blanks.
    for (std::uint32_t r = 1; r <= 30; ++r)
        EXPECT_EQ(recordBytes(file, r).substr(1, 10), "ZZP1" + std::string(6, ' ')) << r;
    std::vector<std::uint32_t> walked;
    // Work areas belong to the thread that opened them, so the walk runs in the editor's. A lost
    // or doubled index entry would change the count from 30.
    ASSERT_TRUE(inEditor([&] { walked = zytest::walkTopDown(); }));
    EXPECT_EQ(walked.size(), 30u);
    // The reopened index (another area) finds every record under its new key.
    ASSERT_TRUE(inEditor([&] {
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "CHECK", true));
        xpp::ordListAdd(data.file("NAME.NTX"));
        xpp::ordSetFocus(1);
        EXPECT_TRUE(xpp::dbSeek(Value(std::string("ZZP1      "))));
        EXPECT_EQ(xpp::ordKeyCount(), 30u);
        EXPECT_EQ(zytest::walkTopDown().size(), 30u);
        xpp::dbCloseArea();
        // Opening CHECK made another area current, so the window's own area is selected again
        // before the editor goes on.
        xpp::dbSelectArea(window->area);
    }));
}

// Runs in a process of its own, which the next test starts by this name; the two names must stay
// the same.
ZY_CHILD_SCENARIO(BulkReplaceBesideAnotherMemoWriter) {
    return othertest::rewriteMemosAsOtherRuntime();
}

TEST_F(BulkCommandsTest, ReplacingAMemoBesideAnotherProgramWritingMemosGivesNoBlockToTwoRecords) {
    // NAME C 10, NOTE M 10: records 1..30 are the other program's, 31..60 get the replace.
    const std::string file = data.file("MEMOS.DBF");
    std::vector<std::vector<Value>> recs;
    for (int i = 1; i <= 60; ++i) recs.push_back({Value("M" + std::to_string(i)), Value("first")});
    zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"NOTE", "M", 10, 0}}, recs);
    const std::string memo = data.file("MEMOS.DBT");
    // OT_FIELD is the place of NOTE in the record, after the flag and the ten characters of NAME;
    // memoRef reads the same offset 11 below. OT_FIRST and OT_LAST keep this writer to records 1
    // to 30.
    othertest::OtherProgram other{
        zytest::startChild(
            "BulkReplaceBesideAnotherMemoWriter", data.path().string(),
            {"OT_TABLE=" + file, "OT_MEMO=" + memo, "OT_LAYOUT=clipper", "OT_FPT=0", "OT_FIELD=11",
             "OT_FIRST=1", "OT_LAST=30", "OT_STARTED=" + data.file("other.started"),
             "OT_STOP=" + data.file("other.stop"), "OT_DONE=" + data.file("other.done")}),
        data.file("other.stop")};
    // The replace starts only when the other writer is at work, so that both take blocks from the
    // same memo file during the passes.
    ASSERT_TRUE(zytest::waitForFile(data.file("other.started")));
    start(file);
    cursorTo(1, 3);  // the NOTE column
    // The second text is longer than the first and needs more room: in memo blocks of 512 bytes,
    // 1500 characters take three and 2500 take five. The second pass must therefore find new
    // blocks while the other program does the same.
    for (int pass = 1; pass <= 2; ++pass) {
        auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
        ASSERT_TRUE(d);
        type(*d, "With", pass == 1 ? "REPLICATE('c', 1500)" : "REPLICATE('d', 2500)");
        type(*d, "For", "RECNO() > 30");
        press(*d, "Replace", "Bulk Replace Data", {"Yes", "OK"});
        // The boxes of both passes pile up, as nothing clears them between, so the last one is
        // looked at.
        EXPECT_EQ(boxTexts().back(), "Bulk Replace: Finished");
    }
    // The editor is ended and the other program finished before the files are read, so nothing
    // changes them during the checks.
    editor.reset();
    ASSERT_EQ(other.finish(), 0);  // none of its values was overwritten
    EXPECT_EQ(errors.load(), 0);

    // Read back record by record, memo by memo: every memo holds its writer's text, in blocks of its own.
    const std::vector<int> rounds = othertest::lastRounds(data.file("other.done"));
    // One entry for each record of the other writer, so record r is found at r - 1. It tells which
    // round's text must be in the memo now.
    ASSERT_EQ(rounds.size(), 30u);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> extents;
    for (std::uint32_t r = 1; r <= 60; ++r) {
        const std::uint32_t block = othertest::memoRef(recordBytes(file, r).data() + 11);
        const othertest::StoredMemo m = othertest::readMemo(memo, false, block);
        EXPECT_EQ(m.text, r <= 30 ? othertest::memoText(r, rounds[r - 1]) : std::string(2500, 'd')) << r;
        extents.emplace_back(block, m.blocks);
    }
    // Each pair of memos is compared as ranges whose end is left out: one that starts at block 10
    // and has 3 blocks ends at 13, and another may start at 13.
    for (std::size_t i = 0; i < extents.size(); ++i)
        for (std::size_t j = i + 1; j < extents.size(); ++j)
            EXPECT_TRUE(extents[i].first + extents[i].second <= extents[j].first ||
                        extents[j].first + extents[j].second <= extents[i].first)
                << "records " << i + 1 << " and " << j + 1 << " share blocks";
}

TEST_F(BulkCommandsTest, AWriteBrokenOffHalfwayKeepsTheEarlierWritesAndReleasesEverything) {
    const std::string file = makePeople("P.DBF", 1000, 500);
    // The order's key cannot be made for record 500 once its AGE is 99: its write is refused by an error.
    start(file, [&] {
        xpp::ordCreate(data.file("AGE.NTX"), "AGE", "IIF(AGE = 99 .AND. FLAG, AGE + 'X', STR(AGE, 3))");
        // With order 0 the index stays open and is kept up on each write, while the browse goes by
        // record number; cursorTo and the "first 499 changed" check rely on that sequence.
        xpp::ordSetFocus(0);
        xpp::dbGoTop();
    });
    cursorTo(2, 3);
    std::vector<std::string> before;
    for (std::uint32_t r = 1; r <= 1000; ++r) before.push_back(recordBytes(file, r));
    std::string status;
    ASSERT_TRUE(inEditor([&] { status = window->statusText(); }));

    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    type(*d, "With", "99");
    // The second answer closes the error box here, not a closing message.
    press(*d, "Replace", "Bulk Replace Data", {"Yes", "OK"});

    // The key's failure is told with its record, not left to the error handler; no "Finished".
    EXPECT_EQ(errors.load(), 0);
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(") on record 500: "), std::string::npos) << texts[1];
    // These loops use ASSERT, so one wrong record ends the test instead of filling the report with
    // hundreds of lines.
    for (std::uint32_t r = 1; r < 500; ++r) ASSERT_EQ(recordBytes(file, r).substr(11, 3), " 99") << r;
    // Record 500 is among the unchanged ones: its new AGE must not stay in the table when its key
    // could not be made.
    for (std::uint32_t r = 500; r <= 1000; ++r) ASSERT_EQ(recordBytes(file, r), before[r - 1]) << r;
    EXPECT_FALSE(anyRecordLockedForChild(file, 1000));
    EXPECT_EQ(recNo(), 2u);
    // The status line follows the table again: a change of order shows in it.
    std::string after;
    ASSERT_TRUE(inEditor([&] {
        // Compared with the text taken before the pass: if the status line were still held by the
        // command, the new order would not show.
        xpp::ordSetFocus(1);
        after = window->statusText();
    }));
    EXPECT_NE(after, status);
    EXPECT_NE(after.find("TAG: AGE"), std::string::npos) << after;
}

TEST_F(BulkCommandsTest, AnOrderKeyThatFailsOnALaterRecordStopsTheReplaceAndKeepsTableAndOrderAlike) {
    // The order's key cannot be made for record 3 once its AGE is 99; records 1 and 2 take the value.
    const std::string file = makePeople("P.DBF", 6, 3);
    const std::string key = "IIF(AGE = 99 .AND. FLAG, AGE + 'X', STR(AGE, 3))";
    start(file, [&] {
        xpp::ordCreate(data.file("AGE.NTX"), "AGE", key);
        xpp::ordSetFocus(0);
        xpp::dbGoTop();
    });
    cursorTo(1, 3);
    std::vector<std::string> before;
    for (std::uint32_t r = 1; r <= 6; ++r) before.push_back(recordBytes(file, r));
    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    type(*d, "With", "99");
    press(*d, "Replace", "Bulk Replace Data", {"Yes", "OK"});

    EXPECT_EQ(errors.load(), 0);
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    // rfind with position 0 tests whether the text begins this way; what follows the record number
    // is left open.
    EXPECT_EQ(texts[1].rfind("Error!: Can't evaluate expression (Key " + key + ") on record 3", 0), 0u)
        << texts[1];
    EXPECT_NE(texts[1].find("The run stopped there."), std::string::npos) << texts[1];
    for (std::uint32_t r = 1; r <= 2; ++r) EXPECT_EQ(recordBytes(file, r).substr(11, 3), " 99") << r;
    for (std::uint32_t r = 3; r <= 6; ++r) EXPECT_EQ(recordBytes(file, r), before[r - 1]) << r;
    EXPECT_FALSE(anyRecordLockedForChild(file, 6));
    EXPECT_EQ(recNo(), 1u);
    // The index file, opened afresh, holds each record under the key its bytes give.
    ASSERT_TRUE(inEditor([&] {
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "CHECK", true));
        xpp::ordListAdd(data.file("AGE.NTX"));
        xpp::ordSetFocus(1);
        EXPECT_EQ(xpp::ordKeyCount(), 6u);
        // The keys in order are 30, 40, 50 and 60 for records 3 to 6, then 99 twice. Equal keys
        // stand in record order, so 1 comes before 2.
        EXPECT_EQ(zytest::walkTopDown(), (std::vector<std::uint32_t>{3, 4, 5, 6, 1, 2}));
        for (std::uint32_t r = 1; r <= 6; ++r) {
            xpp::dbGoto(r);
            const std::string k = xpp::str(xpp::fieldGet(2).num(), 3);
            EXPECT_TRUE(xpp::dbSeek(xpp::Value(k))) << r;
            // A seek stops at the first record with the key, so records sharing it are stepped
            // through. For record 2 the seek finds record 1 under 99, and one skip reaches it;
            // leaving the key or the file first fails the check below.
            while (!xpp::eof() && xpp::recNo() != r && xpp::str(xpp::fieldGet(2).num(), 3) == k)
                xpp::dbSkip();
            EXPECT_EQ(xpp::recNo(), r) << k;
        }
        xpp::dbCloseArea();
        xpp::dbSelectArea(window->area);
    }));
}

// A pass that stops at a failing key after leaving a record another program holds tells both: where it
// stopped, and the record it left before that.
TEST_F(BulkCommandsTest, APassStoppedAfterLeavingAHeldRecordTellsTheRecordLeft) {
    const std::string file = makePeople("P.DBF", 6, 3);
    start(file, [&] {
        xpp::ordCreate(data.file("AGE.NTX"), "AGE", "IIF(AGE = 99 .AND. FLAG, AGE + 'X', STR(AGE, 3))");
        xpp::ordSetFocus(0);
        xpp::dbGoTop();
    });
    cursorTo(1, 3);
    std::vector<std::string> before;
    for (std::uint32_t r = 1; r <= 6; ++r) before.push_back(recordBytes(file, r));
    // Record 2 is held and record 3 fails, so the pass has one record to report as left before it
    // stops.
    zytest::ChildByteLock holder(file, zytest::OtherProgramLocks{}.record(2), 1);
    ASSERT_TRUE(holder.held());
    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    type(*d, "With", "99");
    // Three boxes are expected: the question, the error that stopped the pass, and the note on the
    // locked record.
    press(*d, "Replace", "Bulk Replace Data", {"Yes", "OK", "OK"});

    EXPECT_EQ(errors.load(), 0);
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[1].find(") on record 3"), std::string::npos) << texts[1];
    EXPECT_EQ(texts[2], "Bulk Replace: 1 record was locked and not updated (the first is record 2)");
    EXPECT_EQ(recordBytes(file, 1).substr(11, 3), " 99");
    // Unchanged for three reasons: record 2 was held, record 3 was refused by the index, and 4 to
    // 6 were never reached.
    for (std::uint32_t r = 2; r <= 6; ++r) EXPECT_EQ(recordBytes(file, r), before[r - 1]) << r;
}

TEST_F(BulkCommandsTest, TheRecordNumberColumnAndReadOnlyWindowsOpenNoDialog) {
    const std::string file = makePeople("P.DBF", 3);
    start(file);
    ASSERT_TRUE(GuiDriver::focus(*browse));
    // This column shows the record number and stands for no field, so there is nothing to replace:
    // neither a dialog nor a message comes up.
    ASSERT_TRUE(inEditor([&] { browse->setColPos(1); }));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('R')));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(GuiDriver::dialogTitled("Bulk Replace Data"));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());

    // The flag is set on the open window, so the same table that allowed changes a moment ago must
    // now refuse them.
    ASSERT_TRUE(inEditor([&] { window->read_only = true; }));
    const std::string bytes = zytest::readBytes(file);
    // Each key must bring up the same single message, so the boxes are cleared and one answer is
    // queued every time.
    for (int key : {'R', 'D', 'K', 'Z'}) {
        SCOPED_TRACE(char(key));
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt(char(key))));
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error!: Table opened read only"});
    }
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pickMenu(*editor->main, "~Utilities/Bulk Recall"));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error!: Table opened read only"});
    // The whole file is compared, header included, so even a refused command that wrote nothing
    // but a header byte would show.
    EXPECT_EQ(zytest::readBytes(file), bytes);
}

TEST_F(BulkCommandsTest, BulkDeleteMarksTheChosenRecordsAndRecallTakesTheMarksOff) {
    const std::string file = makePeople("P.DBF", 6);
    start(file);
    cursorTo(2, 2);
    auto d = openDialog(xpp::keyAlt('D'), "Bulk Delete Records");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{415, 291}));
    // Chooses records 3 to 6, while the cursor stands on 2. Without a While the pass covers the
    // table whatever record is current.
    type(*d, "For", "AGE >= 30");
    GuiDriver::screenshot(*d, GuiDriver::screenshotPath("bulk_delete_dialog.png"));
    press(*d, "Delete", "Bulk Delete Records", {"Yes", "OK"});
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"ZYUtility: Bulk delete records?", "Bulk Delete: Finished"}));
    for (std::uint32_t r = 1; r <= 6; ++r) EXPECT_EQ(recordBytes(file, r)[0], r >= 3 ? '*' : ' ') << r;
    EXPECT_EQ(recNo(), 2u);
    EXPECT_FALSE(anyRecordLockedForChild(file, 6));

    // Recall with While: from the current record while AGE < 50, so records 2 to 4.
    cursorTo(2, 2);
    GuiDriver::clearMessageBoxes();
    d = xpp::test::openByMenu(*editor->main, "~Utilities/Bulk Recall", "Bulk Recall Records");
    ASSERT_TRUE(d);
    // While ends the pass at the first record that fails it: 20, 30 and 40 pass, and 50 in record
    // 5 stops it. Records 5 and 6 therefore keep their marks.
    type(*d, "While", "AGE < 50");
    press(*d, "Recall", "Bulk Recall Records", {"Yes", "OK"});
    EXPECT_EQ(boxTexts().back(), "Bulk Recall: Finished");
    for (std::uint32_t r = 1; r <= 6; ++r) EXPECT_EQ(recordBytes(file, r)[0], r >= 5 ? '*' : ' ') << r;

    // A condition that cannot be evaluated ends the command before its question.
    GuiDriver::clearMessageBoxes();
    d = openDialog(xpp::keyAlt('D'), "Bulk Delete Records");
    ASSERT_TRUE(d);
    type(*d, "For", "AGE >");
    // One answer is enough, since the error box comes in place of the question.
    press(*d, "Delete", "Bulk Delete Records", {"OK"});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error!: Can't evaluate expression (For)"});
    // Records 5 and 6 are still marked from before, so only the first four can show that nothing
    // was deleted.
    for (std::uint32_t r = 1; r <= 4; ++r) EXPECT_EQ(recordBytes(file, r)[0], ' ') << r;
}

TEST_F(BulkCommandsTest, AFilterIsWarnedOfAndTheRecordsItHidesKeepTheirValues) {
    const std::string file = makePeople("P.DBF", 8);
    start(file, [] {
        // Hides records 1 and 2 (AGE 10 and 20) and record 5 (AGE 50). Record 5 lies between
        // visible ones, so a pass that went by record number without heeding the filter would
        // change it.
        xpp::dbSetFilter(Value(xpp::compile("{|| AGE > 20 .AND. AGE <> 50 }")), "AGE > 20 .AND. AGE <> 50");
        xpp::dbGoTop();
    });
    // Going to the top under the filter has already landed on record 3, so no Down is sent here.
    cursorTo(3, 3);
    const std::string hidden1 = recordBytes(file, 1), hidden5 = recordBytes(file, 5);
    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    type(*d, "With", "1");
    // With a filter set the warning comes before the question, so its OK must be first in the
    // queue.
    press(*d, "Replace", "Bulk Replace Data", {"OK", "Yes", "OK"});
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Error!: Warning!  Scope or filter set.",
                                                    "Replace: AGE with 1?", "Bulk Replace: Finished"}));
    EXPECT_EQ(recordBytes(file, 1), hidden1);
    EXPECT_EQ(recordBytes(file, 5), hidden5);
    for (std::uint32_t r : {3u, 4u, 6u, 7u, 8u}) EXPECT_EQ(recordBytes(file, r).substr(11, 3), "  1") << r;
}

TEST_F(BulkCommandsTest, ReplaceChecksTheValueTypeAndWidthAndNoChangesNothing) {
    const std::string file = makePeople("P.DBF", 3);
    start(file);
    cursorTo(1, 3);
    const std::string bytes = zytest::readBytes(file);
    // Each case ends without a write, for its own reason: wrong type, too wide for three digits,
    // refused at the question, and no value at all. The question shows 15 because the expression
    // is worked out before it is asked; the blank value ends the dialog with no box.
    const struct {
        std::string with;
        std::vector<std::string> answers, boxes;
    } cases[] = {
        {"'TEXT'", {"OK"}, {"Error!: Can't replace field, variable types do not match"}},
        {"7861.34", {"OK"}, {"Error!: Can't replace field: 7861.34 does not fit AGE [N,3,0]"}},
        {"5 * 3", {"No"}, {"Replace: AGE with 15?"}},
        {"   ", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.with);
        GuiDriver::clearMessageBoxes();
        auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
        ASSERT_TRUE(d);
        type(*d, "With", c.with);
        // press also waits for the dialog to end, so a refused value has to close it too.
        press(*d, "Replace", "Bulk Replace Data", c.answers);
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(zytest::readBytes(file), bytes);
    }
}

TEST_F(BulkCommandsTest, EachDialogsOwnBarCountsTheChosenRecordsAndHidesWhenThePassEnds) {
    const std::string file = makePeople("P.DBF", 8);
    start(file);
    cursorTo(1, 3);  // the AGE column
    const struct {
        int key;
        std::string title, button, with;
    } cases[] = {
        {xpp::keyAlt('R'), "Bulk Replace Data", "Replace", "7"},
        {xpp::keyAlt('D'), "Bulk Delete Records", "Delete", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        GuiDriver::clearMessageBoxes();
        auto d = openDialog(c.key, c.title);
        ASSERT_TRUE(d);
        const auto bar = zy::kit::Find<zy::ProgressBar>(*d, "Progress");
        ASSERT_TRUE(bar);
        // The bar stays hidden until a pass runs, so a later hidden state has to be read together
        // with its counter.
        EXPECT_FALSE(bar->isVisible());
        if (!c.with.empty()) type(*d, "With", c.with);
        type(*d, "For", "NAME >= 'P6'");  // records 6, 7 and 8
        // Only the question is answered in advance. The closing box is left open on purpose, so
        // that the bar can be read while the dialog still exists; press would wait for the
        // dialog's end.
        GuiDriver::answerNextMessageBox("Yes");
        const auto button = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), c.button);
        ASSERT_TRUE(button && GuiDriver::click(*button));
        // "Finished" is up: the pass has ended with the dialog still open.
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; }));
        // Three records are chosen, so the maximum is 4; the counter starts at 1 and takes three
        // steps to reach it.
        EXPECT_EQ(bar->maximum().num(), 4.0);  // one more than the records chosen
        EXPECT_EQ(bar->counter(), 4.0);        // from 1, one step per record worked on
        EXPECT_FALSE(bar->isVisible());
        // The open box is answered by hand now, and the dialog must be gone before the next case
        // opens its own.
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::answerOpenMessageBox("OK"); }));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled(c.title); }));
        EXPECT_EQ(boxTexts().back(),
                  c.button == "Replace" ? "Bulk Replace: Finished" : "Bulk Delete: Finished");
    }
    for (std::uint32_t r = 1; r <= 8; ++r) {
        const std::string bytes = recordBytes(file, r);
        EXPECT_EQ(bytes[0], r >= 6 ? '*' : ' ') << r;
        // The replace changed AGE alone, so NAME still chooses the same three records for the
        // delete: records 6 to 8 show both the new value and the mark.
        EXPECT_EQ(bytes.substr(11, 3), r >= 6 ? "  7" : " " + std::to_string(r * 10)) << r;
    }
    EXPECT_EQ(errors.load(), 0);
}

}  // namespace

namespace {

TEST_F(BulkCommandsTest, ARecordHeldElsewhereLeavesTheIndexTrueForTheRecordsReplacedAfterIt) {
    for (const std::string engine : {"DBFNTX", "DBFCDX"}) {
        SCOPED_TRACE(engine);
        const bool cdx = engine == "DBFCDX";
        const std::string file = makePeople(std::string("H") + (cdx ? "C" : "N") + ".DBF", 6);
        // The two engines use different table and index names, so the second round starts with
        // files of its own.
        const std::string bag = data.file(cdx ? "HC.CDX" : "HN.NTX");
        if (cdx) {  // structural, so that both programs lock at the FoxPro offsets
            ASSERT_TRUE(xpp::dbUseArea(true, "DBFCDX", file, "MAKE", false));
            xpp::ordCreate(bag, "NAME", "NAME");
            xpp::dbCloseArea();
        }
        editor.reset();
        start(
            file,
            [&] {
                // The DBFCDX index already exists and is structural, so it opens with its table;
                // the DBFNTX one is made here. Both then become the controlling order.
                if (!cdx) xpp::ordCreate(bag, "NAME", "NAME");
                xpp::ordSetFocus(1);
            },
            engine);
        cursorTo(1, 2);
        // Record 2 is neither the first nor the last, so the pass has to go on past a refused
        // record and keep the index right for four more.
        zytest::ChildByteLock holder(file, zytest::OtherProgramLocks{cdx}.record(2), 1);
        ASSERT_TRUE(holder.held());
        auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
        ASSERT_TRUE(d);
        type(*d, "With", "'Q'");
        press(*d, "Replace", "Bulk Replace Data", {"Yes", "OK"});
        ASSERT_TRUE(inEditor([&] {
            ASSERT_TRUE(xpp::dbUseArea(true, engine, file, "CHECK", true));
            xpp::ordListAdd(bag);
            xpp::ordSetFocus(1);
            // The order walked from the top gives P2 (held, unchanged), then the five replaced records.
            std::vector<std::string> keys;
            for (const std::uint32_t r : zytest::walkTopDown()) {
                xpp::dbGoto(r);
                // Key and record number are joined, so one comparison checks both the values and
                // the order of the walk.
                keys.push_back(xpp::alltrim(xpp::fieldGet(1).str()) + "@" + std::to_string(r));
            }
            // "P2" sorts before "Q", and the five equal keys follow in record order. An entry left
            // under an old name would appear as an extra or misplaced item.
            EXPECT_EQ(keys, (std::vector<std::string>{"P2@2", "Q@1", "Q@3", "Q@4", "Q@5", "Q@6"}));
            EXPECT_TRUE(xpp::dbSeek(Value(std::string("Q"))));
            // Of several equal keys the seek finds the first, which is record 1.
            EXPECT_EQ(xpp::recNo(), 1u);
            xpp::dbCloseArea();
            xpp::dbSelectArea(window->area);
        }));
    }
}

}  // namespace
