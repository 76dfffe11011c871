/*
 * Opens the memo column's editor from a table window with real keys and clicks, then compares
 * three places that must agree: the text in the row, the buffer in the memo dialog and the field
 * on disk. MemoWindow brings the cursor to a memo cell and opens its editor; tests of the idle
 * cell build the plain TableWindow instead. Input is followed by settling or a bounded wait before
 * the results are read, because windows and focus change through events. The dialog belongs to the
 * column, so it serves one cell after another and ends with the table window.
 */
#include "app/getfields/xbp_mle_column.h"

#include <gtest/gtest.h>

#include "platform/gui/desktop.h"
#include "support/padded.h"
#include "tests/app/getfields/browse_columns_fixture.h"

namespace zy::coltest {
namespace {

using namespace xpp;

// Counted from 1, as setColPos() takes it; rowTexts() returns a container counted from 0, hence
// kMemoCol - 1 there.
constexpr int kMemoCol = 6;

// How wide the memo column shows its text.
constexpr std::size_t kMemoShown = 40;

// The table window with the memo column, the cursor on the memo cell of row `row` and its editor open.
struct MemoWindow : TableWindow {
    // Rows count from 1, so row 3 sends two Down keys. They go out before Enter, while no editor
    // is open to receive them.
    explicit MemoWindow(int row = 1) : TableWindow(false, true) {
        for (int r = 1; r < row; ++r) keys({KEY_DOWN});
        host->setPos({60, 400});  // room below the cells for the memo window
        EXPECT_TRUE(browse->setColPos(kMemoCol));
        // The browse must be stable on the memo column before Enter arrives, since the key acts on
        // the current cell.
        browse->forceStable();
        keys({KEY_ENTER});
    }
    std::shared_ptr<MemoEditDialog> dlg() const { return memo->memoDialog(); }
    // The pointer is tested first because it may be empty before the first opening. A visible
    // dialog alone is not enough: the column must also regard its cell as being edited.
    bool open() const { return dlg() && dlg()->isVisible() && memo->active(); }
};

TEST(XbpMleColumn, MemoCellsShowTheFirstFortyCharacterLine) {
    TableWindow w(false, true);
    EXPECT_EQ(w.browse->rowTexts(1)[kMemoCol - 1], zytest::padded("Short one", kMemoShown));
    // This line has 39 characters, so it fits whole and gets one character of padding.
    EXPECT_EQ(w.browse->rowTexts(2)[kMemoCol - 1],
              zytest::padded("Alpha beta gamma delta epsilon zeta eta", kMemoShown));
    EXPECT_EQ(w.browse->rowTexts(3)[kMemoCol - 1], zytest::padded("", kMemoShown));
    EXPECT_EQ(w.memo->bufferLength, 40);  // over the creator's 50
}

TEST(XbpMleColumn, EnterOpensTheEditorTitledWithTheHeadingAtTheCellsCorner) {
    MemoWindow w;
    ASSERT_TRUE(w.open());
    EXPECT_EQ(w.dlg()->getTitle(), "NOTE (M10)");
    EXPECT_EQ(w.dlg()->editBuffer(), memoOf(1));
    EXPECT_EQ(w.dlg()->currentSize(), (Size{400, 400}));
    EXPECT_EQ(w.dlg()->minSize, (Size{218, 160}));
    EXPECT_FALSE(w.dlg()->taskList);         // a window working for its cell, not listed
    EXPECT_TRUE(w.dlg()->moveWithOwner);     // and moving with the main window
    EXPECT_EQ(w.dlg()->setOwner(), w.host);  // the main window that holds the table window
    EXPECT_TRUE(w.dlg()->MLE->hasInputFocus());
    // The top edge at the cell's top edge: the window lies below the cell's top, within the desktop.
    const Point p = w.dlg()->currentPos();
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x + 400, appDesktop()->currentSize().width);
    EXPECT_GE(p.y, 0);
    // The rectangle is left, bottom, right, top, so index 3 is the cell's top edge, relative to
    // the data area.
    const Value cell = w.memo->dataArea()->cellRect(1);
    int cellTop = int((*cell.arr())[3].num());
    // Adds up the offsets of the windows between the cell and the main window, skipping parents
    // that are not windows. The loop stops at the host, so the host's own offset is added after
    // it.
    for (xpp::XbpPartRef o = w.memo->dataArea(); o && o != w.host; o = o->setParent())
        if (auto ow = std::dynamic_pointer_cast<xpp::XbpWindow>(o)) cellTop += ow->currentPos().y;
    cellTop += w.host->currentPos().y;
    EXPECT_GT(p.y, 0);
    // Positions name the lower left corner, so y plus the height of 400 is the top edge. With a
    // cell top of 700, a y from 260 to 340 passes.
    EXPECT_NEAR(p.y + 400, cellTop, 40);  // the frame's offset is the window system's
    GuiDriver::screenshot(*w.dlg(), xpp::test::GuiDriver::screenshotPath("memo_editor.png"));
    GuiDriver::screenshot(*w.win, xpp::test::GuiDriver::screenshotPath("memo_column.png"));
}

TEST(XbpMleColumn, OkStoresUndoAndTheCloseBoxDoNot) {
    struct Case {
        std::string how;
        bool stores;
    } cases[] = {{"ok", true},     {"altO", true},   {"undo", false},
                 {"close", false}, {"altF4", false}, {"altU", false}};
    // A new window for each case: the expected text starts from the unedited memo even after "ok"
    // has stored a longer one.
    for (const auto& c : cases) {
        MemoWindow w;
        ASSERT_TRUE(w.open()) << c.how;
        // The caret goes to the end of the last line, so the addition gives "Second line more" and
        // leaves the first line, the one the cell shows, as it was.
        ASSERT_TRUE(GuiDriver::pressKey(KEY_CTRL_END));
        ASSERT_TRUE(GuiDriver::typeText(" more"));
        GuiDriver::settle();
        // Without a real edit the cases that drop it would pass for nothing.
        ASSERT_TRUE(w.dlg()->changed()) << c.how;
        if (c.how == "ok") {
            ASSERT_TRUE(GuiDriver::click(*w.dlg()->okButton()));
        } else if (c.how == "undo") {
            ASSERT_TRUE(GuiDriver::click(*w.dlg()->undoButton()));
        } else if (c.how == "close") {
            ASSERT_TRUE(GuiDriver::closeWindow(*w.dlg()));
        } else {
            const int key = c.how == "altO"   ? KEY_ALT + KEY_VIRTUAL + 'O'
                            : c.how == "altU" ? KEY_ALT + KEY_VIRTUAL + 'U'
                                              : KEY_ALT_F4;
            ASSERT_TRUE(GuiDriver::pressKey(key));
        }
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !w.dlg()->isVisible(); })) << c.how;
        GuiDriver::settle();
        const std::string want = c.stores ? "Second line more" : "Second line";
        EXPECT_EQ(w.onDisk(1, "NOTE").str(), "Short one\r\n" + want) << c.how;
        EXPECT_FALSE(w.memo->active()) << c.how;
        EXPECT_EQ(w.browse->rowTexts(1)[kMemoCol - 1], zytest::padded("Short one", kMemoShown)) << c.how;
        EXPECT_TRUE(w.browse->hasInputFocus()) << c.how;
        // The neighbouring field is unchanged, so none of the typed text went into another column.
        EXPECT_EQ(w.onDisk(1, "NAME").str(), "Name1     ") << c.how;
    }
}

