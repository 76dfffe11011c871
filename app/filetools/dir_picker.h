// The modeless "Select Directory" picker, the one of the shell's fields and of the copy-files and erase-files
// windows: a directory tree (named "Folders") at the current directory and a "Select" button. Each call opens
// another picker; the thread's event loop serves it. "Select" with no folder selected does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/filetools/dir_picker_layout.h"
#include "platform/gui/xbp_sle.h"

namespace zy {

class DirPicker : public DirPicker_Layout {
  public:
    // What "Select" does with the chosen folder (as the tree holds it, no closing separator but at "/").
    using Choice = std::function<void(DirPicker& picker, const std::string& chosen)>;
    DirPicker(xpp::Point treePos, xpp::XbpPartRef owner, Choice choice)
        : DirPicker_Layout(treePos, std::move(owner)), choice_(std::move(choice)) {}
    XBP_CLASS(DirPicker, DirPicker_Layout);

    // The window, shown.
    void create() override;
    // Hands the folder selected in Folders to the choice; nothing when none is selected.
    void Select();

  protected:
    void createLayout() override;

  private:
    Choice choice_;
};

// A picker that fills `oSelField`: "Select" writes the chosen folder into the field, destroys the picker and
// focuses the field. The picker holds its field weakly: a field (or window) gone meanwhile is not written,
// and "Select" then only closes the picker.
std::shared_ptr<DirPicker> Set_Dir(const std::shared_ptr<xpp::XbpSle>& oSelField);

// The picker of a copy-files or erase-files window `window` for its field `oField`, owned by the window:
// "Select" writes the folder with one closing "/" into the field, closes the picker, focuses the field and
// runs `relist` (the window's source listed again). A picker whose window has closed meanwhile writes
// nothing: "Select" then only closes it.
std::shared_ptr<DirPicker> OpenToolPicker(const xpp::XbpWindowRef& window,
                                          const std::shared_ptr<xpp::XbpSle>& oField,
                                          std::function<void()> relist);

}  // namespace zy
