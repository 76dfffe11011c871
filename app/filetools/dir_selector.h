// DirSelector: a frame holding a directory tree and, in the strip below it, the drive list. The tree has one
// top-level item, the drive ("/" here: every mount point lies below the one root). A folder's sub-folders
// are read when its item is chosen (double click or Enter), one level at a time; the first filling opens
// the tree down to startDir and selects that folder (the last one found on the way when part of the path is
// gone), scrolled into view. An item's data is its full path.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_static.h"
#include "platform/gui/xbp_tree_view.h"

namespace zy {

// The drives the machine offers: the single root "/". Probes nothing and changes nothing.
std::vector<std::string> AvailDrives();

class DirSelector : public xpp::XbpStatic {
  public:
    using Lister = std::function<std::vector<std::string>(const std::string&)>;

    // A raised frame; startDir is the process's current directory (no closing separator but at "/").
    DirSelector(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {},
                xpp::Size aSize = {}, xpp::PresParams aPresParam = {}, bool lVisible = true);
    XBP_CLASS(DirSelector, xpp::XbpStatic);

    std::string startDir;  // the folder the first filling opens down to; set before create()
    std::shared_ptr<xpp::XbpTreeView> dirTree;    // made by create(); its selected item is the choice
    std::shared_ptr<xpp::XbpComboBox> driveList;  // made by create() when ShowDrive
    Lister dirMethod;                             // replaces LocalDir when set
    Lister FileMethod;                            // replaces LocalFiles when set
    std::string Root;                             // root path of the shown drive, ending in SepChr
    std::string SepChr = "/";
    bool ShowDrive = true;
    bool ShowFiles = false;  // list a folder's files after its sub-folders
    bool First_Time = false;

    // The frame, the tree and the drive list, then the tree's first filling.
    void create() override;
    // Rebuilds the tree from the drive list's entry (no item, or the invisible root), else reads the item.
    void fillTree(const xpp::XbpTreeItemRef& oItem = {});
    // The data of the tree's selected item; NIL when none is selected.
    xpp::Value curDir() const;
    // Sub-folder names of cDir, sorted letter-case-blind; files of cDir (no hidden ones), sorted by bytes.
    std::vector<std::string> LocalDir(const std::string& cDir) const;
    std::vector<std::string> LocalFiles(const std::string& cDir) const;
    // Reads cDir into oItem when oItem has no children yet, then expands it.
    void LoadDir(const xpp::XbpTreeItemRef& oItem, const std::string& cCurDir);
    // The leading parts of a path that end in SepChr, shortest first ("/a/b" gives "/", "/a/", "/a/b/").
    std::vector<std::string> ParsePath(const std::string& cDir) const;

  protected:
    std::vector<std::string> aDrives;

  private:
    // Reads and expands the folders on the way to startDir; returns the last one found (the drive when none).
    xpp::XbpTreeItemRef openStartDir(const xpp::XbpTreeItemRef& drive);
    std::string withSep(const std::string& dir) const;
};

}  // namespace zy
