/*
 * Shows the file system as a tree that is read one branch at a time. create() builds the tree and,
 * if asked, the drive list, then fills the top level and opens the way down to the start folder.
 * After that a selected item loads its own children, and a choice in the drive list rebuilds the
 * tree. Folder and file items show their name in the program's text but carry the full path in the
 * disk's spelling, which curDir() returns and later loads start from.
 */
#include "app/filetools/dir_selector.h"

#include <algorithm>

#include "platform/gui/create_control.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/directory.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

constexpr int kDriveImage = 100;
constexpr int kOpenDirImage = 101;
constexpr int kDirImage = 102;

// The picture of a file item by the kind its name contains (anywhere, letter-case-blind).
int FileImage(const std::string& name) {
    // The first match wins, so "a.bmp.gif" gives 103, and ".HTM" also covers "x.html".
    const std::string u = xpp::asciiUpper(name);
    if (u.find(".BMP") != std::string::npos) return 103;
    if (u.find(".JPG") != std::string::npos) return 104;
    if (u.find(".GIF") != std::string::npos) return 105;
    if (u.find(".HTM") != std::string::npos) return 106;
    return 107;
}

// The current directory as the tree writes paths: no closing separator, except the root itself.
std::string CurrentDir() {
    std::string dir = xpp::currentDirectory();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Keeps either the folders or the other entries of a directory listing, told apart by the "D" in
// the attribute column. The F_ constants count columns from 1 and the row counts from 0, hence the
// - 1. A listing that is no array gives no names.
std::vector<std::string> Names(const xpp::Value& listing, bool folders) {
    std::vector<std::string> names;
    if (!listing.isArray()) return names;
    for (const xpp::Value& row : *listing.arr()) {
        const std::string name = xpp::alltrim((*row.arr())[xpp::F_NAME - 1].str());
        const bool isDir = (*row.arr())[xpp::F_ATTR - 1].str().find('D') != std::string::npos;
        // As tree items, "." and ".." would lead back to the same folder or its parent without
        // end.
        if (isDir != folders || name == "." || name == "..") continue;
        names.push_back(name);
    }
    return names;
}

}  // namespace

std::vector<std::string> AvailDrives() {
    return {"/"};
}

DirSelector::DirSelector(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos, xpp::Size aSize,
                         xpp::PresParams aPresParam, bool lVisible)
    : xpp::XbpStatic(std::move(oParent), std::move(oOwner), aPos, aSize, std::move(aPresParam), lVisible) {
    type = xpp::STATIC_TYPE_RAISEDRECT;
    // Taken at construction, so a later change of the current directory does not move the place
    // where the tree opens.
    startDir = CurrentDir();
}

void DirSelector::create() {
    xpp::XbpStatic::create();
    const xpp::Size s = currentSize();
    // Leaves 4 at the sides and the top and 30 below: a frame of 290 by 250 holds a tree of 282 by
    // 216, whose top edge lies at 246.
    dirTree = xpp::createControl<xpp::XbpTreeView>(selfRef(), {4, 30}, {s.width - 8, s.height - 34},
                                                   [](xpp::XbpTreeView& t) {
                                                       t.tabStop = true;
                                                       t.hasLines = true;
                                                       t.hasButtons = true;
                                                   });
    xpp::on(dirTree, &xpp::XbpTreeView::itemSelected, [](DirSelector& d, const xpp::Value& mp1) {
        if (!mp1.isObject()) return;
        if (auto item = std::dynamic_pointer_cast<xpp::XbpTreeViewItem>(mp1.obj())) d.fillTree(item);
    });
    // Has to be set before the fill at the end of create(), which opens the start folder only
    // while this is true.
    First_Time = true;
    if (ShowDrive) {
        // The entry part lies in the strip below the tree; its list opens downwards past the frame's bottom
        // edge.
        driveList = xpp::createControl<xpp::XbpComboBox>(selfRef(), {4, -94}, {s.width - 8, 120},
                                                         [](xpp::XbpComboBox& c) {
                                                             c.tabStop = true;
                                                             c.type = xpp::COMBO_DROPDOWNLIST;
                                                         });
        aDrives = AvailDrives();
        for (const std::string& d : aDrives) driveList->addItem(d);
        // One root: the start folder always lies on the only entry.
        if (!aDrives.empty()) driveList->setData({1});
        // No item is passed, which makes fillTree() rebuild the tree from the drive now shown in
        // the list.
        xpp::on(driveList, &xpp::XbpComboBox::itemSelected, [](DirSelector& d) { d.fillTree(); });
    }
    fillTree(dirTree->rootItem());
}

// An empty text gives the separator alone, which then serves as the root's path.
std::string DirSelector::withSep(const std::string& dir) const {
    if (!dir.empty() && dir.ends_with(SepChr)) return dir;
    return dir + SepChr;
}

