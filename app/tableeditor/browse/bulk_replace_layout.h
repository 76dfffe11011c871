// The "Bulk Replace Data" dialog's layout: the value to replace with, the scope rows and the progress bar in
// the options group, "Replace" and "Close".
#pragma once

#include <memory>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "app/tableeditor/core/scope_group.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class BulkReplace_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Bulk Replace Data", {}, {423, 352}, WindowStyle::Modal};
    BulkReplace_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Details;
    std::shared_ptr<xpp::XbpSle> With;
    std::shared_ptr<xpp::XbpStatic> Options;
    ScopeRows Scope;
    std::shared_ptr<ProgressBar> Bar;
    std::shared_ptr<xpp::XbpPushButton> ReplaceButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy
