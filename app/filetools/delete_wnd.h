// Delete_WND: the erase-files window, the copy-files window's twin without a destination. "Delete" erases
// every file named in the right list from the listed folder, without asking, and tells how many it erased.
#pragma once

#include <string>
#include <vector>

#include "app/filetools/delete_wnd_layout.h"

namespace zy {

class Delete_WND : public Delete_WND_Layout {
  public:
    // The layout's window, moving with its owner, border style 11, not in the task list, no maximise button;
    // its close box focuses the owner and destroys it.
    Delete_WND(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {368, 275},
               xpp::Size aSize = {462, 331}, xpp::PresParams aPP = {}, bool lVisible = false);
    XBP_CLASS(Delete_WND, Delete_WND_Layout);

    // Creates the window, puts the current directory (no closing "/" but at the root) into SourceDir and
    // "*.*" into the filter, shows it. Nothing is listed yet.
    void create() override;

    void movetosel();
    void movetodir();
    // As Copy_WND::getdir.
    void getdir();
    // Opens another "Select Directory" picker for oField and returns it.
    std::shared_ptr<xpp::XbpDialog> dirsel(const std::shared_ptr<xpp::XbpSle>& oField);
    // The full paths of the right list's names, in the listed folder.
    std::vector<std::string> GetArray() const;
    // Erases the right list's files; shows how many were erased.
    void DoDel();

    // The folder the lists were read from ("" before the first listing).
    const std::string& ListedDir() const { return listedDir_; }

  protected:
    void createLayout() override;

  private:
    std::string listedDir_;
};

}  // namespace zy
