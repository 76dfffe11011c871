// DirPicker_Layout: the modeless "Select Directory" picker's window, its tree Folders at the place its caller
// gives, and "Select" below it.
#pragma once

#include <memory>
#include <utility>

#include "app/filetools/dir_selector.h"
#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_push_button.h"

namespace zy {

// The position that centres a picker on the desktop.
xpp::Point DirPickerPos();

class DirPicker_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"Select Directory", {}, {300, 360}, WindowStyle::ListedTool};
    // Centred on the desktop, owned by `owner` (none: the shell's fields' picker), its tree at `treePos`.
    DirPicker_Layout(xpp::Point treePos, xpp::XbpPartRef owner)
        : VeksDialog(kSpec, std::move(owner), DirPickerPos()), treePos_(treePos) {}
    XBP_CLASS(DirPicker_Layout, VeksDialog);

    std::shared_ptr<DirSelector> Folders;  // folders only, in the tab order
    std::shared_ptr<xpp::XbpPushButton> SelectButton;

  protected:
    void createLayout() override;

  private:
    xpp::Point treePos_;
};

}  // namespace zy