// Does one of two jobs: an ordinary item gets its children loaded, while no item or the root item
// clears the tree and builds it again from the drive.
void DirSelector::fillTree(const xpp::XbpTreeItemRef& oItem) {
    if (!dirTree || !dirTree->rootItem()) return;
    const auto root = dirTree->rootItem();
    if (oItem && oItem != root) {
        const xpp::Value data = oItem->getData();
        // The drive's item carries the bare drive text, which is empty when there is no drive
        // list; Root stands in for it then.
        const std::string dir = data.isString() && !data.str().empty() ? data.str() : Root;
        LoadDir(oItem, dir);
        return;
    }
    const std::string drive = driveList ? xpp::alltrim(driveList->sle()->editBuffer()) : std::string();
    if (!oItem) root->expand(false);
    for (const auto& child : root->childList()) root->delItem(child);
    const auto driveItem = root->addItem(drive, kDriveImage, kDriveImage, kDriveImage, xpp::Value(drive));
    if (!driveItem) return;
    Root = withSep(drive);
    LoadDir(driveItem, Root);
    driveItem->expand(true);
    dirTree->setFocusItem(driveItem);
    if (First_Time) {
        const std::string start = xpp::alltrim(startDir);
        xpp::XbpTreeItemRef reached = driveItem;
        // When the start folder is the root, the drive's item is already the goal and there is no
        // way to open.
        if (!start.empty() && xpp::asciiUpper(start) != xpp::asciiUpper(xpp::alltrim(Root)))
            reached = openStartDir(driveItem);
        First_Time = false;
        // The picker shows where it starts: that folder (or the last one found on its way) is selected
        // and scrolled into view.
        if (!start.empty()) dirTree->setSelectedItem(reached);
    }
}

// Walks down by ever longer paths: with "/" as the separator, "/usr/lib" gives "/", "/usr/" and
// "/usr/lib/". The first matches no child of the drive; the child holding "/usr" matches the
// second once the separator is added. The comparison minds letter case, and a folder that is not
// found leaves the walk at the last one reached.
xpp::XbpTreeItemRef DirSelector::openStartDir(const xpp::XbpTreeItemRef& drive) {
    xpp::XbpTreeItemRef current = drive;
    for (const std::string& component : ParsePath(xpp::nativePath(xpp::alltrim(startDir)))) {
        for (const auto& child : current->childList()) {
            const xpp::Value data = child->getData();
            if (data.isString() && data.str() + SepChr == component) {
                current = child;
                // The next component is sought among this folder's children, so they must be
                // loaded now.
                LoadDir(child, component);
                break;
            }
        }
    }
    return current;
}

xpp::Value DirSelector::curDir() const {
    if (!dirTree) return {};
    const auto item = dirTree->selectedItem();
    return item ? item->getData() : xpp::Value();
}

std::vector<std::string> DirSelector::LocalDir(const std::string& cDir) const {
    // The "D" adds folders to the ordinary files of the listing, so Names() still has to drop the
    // files.
    std::vector<std::string> names = Names(xpp::directory(withSep(cDir), "D"), true);
    // Names that differ only in letter case compare as equal and keep the listing's order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return xpp::asciiUpper(a) < xpp::asciiUpper(b);
    });
    return names;
}

std::vector<std::string> DirSelector::LocalFiles(const std::string& cDir) const {
    std::vector<std::string> names = Names(xpp::directory(withSep(cDir) + "*.*"), false);
    // Sorted by bytes, unlike the folders: "Z" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

void DirSelector::LoadDir(const xpp::XbpTreeItemRef& oItem, const std::string& cCurDir) {
    // An item with children was read before and is not read again, so later changes on disk do not
    // show in it. A folder that gave no children is read anew when next selected.
    if (!oItem || oItem->numItems() > 0) return;
    const std::string prefix = withSep(cCurDir);
    // A dirMethod, when set, replaces the disk listing, and its names are taken in the order it
    // gives them.
    for (const std::string& name : dirMethod ? dirMethod(cCurDir) : LocalDir(cCurDir))
        oItem->addItem(xpp::shownDiskName(name), kDirImage, kDirImage, kOpenDirImage,
                       xpp::Value(prefix + name));
    if (ShowFiles) {
        for (const std::string& name : FileMethod ? FileMethod(cCurDir) : LocalFiles(cCurDir)) {
            const int image = FileImage(name);
            oItem->addItem(xpp::shownDiskName(name), image, image, image, xpp::Value(prefix + name));
        }
    }
    oItem->expand(true);
}

std::vector<std::string> DirSelector::ParsePath(const std::string& cDir) const {
    std::vector<std::string> parts;
    // An empty separator would be found at once without moving pos, and the loop below would not
    // end.
    if (SepChr.empty()) return parts;
    // The added separator closes the last folder's name, so that the loop finds it like the ones
    // before.
    const std::string dir = withSep(cDir);
    std::size_t pos = 0;
    while (pos < dir.size()) {
        const std::size_t found = dir.find(SepChr, pos);
        if (found == std::string::npos) break;
        pos = found + SepChr.size();
        parts.push_back(dir.substr(0, pos));
    }
    return parts;
}

}  // namespace zy
