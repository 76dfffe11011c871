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
    using Copy_WND_Layout::Copy_WND_Layout;
    XBP_CLASS(Copy_WND, Copy_WND_Layout);

    // Creates the window, puts the current directory into DestinationDir and "*.*" into the filter, shows it.
    void create() override;

    // The names of the right list, trimmed.
    std::vector<std::string> GetArray() const;
    // Copies the right list's files from the listed folder into the destination folder; shows the count.
    void DoCopy();
    // Gives the destination text its closing "/".
    void ChkDest();

  protected:
    void createLayout() override;

  private:
    // Copies one name; true when copied.
    bool CopyOne(const std::string& name);
};

}  // namespace zy
