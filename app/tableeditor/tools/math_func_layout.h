// "Math Functions": the dialog's controls, the three choices and the scope rows in "Options" with the bar
// and the three results under them, then "Calculate" and "Close", which do nothing until the behaviour class
// wires them.
#pragma once

#include <memory>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/core/scope_group.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class MathFunctions_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Math Functions", {}, {402, 318}, WindowStyle::ModalKeepsEsc, "8.Helv"};
    MathFunctions_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> OptionsGroup;
    std::shared_ptr<xpp::XbpCheckBox> CountBox;
    std::shared_ptr<xpp::XbpCheckBox> SumBox;
    std::shared_ptr<xpp::XbpCheckBox> AverageBox;
    ScopeRows Scope;
    std::shared_ptr<ProgressBar> Bar;
    std::shared_ptr<xpp::XbpStatic> CountResult;
    std::shared_ptr<xpp::XbpStatic> SumResult;
    std::shared_ptr<xpp::XbpStatic> AverageResult;
    std::shared_ptr<xpp::XbpPushButton> CalculateButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy
