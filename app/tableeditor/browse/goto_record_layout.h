// The "Goto Record Number" dialog's layout: the record number's spin button in its group, "Goto" and "Close".
#pragma once

#include <memory>

#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class GotoRecord_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Goto Record Number", {}, {245, 146}, WindowStyle::Modal};
    GotoRecord_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<xpp::XbpSpinbutton> Number;
    std::shared_ptr<xpp::XbpPushButton> GotoButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy
