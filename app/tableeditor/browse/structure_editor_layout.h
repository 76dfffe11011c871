// The structure editor's layout: the browse of the rows with its four columns, the progress bar "Modify"
// shows over the frame below it, and the buttons.
#pragma once

#include <memory>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class StructureEditor_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Create New Table", {}, {369, 456}, WindowStyle::Modal};
    static constexpr const char* kModifyTitle = "Modify Table Structure";
    // "Create New Table" with a "Create" button (lNew), else "Modify Table Structure" with "Modify".
    explicit StructureEditor_Layout(bool lNew);

    // Whether the dialog lays out a new table.
    const bool isNew;

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<xpp::XbpBrowse> StruBrowse;  // columns: name, type, length, decimals
    std::shared_ptr<xpp::XbpStatic> BarFrame;
    std::shared_ptr<ProgressBar> Append;  // hidden until "Modify" carries records over
    std::shared_ptr<xpp::XbpPushButton> InsertButton;
    std::shared_ptr<xpp::XbpPushButton> DeleteButton;
    std::shared_ptr<xpp::XbpPushButton> CommitButton;  // "Create" or "Modify"
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy
