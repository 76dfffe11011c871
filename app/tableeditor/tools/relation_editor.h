// "Add Relation" / "Edit Relation": one relation of the parent to a child table, its link expression built
// from the parent's fields or typed, the child's order (tag) and the "Selective" option.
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

class RelationsWindow;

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

// The editor holds its controls and the relations window it works for.
class RelationEditor : public RelationEditor_Layout {
  public:
    RelationEditor(std::shared_ptr<RelationsWindow> relationsWindow, bool lAdd)
        : RelationEditor_Layout(lAdd), relations(std::move(relationsWindow)) {}
    const std::shared_ptr<RelationsWindow> relations;

  protected:
    void createLayout() override;
};

// Opens the editor over `w` to add a relation (lAdd) or to change relation nRelation, and runs it until it
// is closed. Changing with no relation at nRelation opens nothing.
void AddEditRelation(RelationsWindow& w, bool lAdd = true);
// Appends the marked field line's key text to the link expression, unless the expression holds it.
void AddFieldToKey(RelationEditor& e);
// Lists the orders of the chosen table in the tag box (names, or positions for orders without one) and
// empties the tag entry, so that no tag of the table chosen before is taken.
void ListTags(RelationEditor& e);
// Checks the editor's values (expression, table, tag), then adds the relation (lAdd) or changes relation
// nRelation, and sets it on the parent's area. False when a check failed: nothing changed.
bool RelationCreate(RelationEditor& e, bool lAdd);

}  // namespace zy::tools
