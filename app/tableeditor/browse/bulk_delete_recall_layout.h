// The layout of "Bulk Delete Records" and "Bulk Recall Records": the scope rows and the progress bar in the
// options group, "Close" and the action button.
#pragma once

#include <memory>
#include <string>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "app/tableeditor/core/scope_group.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

// The dialog in its two forms: lDelete names the form in its title and action button.
class BulkDeleteRecall_Layout : public ModalDialog {
  public:
    // The title is "Bulk Delete Records" or "Bulk Recall Records".
    static constexpr WindowSpec kSpec{"Bulk Delete Records", {}, {415, 291}, WindowStyle::Modal};
    explicit BulkDeleteRecall_Layout(bool lDelete)
        : ModalDialog(kSpec, "Bulk " + Word(lDelete) + " Records"), lDelete(lDelete) {}

  protected:
    static std::string Word(bool lDelete) { return lDelete ? "Delete" : "Recall"; }
    void createLayout() override;
    const bool lDelete;
    std::shared_ptr<xpp::XbpStatic> Options;
    ScopeRows Scope;
    std::shared_ptr<ProgressBar> Bar;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
    std::shared_ptr<xpp::XbpPushButton> RunButton;
};

}  // namespace zy
