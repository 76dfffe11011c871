// What the table engine would refuse with a run-time error, met through the browse of a running editor with
// the program's own error handler: a number too wide for its field (typed, pasted) and a filter that fails
// on a record a move comes to. Each is refused with a message, nothing is written, and both editors run on.
#include "app/getfields/memo_edit_dialog.h"
#include "app/getfields/xbp_get_column.h"
#include "app/getfields/xbp_mle_column.h"
#include "app/tableeditor/core/editor_state.h"
#include "platform/dbe/filter_functions.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/sys/settings.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

namespace {

using xpp::Value;
using xpp::test::GuiDriver;

constexpr int kCopy = 3, kPaste = 22;
constexpr int kF6 = xpp::KEY_F1 + 5;

class BrowseRefusalTest : public zytest::EditorWithProgramHandlerTest {
  protected:
    // NAME C 10, CODE C 4, AMT N 5 2, QTY N 3, BIG N 7 2: three records "Longername", "c", 1.50, 5, 7861.34.
    std::string makeNumbers() {
        const std::string file = data.file("N.DBF");
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= 3; ++i)
            recs.push_back({Value("Longername"), Value("c"), Value(1.5), Value(5), Value(7861.34)});
        zytest::makeTable(file,
                          {{"NAME", "C", 10, 0},
                           {"CODE", "C", 4, 0},
                           {"AMT", "N", 5, 2},
                           {"QTY", "N", 3, 0},
                           {"BIG", "N", 7, 2}},
                          recs);
        return file;
    }
    // The editor's table holds `count` records and no record lock is left.
    void expectRecordsAndNoLock(std::uint32_t count) {
        std::uint32_t records = 0;
        bool unlocked = false;
        ASSERT_TRUE(inEditor([&] {
            records = xpp::lastRec();
            unlocked = xpp::dbRLockList().arr()->empty();
        }));
        EXPECT_EQ(records, count);
        EXPECT_TRUE(unlocked) << "no record stays locked";
    }
    // Field `field` of record `recno` as a work area of the test's thread reads it from the file.
    Value onDisk(const std::string& file, std::uint32_t recno, const std::string& field) {
        EXPECT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "DISK", true, true));
        xpp::dbGoto(recno);
        const Value v = xpp::fieldGet(field);
        xpp::dbCloseArea();
        return v;
    }
    // The AMT cells as the browse shows them, top to bottom.
    std::string amountsShown() {
        std::string shown;
        EXPECT_TRUE(inEditor([&] {
            for (int row = 1; row <= browse->rowsShown(); ++row) shown += browse->rowTexts(row)[3] + "|";
        }));
        return shown;
    }
};

TEST_F(BrowseRefusalTest, ANumberTooWideForItsFieldIsPutBackWithAMessageHoweverTheCellIsLeft) {
    const std::string file = makeNumbers();
    start(file);
    startSecond();
    const std::string before = zytest::readBytes(file);
    const std::string shown = amountsShown();
    const struct {
        const char* how;
        int key;  // 0: a click on another row's NAME cell
    } ways[] = {{"Down", xpp::KEY_DOWN}, {"Enter", xpp::KEY_ENTER}, {"Tab", xpp::KEY_TAB}, {"click", 0}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        cursorTo(2, 4);  // AMT N 5 2 of record 2: its picture takes five digits before the point
        typeIntoCell("123.45");
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        if (way.key)
            ASSERT_TRUE(GuiDriver::pressKey(way.key));
        else
            ASSERT_TRUE(GuiDriver::clickCellAsUser(*browse, 3, 2));
        EXPECT_EQ(theMessage(), "123.45 does not fit AMT [N,5,2]: nothing was stored");
        GuiDriver::settle();
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_EQ(GuiDriver::messageBoxes().size(), 1u) << "told once";
        EXPECT_EQ(zytest::readBytes(file), before);
        EXPECT_EQ(amountsShown(), shown);
        expectEverythingRuns();
    }
    // A number that fits is stored as before.
    cursorTo(1, 4);
    typeIntoCell("12.25");
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_DOWN));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(onDisk(file, 1, "AMT").num(), 12.25);
    EXPECT_EQ(onDisk(file, 2, "AMT").num(), 1.5);
}

TEST_F(BrowseRefusalTest, APasteSaysWhichCellItCouldNotFillAndATextIsCutToItsField) {
    const std::string file = makeNumbers();
    start(file);
    startSecond();
    const std::string before = zytest::readBytes(file);
    cursorTo(2, 6);  // BIG of record 2: 7861.34
    ASSERT_TRUE(GuiDriver::pressKey(*browse, kCopy));
    cursorTo(2, 5);  // QTY N 3
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pressKey(*browse, kPaste));
    EXPECT_EQ(theMessage(), "Paste: 7861.34 does not fit QTY [N,3,0]; the cell of record 2 is unchanged");
    cursorTo(3, 4);  // AMT N 5 2 takes no 7861.34 either
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pressKey(*browse, kPaste));
    EXPECT_EQ(theMessage(), "Paste: 7861.34 does not fit AMT [N,5,2]; the cell of record 3 is unchanged");
    EXPECT_EQ(zytest::readBytes(file), before);
    bool unlocked = false;
    ASSERT_TRUE(inEditor([&] { unlocked = xpp::dbRLockList().arr()->empty(); }));
    EXPECT_TRUE(unlocked);
    expectEverythingRuns();

    // A text pasted into a shorter character field is cut to the field's length.
    GuiDriver::clearMessageBoxes();
    cursorTo(1, 2);
    ASSERT_TRUE(GuiDriver::pressKey(*browse, kCopy));
    cursorTo(1, 3);
    ASSERT_TRUE(GuiDriver::pressKey(*browse, kPaste));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(onDisk(file, 1, "CODE").str(), "Long");
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

// A filter that holds on the records the dialog and the first page meet, and fails past record 55.
class FailingFilterTest : public BrowseRefusalTest {
  protected:
    std::string makeSixty() {
        std::vector<std::string> names;
        for (int i = 1; i <= 60; ++i) names.push_back("N" + std::to_string(i));
        return makeNames("S.DBF", names);
    }
    void setFilter(const std::string& text) {
        auto d = openDialog(kF6, "Set Scope/Filter");
        ASSERT_TRUE(d);
        auto box = xpp::test::controlNamed<xpp::XbpCheckBox>(d->drawingArea(), "Filter:");
        ASSERT_TRUE(box && GuiDriver::click(*box) && inEditor([] {}));
        auto filter = xpp::test::controlNamed<zy::XbpGet>(d->drawingArea(), "Filter");
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return filter->hasInputFocus(); }));
        ASSERT_TRUE(GuiDriver::typeText(*filter, text));
        GuiDriver::clearMessageBoxes();
        ASSERT_TRUE(click(*d, "Set"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Set Scope/Filter"); }));
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
        std::string set;
        ASSERT_TRUE(inEditor([&] { set = xpp::dbFilter(); }));
        ASSERT_FALSE(set.empty());
    }
};

