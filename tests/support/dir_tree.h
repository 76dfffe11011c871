// Helpers for tests of the directory pickers: a folder tree on disk and a user's walk down a DirSelector.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/xbp_tree_view.h"
#include "support/gui_driver.h"

namespace zytest {

// Makes the folders (and, for names with a ".", files) below `root`, parents first.
inline void MakeTree(const std::filesystem::path& root, const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
        const auto p = root / e;
        if (p.filename().string().find('.') != std::string::npos) {
            std::filesystem::create_directories(p.parent_path());
            std::ofstream(p) << "x";
        } else {
            std::filesystem::create_directories(p);
        }
    }
}

inline std::vector<std::string> Captions(const xpp::XbpTreeItemRef& item) {
    std::vector<std::string> out;
    for (const auto& c : item->childList()) out.push_back(c->caption());
    return out;
}

// The child of `item` whose data is `path`; nullptr when there is none.
inline xpp::XbpTreeItemRef ChildAt(const xpp::XbpTreeItemRef& item, const std::string& path) {
    for (const auto& c : item->childList())
        if (c->getData().isString() && c->getData().str() == path) return c;
    return nullptr;
}

// Walks from the drive item down to `path` (absolute, no closing "/") as a user does: each folder on the way
// that has not been read yet is double-clicked. The item of `path`, or nullptr when the walk got stuck.
inline xpp::XbpTreeItemRef WalkTo(xpp::XbpTreeView& tree, const std::string& path) {
    xpp::XbpTreeItemRef item = tree.rootItem()->numItems() ? tree.rootItem()->childList().front() : nullptr;
    std::string at;
    for (const auto& part : std::filesystem::path(path).relative_path()) {
        if (!item) return nullptr;
        at += "/" + part.string();
        item = ChildAt(item, at);
        if (item && item->numItems() == 0 && at != path) {
            if (!xpp::test::GuiDriver::clickItem(tree, *item, true)) return nullptr;
            const auto read = item;
            xpp::test::GuiDriver::pumpUntil([&] { return read->numItems() > 0; }, 2000);
        }
    }
    return item;
}

// The same walk in a picker that runs in another thread (an editor's): a folder is read by a double-click
// when the next step is not among its children yet, and `ownerIdle` returns once that thread has handled
// the click (false when it did not in time), so the test reads the tree only while nothing changes it.
inline xpp::XbpTreeItemRef WalkTo(xpp::XbpTreeView& tree, const std::string& path,
                                  const std::function<bool()>& ownerIdle) {
    if (!ownerIdle()) return nullptr;
    xpp::XbpTreeItemRef item = tree.rootItem()->numItems() ? tree.rootItem()->childList().front() : nullptr;
    std::string at;
    for (const auto& part : std::filesystem::path(path).relative_path()) {
        if (!item) return nullptr;
        at += "/" + part.string();
        xpp::XbpTreeItemRef child = ChildAt(item, at);
        if (!child) {
            if (!xpp::test::GuiDriver::clickItem(tree, *item, true) || !ownerIdle()) return nullptr;
            child = ChildAt(item, at);
        }
        item = child;
    }
    return item;
}

}  // namespace zytest