// Record 3 has an empty memo, so the typed word becomes its whole content. The same dialog then
// has to hold record 4's memo.
TEST(XbpMleColumn, AltDownStoresAndShowsTheNextRecordsMemo) {
    MemoWindow w(3);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(GuiDriver::typeText("Fresh"));
    GuiDriver::settle();
    ASSERT_TRUE(GuiDriver::pressKey(KEY_ALT + KEY_DOWN));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w.browse->rowPos() == 4; }));
    GuiDriver::settle();
    EXPECT_EQ(w.onDisk(3, "NOTE").str(), "Fresh");
    EXPECT_EQ(w.browse->rowTexts(3)[kMemoCol - 1], zytest::padded("Fresh", kMemoShown));
    EXPECT_TRUE(w.open());
    EXPECT_EQ(w.dlg()->editBuffer(), memoOf(4));
    // Loading the next memo must not count as an edit.
    EXPECT_FALSE(w.dlg()->changed());
    EXPECT_EQ(w.onDisk(4, "NOTE").str(), memoOf(4));
}

TEST(XbpMleColumn, APrintableKeyOnAnIdleMemoCellOpensTheEditorEmptied) {
    TableWindow w(false, true);
    ASSERT_TRUE(w.browse->setColPos(kMemoCol));
    w.browse->forceStable();
    w.keys({'x'});
    ASSERT_TRUE(w.memo->memoDialog() && w.memo->memoDialog()->isVisible());
    // Only the absence of the old text is checked here. The disk still holds the full memo, since
    // emptying the editor stores nothing by itself.
    EXPECT_EQ(w.memo->memoDialog()->editBuffer().find("Short"), std::string::npos);
    EXPECT_EQ(w.onDisk(1, "NOTE").str(), memoOf(1));
}

TEST(XbpMleColumn, TheMemoWindowKeepsTheUsersSizeFollowsItWithTheTextAreaAndGoesWithTheTable) {
    // Declared outside the block so that this reference keeps the object alive after the window is
    // gone and its status can still be read.
    std::shared_ptr<MemoEditDialog> dlg;
    {
        MemoWindow w;
        ASSERT_TRUE(w.open());
        dlg = w.dlg();
        ASSERT_TRUE(dlg->setSize({300, 250}));
        GuiDriver::settle();
        const Size area = dlg->drawingArea()->currentSize();
        // The text area follows the drawing area less 16 across and 56 up: an area of 290 by 220
        // gives 274 by 164. The buttons keep their places at the lower left.
        EXPECT_EQ(dlg->MLE->currentSize(), (Size{area.width - 16, area.height - 56}));
        EXPECT_EQ(dlg->okButton()->currentPos(), (Point{8, 8}));
        EXPECT_EQ(dlg->undoButton()->currentPos(), (Point{112, 8}));
        w.keys({KEY_ALT + KEY_DOWN});  // the next cell: the window keeps the size the user gave it
        ASSERT_TRUE(w.open());
        EXPECT_EQ(dlg->currentSize(), (Size{300, 250}));
    }
    EXPECT_NE(dlg->status(), XBP_STAT_CREATE);  // destroyed with its column
}

}  // namespace
}  // namespace zy::coltest