TEST_F(FailingFilterTest, EveryMoveOfTheBrowseRemovesAFilterThatFailsWithAMessage) {
    const std::string file = makeSixty();
    start(file);
    startSecond();
    const std::string before = zytest::readBytes(file);
    const struct {
        const char* move;
        std::function<bool(xpp::XbpBrowse&)> act;
    } moves[] = {
        {"Ctrl+PgDn", [](xpp::XbpBrowse& b) { return GuiDriver::pressKey(b, xpp::KEY_CTRL_PGDN); }},
        {"the scroll thumb to the end", [](xpp::XbpBrowse& b) { return GuiDriver::dragThumb(b, 100); }},
        {"PgDn",
         [](xpp::XbpBrowse& b) {
             return GuiDriver::pressKey(b, xpp::KEY_PGDN) && GuiDriver::pressKey(b, xpp::KEY_PGDN) &&
                    GuiDriver::pressKey(b, xpp::KEY_PGDN);
         }},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.move);
        cursorTo(1, 2);
        setFilter("IIF(RECNO()>55,'X',.T.)");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(m.act(*browse));
        const std::string text = theMessage();
        const std::string head = "Can't evaluate expression (Filter) on record ";
        ASSERT_EQ(text.rfind(head, 0), 0u) << text;
        EXPECT_GT(std::stoi(text.substr(head.size())), 55) << text;  // a record the filter fails on
        EXPECT_NE(text.find(". The filter is removed."), std::string::npos) << text;
        std::string left = "?";
        ASSERT_TRUE(inEditor([&] { left = xpp::dbFilter(); }));
        EXPECT_EQ(left, "");
        expectEverythingRuns();
        EXPECT_EQ(zytest::readBytes(file), before);
    }
}

// With deleted records hidden, F3 goes on to the next record the filter shows: a filter that fails there is
// removed with a message, the record asked for is deleted, and nothing else changes.
TEST_F(FailingFilterTest, DeletingTheRecordBeforeOneTheFilterFailsOnRemovesItWithAMessage) {
    const std::string file = makeSixty();
    start(file);
    startSecond();
    ASSERT_TRUE(inEditor([] {
        // What "Show deleted records" turned off in Options leaves.
        zy::editorState()->lShowDeleted = false;
        xpp::set(xpp::SET_DELETED, xpp::Value("ON"));
    }));
    setFilter("IIF(RECNO()>55,'X',.T.)");
    cursorTo(55, 2);
    ASSERT_EQ(recNo(), 55u);
    std::string expected = zytest::readBytes(file);
    const std::size_t header = std::uint8_t(expected[8]) | std::uint8_t(expected[9]) << 8,
                      length = std::uint8_t(expected[10]) | std::uint8_t(expected[11]) << 8;
    expected[header + 54 * length] = '*';
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_F1 + 2));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() >= 2; }));
    ASSERT_TRUE(inEditor([] {}));
    const auto boxes = GuiDriver::messageBoxes();
    EXPECT_EQ(boxes.at(0).text, "Delete this record?");
    const std::string said = boxes.at(1).text;
    EXPECT_EQ(said.rfind("Can't evaluate expression (Filter) on record 56", 0), 0u) << said;
    EXPECT_NE(said.find(". The filter is removed."), std::string::npos) << said;
    std::string left = "?";
    ASSERT_TRUE(inEditor([&] { left = xpp::dbFilter(); }));
    EXPECT_EQ(left, "");
    expectEverythingRuns();
    EXPECT_EQ(zytest::readBytes(file), expected);
    std::uint32_t at = 0;
    ASSERT_TRUE(inEditor([&] { at = std::uint32_t(std::stoul(browse->rowTexts(browse->rowPos()).at(0))); }));
    EXPECT_NE(at, 55u) << "the deleted record is hidden";
}

TEST_F(FailingFilterTest, SeekToARecordTheFilterFailsOnRemovesItWithAMessage) {
    const std::string file = makeSixty();
    start(file, [this] { xpp::ordCreate(data.file("S.NTX"), "S", "NAME"); });
    startSecond();
    setFilter("IIF(RECNO()>55,'X',.T.)");
    auto d = openDialog(xpp::keyAlt('S'), "Seek Record");
    ASSERT_TRUE(d);
    auto text = xpp::test::controlNamed<xpp::XbpSle>(d->drawingArea(), "Seek");
    ASSERT_TRUE(text && GuiDriver::typeText(*text, "N57"));
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Seek"));
    const std::string said = theMessage();
    EXPECT_EQ(said.rfind("Can't evaluate expression (Filter) on record 57", 0), 0u) << said;
    EXPECT_NE(said.find(". The filter is removed."), std::string::npos) << said;
    std::string left = "?";
    ASSERT_TRUE(inEditor([&] { left = xpp::dbFilter(); }));
    EXPECT_EQ(left, "");
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Seek Record"); }));
    expectEverythingRuns();
}

}  // namespace

namespace {

constexpr int kCut = 24;
constexpr int kF2 = xpp::KEY_F1 + 1, kF3 = xpp::KEY_F1 + 2, kF4 = xpp::KEY_F1 + 3;

// A table of six records NAME C 10, CODE N 5 with the order BYMIX on IIF(RECNO()>5,NAME,CODE), built while
// the table held five records; the sixth was appended by a program that did not keep the order. Every write
// of record 6, and every record appended, gives the order a text key where it holds numbers.
class OrderKeyWriteTest : public BrowseRefusalTest {
  protected:
    void SetUp() override {
        BrowseRefusalTest::SetUp();
        table = data.file("MIX.DBF");
        index = data.file("MIX.NTX");
        memos = data.file("MIX.DBT");
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= 5; ++i)
            recs.push_back({Value("Name" + std::to_string(i)), Value(i), Value("memo " + std::to_string(i))});
        zytest::makeTable(table, {{"NAME", "C", 10, 0}, {"CODE", "N", 5, 0}, {"NOTE", "M", 10, 0}}, recs);
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", table, "MIX", false, false));
        xpp::ordCreate(index, "BYMIX", "IIF(RECNO()>5,NAME,CODE)");
        xpp::dbCloseArea();
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", table, "MIX", false, false));
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut("NAME", Value("Six"));
        xpp::fieldPut("CODE", Value(6));
        xpp::dbCloseArea();
    }
    void startWithOrder() {
        start(table, [this] {
            xpp::ordListAdd(index);
            xpp::ordSetFocus(0);
        });
        startSecond();
    }
    std::string table, index, memos;
};

