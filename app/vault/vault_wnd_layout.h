// Valult_wnd_Layout: the vault browser's window: the static that hosts the snippet list, the buttons
// "View", "Add" and "Close" below it and "Name" and "Type" to its right.
#pragma once

#include <memory>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class Valult_wnd_Layout : public VeksDialog {
  public:
    // Owned by `owner`, whose focus comes back when the close box ends the window.
    static constexpr WindowSpec kSpec{"Valult_wnd", {249, 321}, {411, 303}, WindowStyle::ToolToOwner};
    explicit Valult_wnd_Layout(xpp::XbpPartRef owner = {}) : VeksDialog(kSpec, std::move(owner)) {}
    XBP_CLASS(_Valult_wnd, VeksDialog);

    std::shared_ptr<xpp::XbpPushButton> VeiwButton, AddButton, CloseButton, NameButton, typebutton;
    std::shared_ptr<xpp::XbpStatic> VaultListBox;  // hosts the browse

  protected:
    // Creates the buttons, then the static; the buttons do nothing yet.
    void createLayout() override;
};

}  // namespace zy
