// "Scan Progress": the window's controls in "Progress", the bars "Files" and "Fields", then "Close", which
// does nothing until the behaviour class wires it.
#pragma once

#include <memory>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::dict {

class ScanProgress_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Scan Progress", {}, {388, 172}, WindowStyle::ModalUnlisted};
    ScanProgress_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<ProgressBar> FilesBar;
    std::shared_ptr<ProgressBar> RowsBar;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy::dict
