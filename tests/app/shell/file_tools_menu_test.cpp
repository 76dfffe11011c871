// File > "~Copy Files" and "~Erase Files": one window each, the focus in its source field.
#include <gtest/gtest.h>

#include "app/filetools/copy_wnd.h"
#include "app/filetools/delete_wnd.h"
#include "main_window_fixture.h"
#include "platform/gui/app_focus.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

using xpp::test::GuiDriver;
using zy::shelltest::MainWindow;

namespace {

// Gathers the windows of class W that are on screen now. A sibling already freed locks to null and
// the cast then gives null too, while a window that was destroyed but is still owned elsewhere is
// dropped by the status check. The pointers returned own nothing, so they hold good only as long
// as the window lives.
template <class W>
std::vector<W*> Open() {
    std::vector<W*> found;
    for (const auto& sibling : zy::VeksDialog::Siblings())
        if (auto* w = dynamic_cast<W*>(sibling.lock().get()); w && w->status() == xpp::XBP_STAT_CREATE)
            found.push_back(w);
    return found;
}

// Picks the menu entry three times: with no window, with one open, and after closing it. It leaves
// the third window open, and the counts at the end of the test rely on that.
template <class W>
void OneWindowTwice(MainWindow& w, const char* path, const char* title, const zy::ToolOpener& opener) {
    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, path));
    GuiDriver::settle();
    auto open = Open<W>();
    ASSERT_EQ(open.size(), 1u) << path;
    W& tool = *open[0];
    EXPECT_EQ(tool.getTitle(), title);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return tool.SourceDir->hasInputFocus(); })) << path;
    EXPECT_EQ(tool.ListBox1->numItems(), 0) << path;

    // The focus goes to the main window first, so that finding it on the tool below shows that the
    // second choice put it there.
    xpp::setAppFocus(w.main);
    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, path));
    GuiDriver::settle();
    EXPECT_EQ(Open<W>().size(), 1u) << path;
    EXPECT_EQ(xpp::setAppFocus().get(), &tool) << path;

    // Closed with its close box: the main window has the focus, the next choice makes a new window.
    ASSERT_TRUE(GuiDriver::closeWindow(tool));
    // From here on the reference taken above is stale, which is why the later checks call Open
    // again.
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return Open<W>().empty(); }));
    EXPECT_FALSE(opener.IsOpen());
    EXPECT_EQ(xpp::setAppFocus().get(), w.main.get());
    ASSERT_TRUE(GuiDriver::pickMenu(*w.main, path));
    GuiDriver::settle();
    ASSERT_EQ(Open<W>().size(), 1u);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return Open<W>()[0]->SourceDir->hasInputFocus(); })) << path;
}

}  // namespace

TEST(FileToolsMenu, CopyFilesAndEraseFilesEachOpenOneWindowWithTheFocusInTheSource) {
    zytest::TempDir dir;
    MainWindow w(dir.path().string());
    OneWindowTwice<zy::Copy_WND>(w, "~File/~Copy Files", "Copy Files", w->CopyOpener());
    OneWindowTwice<zy::Delete_WND>(w, "~File/~Erase Files", "Delete Files", w->DelOpener());
    // Both open at once.
    EXPECT_EQ(Open<zy::Copy_WND>().size(), 1u);
    EXPECT_EQ(Open<zy::Delete_WND>().size(), 1u);
}
