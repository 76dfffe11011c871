// Valult_wnd_Layout: the vault browser's window: the static that hosts the snippet list, the buttons
// "View", "Add" and "Close" below it and "Name" and "Type" to its right.
#pragma once

#include <memory>
#include <vector>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class Valult_wnd_Layout : public VeksDialog {
  public:
    // Defaults: the desktop as parent, {249, 321}, {411, 303}, hidden; the font "8.Arial" is added to `aPP`.
    // Title "Valult_wnd"; listed in the task bar.
    Valult_wnd_Layout(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {249, 321},
                      xpp::Size aSize = {411, 303}, xpp::PresParams aPP = {}, bool lVisible = false);
    XBP_CLASS(_Valult_wnd, VeksDialog);

    std::vector<xpp::XbpWindowRef> editControls;  // no data-bound controls
    std::shared_ptr<xpp::XbpPushButton> VeiwButton, AddButton, CloseButton, NameButton, typebutton;
    std::shared_ptr<xpp::XbpStatic> VaultListBox;  // hosts the browse

  protected:
    // Creates the buttons, then the static; the buttons do nothing yet.
    void createLayout() override;
};

}  // namespace zy
