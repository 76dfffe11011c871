// "Add/Edit Relations": the window's controls, the list of relations in "Relations", then "Add", "Edit",
// "Delete" and "Close", which do nothing until the behaviour class wires them.
#pragma once

#include <memory>

#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::tools {

class RelationsWindow_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{
        "Add/Edit Relations", {}, {558, 362}, WindowStyle::ModalKeepsEsc, "8.Helv"};
    RelationsWindow_Layout() : ModalDialog(kSpec) {}

    std::shared_ptr<xpp::XbpStatic> oGroup;
    std::shared_ptr<xpp::XbpListBox> oRelations;  // one line per relation entry
    std::shared_ptr<xpp::XbpPushButton> oPBAdd;
    std::shared_ptr<xpp::XbpPushButton> oPBEdit;
    std::shared_ptr<xpp::XbpPushButton> oPBDelete;
    std::shared_ptr<xpp::XbpPushButton> oPBClose;

  protected:
    void createLayout() override;
};

}  // namespace zy::tools
