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

// NAME C 10, CODE C 4: eight records "Name1" to "Name8".
constexpr std::uint32_t kRecords = 8, kHeader = 32 + 2 * 32 + 1, kRecordLength = 1 + 10 + 4;

class RefusedWriteLockTest : public zytest::EditorWithProgramHandlerTest {
  protected:
    std::string makeTable() {
        const std::string file = data.file("R.DBF");
        std::vector<std::vector<Value>> recs;
        for (std::uint32_t n = 1; n <= kRecords; ++n)
            recs.push_back({Value("Name" + std::to_string(n)), Value("c")});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"CODE", "C", 4, 0}}, recs);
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
    // Each command on a record of its own, from the second on.
    std::uint32_t recno = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ++recno;
        // Ctrl+V pastes what the first record's NAME holds.
        cursorTo(1, 2);
        ASSERT_TRUE(GuiDriver::pressKey(*browse, kCopy));
        cursorTo(recno, 2);
        const std::string bytes = zytest::readBytes(file);
        const std::string shown = nameShown();
        ASSERT_EQ(shown.substr(0, 6), "Name" + std::to_string(recno) + " ");
        GuiDriver::clearMessageBoxes();
        {
            // Nothing can be written from this record on: its rewrite and an append are refused.
            zytest::FileSizeLimit full(kHeader + (recno - 1) * kRecordLength);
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
        // Another program can lock the record, and append.
        EXPECT_FALSE(zytest::byteLockedForChild(file, locks.record(recno)));
        EXPECT_FALSE(zytest::byteLockedForChild(file, locks.record(kRecords + 1)));
        EXPECT_FALSE(zytest::byteLockedForChild(file, locks.append()));
    }
    // Nothing of the table is locked for another program: no record, no append, no file lock.
    EXPECT_FALSE(zytest::rangeLockedForChild(file, locks.append(), locks.fileLength() + 1));
}

}  // namespace
