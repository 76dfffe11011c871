// VaultEd_Layout: the snippet editor's window: code name, code type and comment in entry fields above the
// code in a multi-line edit, "Delete" and "Save" below. The four edit controls are bound to the fields of the
// work area whose alias is VAULT, and are the form's EdControls in that order.
#pragma once

#include <memory>
#include <string>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class VaultEd_Layout : public VeksDialog {
  public:
    // Owned by `owner`, whose focus comes back when the close box ends the window.
    static constexpr WindowSpec kSpec{"VaultEd", {243, 257}, {433, 377}, WindowStyle::ToolToOwner};
    explicit VaultEd_Layout(xpp::XbpPartRef owner = {}) : VeksDialog(kSpec, std::move(owner)) {}
    XBP_CLASS(_VaultEd, VeksDialog);

    std::shared_ptr<xpp::XbpStatic> Static1, Static2, Static3;
    std::shared_ptr<xpp::XbpSle> Codename, Codetype, Comment;
    std::shared_ptr<xpp::XbpMle> Code;
    std::shared_ptr<xpp::XbpPushButton> DelButton, SaveButton;
    std::string VAULT = "VAULT";  // alias of the vault table, read by the data links

  protected:
    // Creates the nine controls in table order; the buttons do nothing yet.
    void createLayout() override;
};

}  // namespace zy
