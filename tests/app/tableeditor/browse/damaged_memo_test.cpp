// A table whose memo file another program left damaged, opened in a running editor with the program's own
// error handler: the table opens, the damaged memo is told once (table, record and field) and its cell shows
// "<damaged memo>", the other records are edited as usual, and editing, cutting or copying the damaged memo
// is refused with a message and writes nothing. A table whose header's record length is spoilt is refused
// with a message. Nothing ends the program.
#include "app/getfields/memo_edit_dialog.h"
#include "app/getfields/xbp_get_column.h"
#include "app/getfields/xbp_mle_column.h"
#include "app/tableeditor/core/window_menu.h"
#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

namespace {

using xpp::Value;
using xpp::test::GuiDriver;

constexpr int kCtrlC = 3, kCtrlX = 24;
constexpr int kNotesColumn = 3;  // "RECORD #", ID, NOTES

struct DamagedTable {
    const char* table;  // fixture stem (tests/fixtures/make_damaged_memos.py)
    const char* memoExt;
    const char* engine;
    std::uint32_t damaged;
    const char* reason;
};

class DamagedMemoInEditor : public zytest::EditorWithProgramHandlerTest,
                            public ::testing::WithParamInterface<DamagedTable> {
  protected:
    void SetUp() override {
        EditorWithProgramHandlerTest::SetUp();
        table = zytest::copyFixture(data, std::string(GetParam().table) + ".dbf");
        memo = zytest::copyFixture(data, std::string(GetParam().table) + "." + GetParam().memoExt);
    }
    // The NOTES cells as the browse shows them, top to bottom, without trailing blanks.
    std::vector<std::string> notesShown() {
        std::vector<std::string> shown;
        EXPECT_TRUE(inEditor([&] {
            for (int row = 1; row <= browse->rowsShown(); ++row)
                shown.push_back(xpp::rtrim(browse->rowTexts(row).at(kNotesColumn - 1)));
        }));
        return shown;
    }
    // Field `field` of record `recno` as a work area of the test's thread reads it from the file.
    Value onDisk(std::uint32_t recno, int field) {
        EXPECT_TRUE(xpp::dbUseArea(true, GetParam().engine, table, "DISK", true, true));
        xpp::dbGoto(recno);
        const Value v = xpp::fieldGet(field);
        xpp::dbCloseArea();
        return v;
    }
    // Waits for the message boxes and answers their texts.
    std::vector<std::string> boxesTold(std::size_t count) {
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() >= count; }));
        EXPECT_TRUE(inEditor([] {}));
        std::vector<std::string> texts;
        for (const auto& b : GuiDriver::messageBoxes()) texts.push_back(b.text);
        return texts;
    }

    std::string table, memo;
};

