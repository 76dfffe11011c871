// NewDirectory_Layout: the make-directory window's controls: the label "New Directory Name", the path field
// DirName, the picker button "..." and "Create". Bound to no table; the buttons do nothing yet.
#pragma once

#include <memory>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class NewDirectory_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"NewDirectory", {299, 400}, {356, 145}, WindowStyle::Tool};
    explicit NewDirectory_Layout(xpp::XbpPartRef owner = {}) : VeksDialog(kSpec, std::move(owner)) {}
    XBP_CLASS(_NewDirectory, VeksDialog);

    std::shared_ptr<xpp::XbpStatic> Static1;
    std::shared_ptr<xpp::XbpSle> DirName;
    std::shared_ptr<xpp::XbpPushButton> BrowseDir;
    std::shared_ptr<xpp::XbpPushButton> MakeIt;

  protected:
    // Creates Static1, DirName, BrowseDir and MakeIt in this order (also their tab order).
    void createLayout() override;
};

}  // namespace zy
