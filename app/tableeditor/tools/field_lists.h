// The two field lists of the export and import dialogs: the fields not chosen and the fields chosen, in the
// order they were chosen.
#pragma once

#include <string>
#include <vector>

#include "app/forms/modal_dialog.h"
#include "app/tableeditor/core/scope_group.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::tools {

// A dialog with the two field lists: "FieldList", the fields not chosen, and "FieldsSelected"; `aFields` are
// all the fields, in the table's order, for ">>" and "<<".
class FieldListDialog : public ModalDialog {
  public:
    using ModalDialog::ModalDialog;
    std::vector<std::string> aFields;

  protected:
    // Lays out the "Select Fields" group at its place in `da`: the two lists and the ">", ">>", "<", "<<"
    // buttons.
    void createFieldLists(const xpp::XbpPartRef& da);
    // Fills the first list with aFields, its first item marked, and wires the lists (a double click moves an
    // item across) and the buttons.
    void wireFieldLists();

    std::shared_ptr<xpp::XbpStatic> FieldsGroup;
    std::shared_ptr<xpp::XbpListBox> FieldList;
    std::shared_ptr<xpp::XbpListBox> FieldsSelected;
    std::shared_ptr<xpp::XbpPushButton> SelectButton;
    std::shared_ptr<xpp::XbpPushButton> SelectAllButton;
    std::shared_ptr<xpp::XbpPushButton> UnSelectButton;
    std::shared_ptr<xpp::XbpPushButton> UnSelectAllButton;

  private:
    void SelectField();
    void UnSelectField();
    void SelectAll();
    void UnSelectAll();
};

// Moves the marked item of `from` to the end of `to` and marks the item now at its place in `from` (the
// last one when it was the last; none when `from` is empty). Nothing without a marked item.
void MoveMarked(xpp::XbpListBox& from, xpp::XbpListBox& to);

// Empties both lists and fills `into` with `items` in order, its first item marked.
void FillAll(xpp::XbpListBox& into, xpp::XbpListBox& other, const std::vector<std::string>& items);

// The items of `list` from the first to the last.
std::vector<std::string> Items(const xpp::XbpListBox& list);

// The fields of the current area as the lists show them: "NAME [C,10,0]".
std::vector<std::string> FieldEntries();

// Where the export and import dialogs lay their For, While, Count and Rest rows in their "Options" group; the
// For and While fields are `textWidth` wide.
ScopeRowPlaces FieldListScopeRows(int textWidth);

}  // namespace zy::tools