TEST_F(OrderKeyWriteTest, AWriteWhoseOrderKeyFailsOnItsRecordIsRefusedBeforeAnythingIsWritten) {
    startWithOrder();
    const std::string dbf = zytest::readBytes(table), dbt = zytest::readBytes(memos),
                      ntx = zytest::readBytes(index);
    const auto rowsShown = [&] {
        std::vector<std::vector<std::string>> rows;
        EXPECT_TRUE(inEditor([&] {
            for (int row = 1; row <= browse->rowsShown(); ++row) rows.push_back(browse->rowTexts(row));
        }));
        return rows;
    };
    const auto shown = rowsShown();
    ASSERT_EQ(shown.size(), 6u);
    const std::string cause =
        "Can't evaluate expression (Key IIF(RECNO()>5,NAME,CODE)) of order BYMIX on record ";
    const std::string why = ": Key expression gives a value of another type than the order's key";
    const struct {
        const char* road;
        std::function<void()> act;  // ends with the key that writes; Yes to its question, OK to the message
        std::string said;
    } roads[] = {
        {"a cell typed and Enter",
         [&] {
             cursorTo(6, 2);
             typeIntoCell("Other");
             GuiDriver::answerNextMessageBox("OK");
             ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
         },
         cause + "6" + why + ". Nothing was stored."},
        {"a number typed into the CODE cell",
         [&] {
             cursorTo(6, 3);
             typeIntoCell("9");
             GuiDriver::answerNextMessageBox("OK");
             ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
         },
         cause + "6" + why + ". Nothing was stored."},
        {"a memo typed and Alt+O",
         [&] {
             cursorTo(6, 4);
             ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_ENTER));
             std::shared_ptr<zy::MemoEditDialog> memo;
             ASSERT_TRUE(GuiDriver::pumpUntil([&] {
                 EXPECT_TRUE(inEditor([&] {
                     auto col = std::dynamic_pointer_cast<zy::XbpMleColumn>(browse->getColumn(4));
                     memo = col ? col->memoDialog() : nullptr;
                 }));
                 return memo && memo->isVisible();
             }));
             ASSERT_TRUE(GuiDriver::typeText(" more"));
             GuiDriver::answerNextMessageBox("OK");
             ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ALT + xpp::KEY_VIRTUAL + 'O'));
         },
         cause + "6" + why + ". Nothing was stored."},
        {"paste",
         [&] {
             cursorTo(1, 2);
             ASSERT_TRUE(GuiDriver::pressKey(*browse, kCopy));
             cursorTo(6, 2);
             GuiDriver::answerNextMessageBox("OK");
             ASSERT_TRUE(GuiDriver::pressKey(*browse, kPaste));
         },
         "Paste: " + cause + "6" + why + "; the cell of record 6 is unchanged"},
        {"cut",
         [&] {
             cursorTo(6, 3);
             GuiDriver::answerNextMessageBox("OK");
             ASSERT_TRUE(GuiDriver::pressKey(*browse, kCut));
         },
         "Cut: " + cause + "6" + why + "; the cell of record 6 is unchanged"},
        {"delete",
         [&] {
             cursorTo(6, 2);
             GuiDriver::answerNextMessageBox("Yes");
             GuiDriver::answerNextMessageBox("OK");
             ASSERT_TRUE(GuiDriver::pressKey(*browse, kF3));
         },
         "Can't delete the record: " + cause + "6" + why},
        {"duplicate",
         [&] {
             cursorTo(2, 2);
             GuiDriver::answerNextMessageBox("Yes");
             GuiDriver::answerNextMessageBox("OK");
             ASSERT_TRUE(GuiDriver::pressKey(*browse, kF2));
         },
         "Can't copy the record: " + cause + "7" + why},
        {"insert",
         [&] {
             cursorTo(2, 2);
             GuiDriver::answerNextMessageBox("OK");
             ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('I')));
         },
         "Can't append a record: " + cause + "7" + why},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        GuiDriver::clearMessageBoxes();
        r.act();
        ASSERT_TRUE(GuiDriver::pumpUntil([] {
            for (const auto& box : GuiDriver::messageBoxes())
                if (box.text.rfind("Delete", 0) != 0 && box.text.rfind("Duplicate", 0) != 0) return true;
            return false;
        }));
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, r.said);
        GuiDriver::settle();
        ASSERT_TRUE(inEditor([] {}));
        expectEverythingRuns();
        EXPECT_EQ(zytest::readBytes(table), dbf);
        EXPECT_EQ(zytest::readBytes(memos), dbt);
        EXPECT_EQ(zytest::readBytes(index), ntx);
        ASSERT_NO_FATAL_FAILURE(expectRecordsAndNoLock(6));
        ASSERT_TRUE(inEditor([&] {
            if (auto c = zy::XbpGetColumn::activeColumn()) c->killRead();
            browse->refreshAll().forceStable();
        }));
        EXPECT_EQ(rowsShown(), shown) << "the browse shows what the table holds";
    }

    // A record the key holds numbers for is written and kept in the order as before. Enter goes on to the
    // NOTES cell and opens its memo window; Esc there ends that edit, storing nothing, and hides the window.
    cursorTo(2, 3);
    typeIntoCell("42");
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
    std::shared_ptr<zy::MemoEditDialog> memo;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        EXPECT_TRUE(inEditor([&] {
            auto col = std::dynamic_pointer_cast<zy::XbpMleColumn>(browse->getColumn(4));
            memo = col && col->active() ? col->memoDialog() : nullptr;
        }));
        return memo && memo->isVisible();
    }));
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ESC));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !memo->isVisible(); }));
    ASSERT_TRUE(inEditor([] {}));
    expectEverythingRuns();
    EXPECT_EQ(onDisk(table, 2, "CODE").num(), 42);
    bool found = false;
    ASSERT_TRUE(inEditor([&] {
        xpp::ordSetFocus("BYMIX");
        found = xpp::dbSeek(Value(42)) && xpp::recNo() == 2;
        xpp::ordSetFocus(0);
    }));
    EXPECT_TRUE(found);
}

