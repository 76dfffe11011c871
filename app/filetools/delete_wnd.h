// Delete_WND: the erase-files window, the copy-files window's twin without a destination. "Delete" erases
// every file named in the right list from the listed folder, without asking, and tells how many it erased.
#pragma once

#include <string>
#include <vector>

#include "app/filetools/delete_wnd_layout.h"

namespace zy {

class Delete_WND : public Delete_WND_Layout {
  public:
    using Delete_WND_Layout::Delete_WND_Layout;
    XBP_CLASS(Delete_WND, Delete_WND_Layout);

    // Creates the window, puts the current directory (no closing "/" but at the root) into SourceDir and
    // "*.*" into the filter, shows it. Nothing is listed yet.
    void create() override;

    // The full paths of the right list's names, in the listed folder.
    std::vector<std::string> GetArray() const;
    // Erases the right list's files; shows how many were erased.
    void DoDel();

  protected:
    void createLayout() override;
};

}  // namespace zy
