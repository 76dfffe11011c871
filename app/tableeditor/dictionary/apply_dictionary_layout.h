// "Applying dictionary": the window's controls in "Applying Changes", the bars "Tables" and "Records" and the
// path line of the table at hand, then "Close", which does nothing until the behaviour class wires it.
#pragma once

#include <memory>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::dict {

class ApplyProgress_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Applying dictionary", {}, {385, 216}, WindowStyle::ModalUnlisted};
    ApplyProgress_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<ProgressBar> TablesBar;
    std::shared_ptr<ProgressBar> RecordsBar;
    std::shared_ptr<xpp::XbpStatic> PathLine;
    std::shared_ptr<xpp::XbpStatic> Path;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy::dict
