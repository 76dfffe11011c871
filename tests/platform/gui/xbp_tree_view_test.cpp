/*
 * Drives XbpTreeView with simulated clicks and checks both its item objects and the QTreeWidget
 * behind it. Selecting an item calls itemSelected, and opening or closing a branch calls
 * itemExpanded or itemCollapsed, each with the item as first argument. These calls may arrive
 * after the click has returned, so the tests pump until a recorded list has grown before they look
 * at the tree. Items hang below rootItem(), which has no row of its own in the widget.
 */
#include "platform/gui/xbp_tree_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QTreeWidget>
#include <map>

#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp::test {
namespace {

using D = GuiDriver;

// Gives null for a value that holds no object or an object of another class, so a handler can test
// the result before using it.
XbpTreeItemRef itemOf(const Value& v) {
    return v.isObject() ? std::dynamic_pointer_cast<XbpTreeViewItem>(v.obj()) : nullptr;
}

// A folder tree that is filled as branches are chosen: each item gets its children only when it is
// selected for the first time (no placeholder children), then it is opened.
TEST(XbpTreeViewTest, TreeFilledLazilyWhenItemsAreChosen) {
    DialogScope dlg({300, 360}, {80, 80}, "Tree", {}, DLG_BORDER_NONE);
    auto tree = make<XbpTreeView>(dlg.area(), {0, 0}, {300, 360});
    const std::map<std::string, std::vector<std::string>> folders = {{"/", {"home", "usr"}},
                                                                     {"home", {"anna", "ben"}},
                                                                     {"usr", {"lib"}},
                                                                     {"anna", {}},
                                                                     {"ben", {}},
                                                                     {"lib", {}}};
    std::vector<std::string> filled, expanded;
    tree->itemSelected = [&](const Value& mp1, const Value&, XbpPartHandler&) {
        auto item = itemOf(mp1);
        ASSERT_TRUE(item);
        // An item that already has children was filled earlier, so choosing it again must not add
        // them twice.
        if (item->numItems() > 0) return;
        filled.push_back(item->caption());
        for (const auto& child : folders.at(item->caption()))
            item->addItem(child, 100, 101, 102, Value("/" + child));
        // Opening comes after the children are added, since an item without children does not
        // open. It also triggers itemExpanded, which the test waits for.
        item->expand(true);
    };
    tree->itemExpanded = [&](const Value& mp1, const Value&, XbpPartHandler&) {
        expanded.push_back(itemOf(mp1)->caption());
    };
    auto root = tree->rootItem()->addItem("/", 100, 101, 102, Value("/"));
    ASSERT_TRUE(root);
    EXPECT_EQ(tree->rootItem()->numItems(), 1);
    EXPECT_FALSE(root->isExpanded());

    // Nothing is selected at first; the focus can sit on an item without selecting it.
    EXPECT_EQ(tree->selectedItem(), nullptr);
    ASSERT_TRUE(tree->setFocusItem(root));
    EXPECT_EQ(tree->focusItem(), root);
    EXPECT_EQ(tree->selectedItem(), nullptr);

    ASSERT_TRUE(GuiDriver::clickItem(*tree, *root, true));
    // The expanded list grows last in the chain of click, itemSelected, fill and expand, so once
    // it has one entry the children are in place as well.
    ASSERT_TRUE(D::pumpUntil([&] { return expanded.size() == 1; }));
    EXPECT_EQ(filled, std::vector<std::string>{"/"});
    EXPECT_EQ(root->numItems(), 2);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tree->selectedItem(), root);

    auto home = root->childList()[0];
    EXPECT_EQ(home->caption(), "home");
    EXPECT_EQ(home->getData().str(), "/home");
    EXPECT_EQ(home->parentItem(), root);
    // A childless item has no button: a click where the button would be opens nothing.
    ASSERT_TRUE(GuiDriver::expandItem(*tree, *home));
    D::settle();
    EXPECT_FALSE(home->isExpanded());
    ASSERT_TRUE(GuiDriver::clickItem(*tree, *home, true));
    ASSERT_TRUE(D::pumpUntil([&] { return expanded.size() == 2; }));
    EXPECT_EQ(expanded.back(), "home");
    EXPECT_EQ(home->numItems(), 2);

    // The user closes and reopens a branch with its button.
    std::vector<std::string> collapsed;
    tree->itemCollapsed = [&](const Value& mp1, const Value&, XbpPartHandler&) {
        collapsed.push_back(itemOf(mp1)->caption());
    };
    // The button toggles: home is open here, so this call closes it and the next one reopens it.
    // That makes the third entry in expanded, after root, home and now home again.
    ASSERT_TRUE(GuiDriver::expandItem(*tree, *home));
    ASSERT_TRUE(D::pumpUntil([&] { return collapsed.size() == 1; }));
    EXPECT_FALSE(home->isExpanded());
    ASSERT_TRUE(GuiDriver::expandItem(*tree, *home));
    ASSERT_TRUE(D::pumpUntil([&] { return expanded.size() == 3; }));

    const std::string png = GuiDriver::screenshotPath("tree_view.png");
    EXPECT_TRUE(D::screenshot(*dlg.dlg, png));

    // Deleting a branch forgets its items.
    auto anna = home->childList()[0];
    EXPECT_TRUE(root->delItem(home));
    // The item is no longer a child of root, so a second deletion reports false and leaves the
    // count at 1.
    EXPECT_FALSE(root->delItem(home));
    EXPECT_EQ(root->numItems(), 1);
    // anna still points to home, but home has lost its link to root, so the chain upwards ends
    // there.
    EXPECT_EQ(anna->parentItem()->parentItem(), nullptr);
    EXPECT_NE(tree->selectedItem(), home) << "a deleted item is never the selected one";
}

TEST(XbpTreeViewTest, DrivesAndFoldersShowTheDesktopsOwnIcons) {
    DialogScope d({300, 300}, {50, 50}, "Tree", {}, DLG_BORDER_NONE);
    auto tree = make<XbpTreeView>(d.area(), {0, 0}, {300, 300});
    auto drive = tree->rootItem()->addItem("C:", 100, 100, 100, Value("C:"));
    auto folder = drive->addItem("work", 102, 102, 101, Value("C:/work"));
    // Gives "work" a child, without which it could not be expanded further down.
    folder->addItem("sub", 102, 102, 101, Value("C:/work/sub"));
    const auto desktop = [](const char* theme, QStyle::StandardPixmap fallback) {
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(theme));
        // A desktop theme may lack the named icon, in which case fromTheme gives a null icon and
        // the style's standard one is expected instead.
        if (icon.isNull()) icon = QApplication::style()->standardIcon(fallback);
        return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // Here row 0 means the drive and row 1 its first child, the folder. Both this and the expected
    // image are converted to ARGB32, so that comparing them compares pixels and not storage
    // formats.
    const auto shown = [&](int row, bool open) {
        return guiCall([&] {
            auto* t = static_cast<QTreeWidget*>(tree->widget());
            QTreeWidgetItem* item = t->topLevelItem(0);
            if (row == 1) item = item->child(0);
            return item->icon(0)
                .pixmap(16, 16, QIcon::Normal, open ? QIcon::On : QIcon::Off)
                .toImage()
                .convertToFormat(QImage::Format_ARGB32);
        });
    };
    EXPECT_EQ(shown(0, false), guiCall([&] { return desktop("drive-harddisk", QStyle::SP_DriveHDIcon); }));
    EXPECT_EQ(shown(1, false), guiCall([&] { return desktop("folder", QStyle::SP_DirClosedIcon); }));
    ASSERT_TRUE(folder->expand(true));
    D::settle();
    // Still asks for the icon's Off state, so the open folder must come from the item's icon
    // having been changed on expanding, not from a second state inside the same icon.
    EXPECT_EQ(shown(1, false), guiCall([&] { return desktop("folder-open", QStyle::SP_DirOpenIcon); }))
        << "an open folder";
    EXPECT_TRUE(D::screenshot(*d.dlg, GuiDriver::screenshotPath("tree_view_icons.png")));
}

}  // namespace
}  // namespace xpp::test
