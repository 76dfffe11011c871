// A command of the browse whose write the disk refuses, answered Cancel and then No to leaving the program:
// the error was shown, the table file is as it was, the row shows what the file holds, and no lock of the
// table is left for another program to meet.
#include "app/getfields/xbp_get_column.h"
#include "support/child_locks.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

namespace {

using xpp::Value;
using xpp::test::GuiDriver;

constexpr int kCopy = 3, kPaste = 22, kCut = 24;
constexpr int kF2 = xpp::KEY_F1 + 1, kF3 = xpp::KEY_F1 + 2;

// NAME C 10, CODE C 4: three records; NAME of record 2 is "Second".
constexpr std::uint32_t kHeader = 32 + 2 * 32 + 1, kRecordLength = 1 + 10 + 4;

class RefusedWriteLockTest : public zytest::EditorWithProgramHandlerTest {
  protected:
    std::string makeTable() {
        const std::string file = data.file("R.DBF");
        zytest::makeTable(
            file, {{"NAME", "C", 10, 0}, {"CODE", "C", 4, 0}},
            {{Value("First"), Value("ab")}, {Value("Second"), Value("cd")}, {Value("Third"), Value("ef")}});
        return file;
    }
    // The NAME cell of the cursor's row as the browse shows it.
    std::string nameShown() {
        std::string shown;
        EXPECT_TRUE(inEditor([&] {
            browse->forceStable();
            shown = browse->rowTexts(browse->rowPos())[1];
        }));
        return shown;
    }
};

TEST_F(RefusedWriteLockTest, EveryRecordCommandLeavesNoLockAfterARefusedWriteAndCancel) {
    const std::string file = makeTable();
    start(file);
    startSecond();
    const zytest::OtherProgramLocks locks;
    const struct Case {
        const char* command;
        std::vector<std::string> before;  // the answers of the boxes that come before the write
        std::function<void()> act;
    } cases[] = {
        {"cell edit",
         {},
         [this] {
             typeIntoCell("Changed");
             ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
         }},
        {"F3", {"Yes"}, [this] { ASSERT_TRUE(GuiDriver::pressKey(*browse, kF3)); }},
        {"Ctrl+X", {}, [this] { ASSERT_TRUE(GuiDriver::pressKey(*browse, kCut)); }},
        {"Ctrl+V", {}, [this] { ASSERT_TRUE(GuiDriver::pressKey(*browse, kPaste)); }},
        {"Alt+I", {}, [this] { ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('I'))); }},
        {"F2", {"Yes"}, [this] { ASSERT_TRUE(GuiDriver::pressKey(*browse, kF2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Ctrl+V pastes what the third record's NAME holds.
        cursorTo(3, 2);
        ASSERT_TRUE(GuiDriver::pressKey(*browse, kCopy));
        cursorTo(2, 2);
        const std::string bytes = zytest::readBytes(file);
        const std::string shown = nameShown();
        ASSERT_EQ(shown.substr(0, 6), "Second");
        GuiDriver::clearMessageBoxes();
        {
            // Nothing can be written from the second record on: its rewrite and an append are refused.
            zytest::FileSizeLimit full(kHeader + kRecordLength);
            for (const auto& answer : c.before) GuiDriver::answerNextMessageBox(answer);
            GuiDriver::answerNextMessageBox("Cancel");
            GuiDriver::answerNextMessageBox("No");
            c.act();
            const std::size_t boxes = c.before.size() + 2;
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() >= boxes; }));
            GuiDriver::settle();
            ASSERT_TRUE(inEditor([] {}));
        }
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), c.before.size() + 2);
        EXPECT_EQ(boxes[c.before.size()].title, "Xbase++ Error Message");
        EXPECT_EQ(boxes.back().text, "Exit with LOG file");
        EXPECT_TRUE(editor->running());
        EXPECT_EQ(zytest::readBytes(file), bytes) << "the table is as it was";
        EXPECT_EQ(nameShown(), shown) << "the row shows what the file holds";
        // Nothing of the table is locked for another program: no record, no append, no file lock.
        EXPECT_FALSE(zytest::rangeLockedForChild(file, locks.append(), locks.fileLength() + 1));
        EXPECT_FALSE(zytest::byteLockedForChild(file, locks.record(2)));
    }
}

}  // namespace
