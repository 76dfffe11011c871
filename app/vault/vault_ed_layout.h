// VaultEd_Layout: the snippet editor's window: code name, code type and comment in entry fields above the
// code in a multi-line edit, "Delete" and "Save" below. The four edit controls are bound to the fields of the
// work area whose alias is VAULT.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class VaultEd_Layout : public VeksDialog {
  public:
    // Defaults: the desktop as parent, {243, 257}, {433, 377}, hidden; the font "8.Arial" is added to `aPP`.
    // Title "VaultEd"; listed in the task bar.
    VaultEd_Layout(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {243, 257},
                   xpp::Size aSize = {433, 377}, xpp::PresParams aPP = {}, bool lVisible = false);
    XBP_CLASS(_VaultEd, VeksDialog);

    std::vector<xpp::XbpWindowRef> editControls;  // Codename, Codetype, Comment, Code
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
