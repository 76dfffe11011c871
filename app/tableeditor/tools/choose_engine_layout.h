// The engine dialog of the import: titled with the source file's path and as wide as it needs, the "Select
// DBE" group with the engine list, "Open" and "Cancel", which do nothing until the behaviour class wires
// them.
#pragma once

#include <memory>
#include <string>

#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class ChooseEngine_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"", {}, {300, 203}, WindowStyle::ModalKeepsEsc};
    // Titled with the file's path, as wide as it needs.
    explicit ChooseEngine_Layout(const std::string& cImportFile);

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<xpp::XbpComboBox> Engine;
    std::shared_ptr<xpp::XbpPushButton> OpenButton;
    std::shared_ptr<xpp::XbpPushButton> CancelButton;
};

}  // namespace zy
