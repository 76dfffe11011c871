// The "Locate Records" dialog's layout: the scope rows in the settings group, "Locate", "Continue" and
// "Close".
#pragma once

#include <memory>

#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "app/tableeditor/core/scope_group.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class LocateRecords_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Locate Records", {}, {426, 251}, WindowStyle::Modal};
    LocateRecords_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    ScopeRows Scope;
    std::shared_ptr<xpp::XbpPushButton> LocateButton;
    std::shared_ptr<xpp::XbpPushButton> ContinueButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy
