// "Dictionaries Info": the header editor's controls in "Details", the ID, the description, the directory
// with its "..." picker button and the engine list, bound to the fields of the current Dictionary row, then
// "Edit Files", "Save" and "Close", which do nothing until the behaviour class wires them.
#pragma once

#include <memory>

#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy::dict {

class DictHeader_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Dictionaries Info", {}, {581, 319}, WindowStyle::ModalUnlisted};
    DictHeader_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<xpp::XbpSle> Id;
    std::shared_ptr<xpp::XbpSle> Description;
    std::shared_ptr<xpp::XbpSle> Directory;
    std::shared_ptr<xpp::XbpPushButton> PickButton;
    std::shared_ptr<xpp::XbpComboBox> Dbe;
    std::shared_ptr<xpp::XbpPushButton> FilesButton;
    std::shared_ptr<xpp::XbpPushButton> SaveButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy::dict