TEST_P(DamagedMemoInEditor, TheTableOpensTheDamageIsToldOnceAndTheOtherRecordsAreEdited) {
    const DamagedTable c = GetParam();
    const std::string memoBefore = zytest::readBytes(memo);
    startSecond();
    GuiDriver::answerNextMessageBox("OK");
    start(table, {}, c.engine);

    const std::string where = "The memo in field NOTES of record " + std::to_string(c.damaged) + " of ";
    auto told = boxesTold(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(where, 0), 0u) << told[0];
    EXPECT_NE(told[0].find(c.reason), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Restore " + memo + " from a backup"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(" of " + table + " is damaged"), std::string::npos) << told[0];
    std::vector<std::string> expected;
    for (std::uint32_t r = 1; r <= 5; ++r)
        expected.push_back(r == c.damaged ? "<damaged memo>" : "Memo of record " + std::to_string(r));
    EXPECT_EQ(notesShown(), expected);

    // Shown again, it is not told again.
    ASSERT_TRUE(inEditor([&] { browse->refreshAll().forceStable(); }));
    GuiDriver::settle();
    EXPECT_EQ(boxesTold(1).size(), 1u);

    // A good record is edited as usual.
    cursorTo(1, 2);
    ASSERT_TRUE(GuiDriver::pressKey(*browse, 'X'));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        bool open = false;
        EXPECT_TRUE(inEditor([&] {
            auto col = zy::XbpGetColumn::activeColumn();
            open = col && col->editorWindow() && col->editorWindow()->hasInputFocus();
        }));
        return open;
    }));
    ASSERT_TRUE(GuiDriver::typeText("001"));
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_DOWN));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(onDisk(1, 1).str(), "X001");
    EXPECT_EQ(onDisk(2, 2).str(), "Memo of record 2");
    EXPECT_EQ(boxesTold(1).size(), 1u);

    // Editing, cutting or copying the damaged memo is refused with the message; nothing is written.
    const std::string tableBefore = zytest::readBytes(table);
    const struct {
        const char* how;
        int key;
    } ways[] = {{"Enter", xpp::KEY_ENTER}, {"a typed letter", 'a'}, {"Cut", kCtrlX}, {"Copy", kCtrlC}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        cursorTo(c.damaged, kNotesColumn);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pressKey(*browse, way.key));
        told = boxesTold(1);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].rfind(where, 0), 0u) << told[0];
        EXPECT_NE(told[0].find("The command was refused"), std::string::npos) << told[0];
        ASSERT_TRUE(inEditor([&] {
            auto col = std::dynamic_pointer_cast<zy::XbpMleColumn>(browse->getColumn(kNotesColumn));
            ASSERT_TRUE(col);
            EXPECT_FALSE(col->active());
            EXPECT_FALSE(col->memoDialog() && col->memoDialog()->isVisible());
        }));
        EXPECT_EQ(zytest::readBytes(table), tableBefore);
        EXPECT_EQ(zytest::readBytes(memo), memoBefore);
    }
    EXPECT_EQ(notesShown(), expected);
    expectEverythingRuns();
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedMemoInEditor,
    ::testing::Values(DamagedTable{"memopast", "fpt", "FOXCDX", 3, "memo block past the end of the file"},
                      DamagedTable{"memolong", "fpt", "FOXCDX", 3, "memo length past the end of the file"},
                      DamagedTable{"memocut", "fpt", "FOXCDX", 5, "memo length past the end of the file"},
                      DamagedTable{"dbtpast", "dbt", "DBFNTX", 3, "memo block past the end of the file"},
                      DamagedTable{"dbtcut", "dbt", "DBFNTX", 5, "memo text cut off by the end of the file"}),
    [](const auto& info) { return std::string(info.param.table); });

class SpoiltHeaderInEditor : public zytest::EditorWithProgramHandlerTest {
  protected:
    // The editor's table windows.
    std::size_t windowsOpen() {
        std::size_t n = 0;
        EXPECT_TRUE(inEditor([&] {
            if (auto m = zy::WinMenu())
                for (const auto& w : m->windowStack())
                    if (std::dynamic_pointer_cast<zy::XbpBrowseDialog>(w)) ++n;
        }));
        return n;
    }
};

// The header's record length disagrees with the fields and the file: the whole table would read from the
// wrong places, so it is not opened; the user is told why, and the editors run on.
TEST_F(SpoiltHeaderInEditor, ARecordLengthTheFileDoesNotHoldIsRefusedWithAMessage) {
    const std::string table = zytest::copyFixture(data, "reclen.dbf");
    const std::string memo = zytest::copyFixture(data, "reclen.fpt");
    const std::string tableBefore = zytest::readBytes(table), memoBefore = zytest::readBytes(memo);
    const std::string good = zytest::copyFixture(data, "fpall.dbf");
    zytest::copyFixture(data, "fpall.fpt");
    start(good, {}, "FOXCDX");
    startSecond();
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    std::shared_ptr<zy::XbpBrowseDialog> refused;
    ASSERT_TRUE(
        inEditor([&] { refused = zy::OpenTableWindow(editor->main, table, "FOXCDX", false, false); }));
    EXPECT_FALSE(refused);
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    GuiDriver::settle();
    // The open's own message, as for any file that is no table (the engine's error names the two lengths).
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error opening file: (41, Internal data structures corrupted)");
    EXPECT_EQ(windowsOpen(), 1u) << "no window for the refused table";
    EXPECT_EQ(zytest::readBytes(table), tableBefore);
    EXPECT_EQ(zytest::readBytes(memo), memoBefore);
    expectEverythingRuns();
}

}  // namespace
