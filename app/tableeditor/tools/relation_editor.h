// "Add Relation" / "Edit Relation": one relation of the parent to a child table, its link expression built
// from the parent's fields or typed, the child's order (tag) and the "Selective" option.
#pragma once

#include <memory>
#include <string>

#include "app/tableeditor/tools/relation_editor_layout.h"

namespace zy::tools {

class RelationsWindow;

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
