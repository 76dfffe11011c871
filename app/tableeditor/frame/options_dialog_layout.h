// The "Set Default Options" dialog's layout: the engine's drop-down list, the extension and description,
// "Multi User" and "Show Deleted", the data directory, "Save" and "Close"; the fields edit the editor's
// values through their data links.
#pragma once

#include <memory>
#include <utility>

#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "app/getfields/xbp_get.h"
#include "app/tableeditor/core/editor_state.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"

namespace zy {

class Options_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Set Default Options", {}, {473, 284}, WindowStyle::ModalUnlisted};
    // The fields edit `state`'s values through their data links.
    explicit Options_Layout(EditorStateRef state) : ModalDialog(kSpec), state(std::move(state)) {}

  protected:
    void createLayout() override;
    const EditorStateRef state;
    std::shared_ptr<xpp::XbpComboBox> oDbe;
    std::shared_ptr<XbpGet> FileExt;
    std::shared_ptr<XbpGet> ExtDesc;
    std::shared_ptr<xpp::XbpCheckBox> MultiUser;
    std::shared_ptr<xpp::XbpCheckBox> ShowDeleted;
    std::shared_ptr<XbpGet> DefDir;
    std::shared_ptr<xpp::XbpPushButton> SaveButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy
