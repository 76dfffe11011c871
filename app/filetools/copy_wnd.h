// Copy_WND: the copy-files window. The source folder (typed, or chosen with "...") is listed by the filter
// into the left list; marked names move right with ">" and back with "<"; "Copy" copies every name of the
// right list from the listed folder into the destination folder, asking before it replaces a file, and
// tells how many files it copied.
#pragma once

#include <string>
#include <vector>

#include "app/filetools/copy_wnd_layout.h"

namespace zy {

class Copy_WND : public Copy_WND_Layout {
  public:
    // The layout's window, moving with its owner, border style 11, not in the task list, no maximise button;
    // its close box focuses the owner and destroys it.
    Copy_WND(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {392, 275},
             xpp::Size aSize = {473, 334}, xpp::PresParams aPP = {}, bool lVisible = false);
    XBP_CLASS(Copy_WND, Copy_WND_Layout);

    // Creates the window, puts the current directory into DestinationDir and "*.*" into the filter, shows it.
    void create() override;

    // Moves the marked names of the left list to the right one, and back.
    void movetosel();
    void movetodir();
    // Lists the source folder (nothing when its field is empty): the field gets its closing "/", both lists
    // are emptied, the matching files go into the left list.
    void getdir();
    // Opens another "Select Directory" picker for oField and returns it.
    std::shared_ptr<xpp::XbpDialog> dirsel(const std::shared_ptr<xpp::XbpSle>& oField);
    // The names of the right list, trimmed.
    std::vector<std::string> GetArray() const;
    // Copies the right list's files from the listed folder into the destination folder; shows the count.
    void DoCopy();
    // Gives the destination text its closing "/".
    void ChkDest();

    // The folder the lists were read from ("" before the first listing).
    const std::string& ListedDir() const { return listedDir_; }

  protected:
    void createLayout() override;

  private:
    // Copies one name; true when copied.
    bool CopyOne(const std::string& name);

    std::string listedDir_;
};

}  // namespace zy
