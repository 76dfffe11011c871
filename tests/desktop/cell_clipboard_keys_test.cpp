// Ctrl+C and Ctrl+V typed through the X server as a user does, while a cell editor is open on the browse's
// cell: they work on the editor's cell clipboard as they do on an idle cell, the typed value stored first.
// The table file is read back byte by byte after each step.
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/desktop/typing_table.h"

namespace {

constexpr std::uint32_t kCtrl = 0xffe3, kReturn = 0xff0d;

using namespace zytest::typing;

class DesktopCellClipboardKeysTest : public TypingTableTest {
  protected:
    void SetUp() override {
        TypingTableTest::SetUp();
        openTable([](int i) { return "Name" + std::string(i < 10 ? "0" : "") + std::to_string(i); });
    }
    // Whether a cell editor is open and has the keys.
    static bool editing() {
        auto column = zy::XbpGetColumn::activeColumn();
        auto editor = column ? column->editorWindow() : nullptr;
        return editor && GuiDriver::hasKeys(*editor);
    }
    // What the browse shows in the NAME cell of `row`, without its padding.
    std::string nameShown(int row) const { return xpp::rtrim(b->rowTexts(row).at(kName.column - 1)); }
};

// Ctrl+C with the editor open on a value just typed: the value is stored and copied; Ctrl+V on another,
// idle cell pastes it there.
TEST_F(DesktopCellClipboardKeysTest, CtrlCInAnOpenCellEditorCopiesTheTypedValueToTheCellClipboard) {
    ASSERT_NO_FATAL_FAILURE(clickCell(1, kName.column));
    const std::uint32_t copied = recordOnRow(1);
    desk().typeInTurnAsUser(keysOf("Zed"));
    desk().typeAsUser({kCtrl, 'c'});
    expect(copied, kName, "Zed       ");
    ASSERT_NO_FATAL_FAILURE(expectFile());
    ASSERT_NO_FATAL_FAILURE(clickCell(2, kName.column));
    const std::uint32_t pasted = recordOnRow(2);
    ASSERT_FALSE(editing());
    desk().typeAsUser({kCtrl, 'v'});
    expect(pasted, kName, "Zed       ");
    ASSERT_NO_FATAL_FAILURE(expectFile());
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return nameShown(2) == "Zed"; })) << nameShown(2);
}

// Ctrl+C on an idle cell, then Enter opens the editor on another cell and Ctrl+V there pastes the copied
// value into that cell.
TEST_F(DesktopCellClipboardKeysTest, CtrlVInAnOpenCellEditorPastesTheCellClipboardIntoTheCell) {
    ASSERT_NO_FATAL_FAILURE(clickCell(3, kName.column));
    const std::string copied = nameShown(3);
    ASSERT_EQ(copied, "Name03");
    desk().typeAsUser({kCtrl, 'c'});
    ASSERT_NO_FATAL_FAILURE(clickCell(4, kName.column));
    const std::uint32_t pasted = recordOnRow(4);
    desk().typeInTurnAsUser({kReturn});
    ASSERT_TRUE(GuiDriver::pumpUntil(editing, 5000)) << "Enter opens the cell editor";
    desk().typeAsUser({kCtrl, 'v'});
    expect(pasted, kName, "Name03    ");
    ASSERT_NO_FATAL_FAILURE(expectFile());
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return nameShown(4) == copied; })) << nameShown(4);
}

}  // namespace
