// The copy-files window of the file tools, as the window kit lays it out: thirteen controls, one line each,
// wired by the window's own type; driven by keys and clicks as a user would, and looked at in a screenshot.
#include "app/filetools/copy_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_tool_support.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"
#include "support/test_kit.h"

namespace zy {
namespace {

using namespace xpp;
using test::GuiDriver;

using xpp::test::listItems;

TEST(ToolWindow, ThirteenControlsListMoveAndLookAsLaidOut) {
    zytest::TempDir dir;
    for (const char* name : {"b.txt", "A.TXT", "c.dbf", "d.txt", "e.txt"}) memoWrit(dir.file(name), "x");
    const std::string folder = dir.path().string();
    test::Opened<Copy_WND> w;
    EXPECT_EQ(w->drawingArea()->childList().size(), 13u);
    EXPECT_TRUE(w->isVisible());

    // The source folder typed and left: the field gets its closing separator and the list its files.
    ASSERT_TRUE(GuiDriver::typeText(*w->SourceDir, folder));
    ASSERT_TRUE(GuiDriver::pressKey(*w->SourceDir, KEY_TAB));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 5; }));
    EXPECT_EQ(rtrim(w->SourceDir->editBuffer()), folder + "/");
    EXPECT_EQ(listItems(*w->ListBox1),
              (std::vector<std::string>{"A.TXT", "b.txt", "c.dbf", "d.txt", "e.txt"}));
    EXPECT_TRUE(w->ListBox1->hasInputFocus()) << "the filter field has no tab stop";

    // A filter typed and left lists again.
    ASSERT_TRUE(GuiDriver::pressKey(*w->Filefilter, KEY_END));
    ASSERT_TRUE(GuiDriver::pressKey(*w->Filefilter, KEY_SH_HOME));
    ASSERT_TRUE(GuiDriver::typeText(*w->Filefilter, "*.txt"));
    ASSERT_TRUE(GuiDriver::focus(*w->ListBox1));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->numItems() == 4; }));
    EXPECT_EQ(listItems(*w->ListBox1), (std::vector<std::string>{"A.TXT", "b.txt", "d.txt", "e.txt"}));

    // Second and fourth to the right, then the fourth back.
    ASSERT_TRUE(GuiDriver::markListItems(*w->ListBox1, {2, 4}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox1->getData() == std::vector<int>{2, 4}; }));
    ASSERT_TRUE(GuiDriver::click(*w->CopyButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox2->numItems() == 2; }));
    EXPECT_EQ(listItems(*w->ListBox1), (std::vector<std::string>{"A.TXT", "d.txt"}));
    EXPECT_EQ(listItems(*w->ListBox2), (std::vector<std::string>{"b.txt", "e.txt"}));
    ASSERT_TRUE(GuiDriver::markListItems(*w->ListBox2, {2}));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox2->getData() == std::vector<int>{2}; }));
    ASSERT_TRUE(GuiDriver::click(*w->UnCopyButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->ListBox2->numItems() == 1; }));
    EXPECT_EQ(listItems(*w->ListBox1), (std::vector<std::string>{"A.TXT", "d.txt", "e.txt"}));
    EXPECT_EQ(listItems(*w->ListBox2), (std::vector<std::string>{"b.txt"}));

    // Every control where its table puts it, in the drawing area's coordinates.
    EXPECT_EQ(w->StarCopy->currentPos().x, 168);
    EXPECT_EQ(w->StarCopy->currentPos().y, 8);
    EXPECT_EQ(w->Static2->currentSize().width, 96);
    EXPECT_EQ(w->CopyButton->setFontCompoundName(), "16.Times New Roman");
    test::expectScreenshotShows(*w, "tool_window.png");
}

}  // namespace
}  // namespace zy
