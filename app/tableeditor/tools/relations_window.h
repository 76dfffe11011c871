// "Add/Edit Relations": the relations of the focused table (the parent) to other open tables (its
// children), listed, added and changed through the relation editor, and deleted. Every change is set on the
// parent's work area at once, so that the children's record pointers, and through the browses' stable
// blocks their browses, follow the parent.
#pragma once

#include <memory>

#include "app/tableeditor/tools/relations_window_layout.h"
#include "platform/value/value.h"

namespace zy {
class XbpBrowseDialog;
}

namespace zy::tools {

// The window holds its list, the entry Edit and Delete work on, and the parent it works for, so that the
// relations window of one editor never reaches another editor's list.
class RelationsWindow : public RelationsWindow_Layout {
  public:
    // The window over the table window `parentWindow` on work area `parentArea`, whose relation list is
    // `relations` (the same array).
    RelationsWindow(std::weak_ptr<XbpBrowseDialog> parentWindow, int parentArea, xpp::Value relations);

    int nRelation = 1;                      // the entry Edit and Delete work on (from 1)
    xpp::Value aRelations;                  // the parent window's relation list (the same array)
    std::weak_ptr<XbpBrowseDialog> parent;  // the focused table's window
    int area = 0;                           // the parent's work area

    // True while nRelation names an entry of the list.
    bool HasRelation() const;
    // Makes the parent's area current (the dialogs' controls take the focus from the table window).
    void SelectParent() const;
    // Hands the list to the parent window (after an addition or a removal).
    void StoreList() const;

  protected:
    void createLayout() override;
};

// Opens the window for the focused table and runs it until it is closed; with fewer than two tables open
// says "Can't set relations, less than two tables open" and opens nothing.
void SetRelations();
// Deletes relation nRelation after the question "Delete this relation?", then sets the others again.
void DeleteRelation(RelationsWindow& w);

}  // namespace zy::tools
