// What the copy-files and erase-files window tests share: list items, the
// "Select Directory" picker a window opened, files in a temporary folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/filetools/dir_selector.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/file_ops.h"
#include "support/dir_tree.h"
#include "support/test_kit.h"

namespace zy::filetest {

using xpp::test::enterInto;
using xpp::test::GuiDriver;
using xpp::test::listItems;
using xpp::test::Opened;

// Marks the items and presses the button that moves them.
inline void MoveItems(xpp::XbpListBox& list, const std::vector<int>& items, xpp::XbpPushButton& button) {
    ASSERT_TRUE(GuiDriver::markListItems(list, items));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return list.getData() == items; }));
    const int before = list.numItems();
    ASSERT_TRUE(GuiDriver::click(button));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return list.numItems() == before - int(items.size()); }));
}

// Presses the run button and waits for the box that reports the count (answered with OK).
inline std::string RunAndReadCount(xpp::XbpPushButton& run, std::size_t boxesBefore = 0) {
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_TRUE(GuiDriver::click(run));
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() > boxesBefore; }));
    GuiDriver::settle();
    const auto boxes = GuiDriver::messageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
}

// A "Select Directory" picker that a window or Set_Dir opened: its tree and its "Select" button; destroyed
// with the scope unless it is gone.
struct Picker {
    std::shared_ptr<xpp::XbpDialog> dlg;
    std::shared_ptr<DirSelector> dirs;
    std::shared_ptr<xpp::XbpPushButton> select;
    explicit Picker(std::shared_ptr<xpp::XbpDialog> d) : dlg(std::move(d)) {
        dirs = xpp::test::findControl<DirSelector>(dlg->drawingArea());
        select = xpp::test::controlNamed<xpp::XbpPushButton>(dlg->drawingArea(), "Select");
        GuiDriver::settle();
    }
    ~Picker() {
        if (open()) dlg->destroy();
    }
    Picker(const Picker&) = delete;
    Picker& operator=(const Picker&) = delete;
    bool open() const { return dlg->status() == xpp::XBP_STAT_CREATE; }
    // The tree's first drive item.
    xpp::XbpTreeItemRef drive() const { return dirs->dirTree->rootItem()->childList().front(); }
    // Selects the item with a click and presses "Select".
    void choose(const xpp::XbpTreeItemRef& item) const {
        ASSERT_TRUE(item);
        ASSERT_TRUE(GuiDriver::clickItem(*dirs->dirTree, *item));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return dirs->dirTree->selectedItem() == item; }));
        ASSERT_TRUE(GuiDriver::click(*select));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !open(); }));
    }
    // The same for the item of folder `path` ("/": the drive).
    void choose(const std::string& path) const {
        const xpp::XbpTreeItemRef item = path == "/" ? drive() : zytest::WalkTo(*dirs->dirTree, path);
        ASSERT_TRUE(item) << path;
        choose(item);
    }
};

}  // namespace zy::filetest