// Record 6 deleted by that other program too: restoring it would give the order a text key as well.
TEST_F(OrderKeyWriteTest, RestoringARecordWhoseOrderKeyFailsIsRefusedBeforeAnythingIsWritten) {
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", table, "MIX", false, false));
    xpp::dbGoto(6);
    xpp::dbDelete();
    xpp::dbCloseArea();
    startWithOrder();
    const std::string dbf = zytest::readBytes(table), ntx = zytest::readBytes(index);
    cursorTo(6, 2);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::pressKey(*browse, kF4));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() >= 2; }));
    GuiDriver::settle();
    EXPECT_EQ(GuiDriver::messageBoxes().front().text, "Restore deleted record?");
    EXPECT_EQ(GuiDriver::messageBoxes().back().text,
              "Can't restore the record: Can't evaluate expression (Key IIF(RECNO()>5,NAME,CODE)) of order "
              "BYMIX on record 6: Key expression gives a value of another type than the order's key");
    expectEverythingRuns();
    EXPECT_EQ(zytest::readBytes(table), dbf);
    EXPECT_EQ(zytest::readBytes(index), ntx);
    bool deleted = false;
    ASSERT_TRUE(inEditor([&] { deleted = xpp::deleted() && xpp::recNo() == 6; }));
    EXPECT_TRUE(deleted);
}

// A single write the disk refuses (a record duplicated while the table cannot grow) reaches the program's
// error handler as a write that may be tried again. Cancel, and No to leaving the program, leave the table
// and its order as they were and the editor running; once there is room, the same command writes.
TEST_F(BrowseRefusalTest, ADuplicateTheDiskRefusesIsAskedAboutAndCancelLeavesEveryFileAsItWas) {
    const std::string table = data.file("D.DBF"), memos = data.file("D.DBT"), index = data.file("D.NTX");
    std::vector<std::vector<Value>> recs;
    for (int i = 1; i <= 6; ++i)
        recs.push_back({Value("Name" + std::to_string(i)), Value(i), Value("memo " + std::to_string(i))});
    zytest::makeTable(table, {{"NAME", "C", 10, 0}, {"CODE", "N", 5, 0}, {"NOTE", "M", 10, 0}}, recs);
    start(table, [&] {
        xpp::ordCreate(index, "BYNAME", "NAME");
        xpp::ordSetFocus(0);
    });
    const std::string dbf = zytest::readBytes(table), dbt = zytest::readBytes(memos),
                      ntx = zytest::readBytes(index);
    cursorTo(2, 2);
    GuiDriver::clearMessageBoxes();
    {
        zytest::FileSizeLimit full(dbf.size());
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("Cancel");
        GuiDriver::answerNextMessageBox("No");
        ASSERT_TRUE(GuiDriver::pressKey(*browse, kF2));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() >= 3; }));
        GuiDriver::settle();
        ASSERT_TRUE(inEditor([] {}));
    }
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].title, "Xbase++ Error Message");
    EXPECT_NE(boxes[1].text.find(table), std::string::npos) << boxes[1].text;
    EXPECT_EQ(boxes[2].text, "Exit with LOG file");
    EXPECT_TRUE(editor->running());
    EXPECT_EQ(zytest::readBytes(table), dbf);
    EXPECT_EQ(zytest::readBytes(memos), dbt);
    EXPECT_EQ(zytest::readBytes(index), ntx);
    ASSERT_NO_FATAL_FAILURE(expectRecordsAndNoLock(6));

    // With room again the duplicate is written, into the table and its order.
    cursorTo(2, 2);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(GuiDriver::pressKey(*browse, kF2));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        std::uint32_t n = 0;
        EXPECT_TRUE(inEditor([&] { n = xpp::lastRec(); }));
        return n == 7;
    }));
    EXPECT_EQ(onDisk(table, 7, "CODE").num(), 2);
}

}  // namespace
