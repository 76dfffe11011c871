// "Export Data": the dialog's controls, the two field lists, the scope rows, "Export ALL" and the bar in
// "Options", the engine list in "Select DBE", then "Export" and "Close", which do nothing until the behaviour
// class wires them.
#pragma once

#include <memory>

#include "app/common/progress_bar.h"
#include "app/tableeditor/core/scope_group.h"
#include "app/tableeditor/tools/field_lists.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class ExportData_Layout : public tools::FieldListDialog {
  public:
    static constexpr WindowSpec kSpec{"Export Data", {}, {523, 508}, WindowStyle::ModalKeepsEsc, "8.Helv"};
    ExportData_Layout() : FieldListDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> OptionsGroup;
    ScopeRows Scope;
    std::shared_ptr<xpp::XbpCheckBox> ExportAll;
    std::shared_ptr<ProgressBar> Bar;
    std::shared_ptr<xpp::XbpStatic> EnginesGroup;
    std::shared_ptr<xpp::XbpComboBox> Dbe;
    std::shared_ptr<xpp::XbpPushButton> ExportButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy
