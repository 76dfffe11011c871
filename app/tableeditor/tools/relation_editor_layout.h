// "Add Relation" / "Edit Relation": the editor's controls, the parent's field list, the link expression,
// the table and tag lists with "Selective", then "Create" or "Modify" and "Cancel", which do nothing until
// the behaviour class wires them.
#pragma once

#include <memory>
#include <string>

#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::tools {

class RelationEditor_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Add Relation", {}, {584, 429}, WindowStyle::ModalKeepsEsc, "8.Helv"};
    // "Add Relation" with "Create" (lAdd), or "Edit Relation" with "Modify".
    explicit RelationEditor_Layout(bool lAdd)
        : ModalDialog(kSpec, std::string(lAdd ? "Add" : "Edit") + " Relation"), lAdd(lAdd) {}

    const bool lAdd;
    std::shared_ptr<xpp::XbpStatic> oFieldGroup;
    std::shared_ptr<xpp::XbpListBox> oFieldList;  // the parent's fields as key texts
    std::shared_ptr<xpp::XbpStatic> oLinkGroup;
    std::shared_ptr<xpp::XbpMle> oExpression;  // the link expression
    std::shared_ptr<xpp::XbpStatic> oOptionsGroup;
    std::shared_ptr<xpp::XbpComboBox> oTables;      // "ALIAS, file" of the other open tables
    std::shared_ptr<xpp::XbpComboBox> oTags;        // the chosen table's orders
    std::shared_ptr<xpp::XbpCheckBox> oSelective;   // "Selective"
    std::shared_ptr<xpp::XbpPushButton> oPBCreate;  // "Create" or "Modify"
    std::shared_ptr<xpp::XbpPushButton> oPBCancel;

  protected:
    void createLayout() override;
};

}  // namespace zy::tools
