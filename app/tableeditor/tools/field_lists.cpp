/*
 * Lets the user split a set of fields between two lists. The layout step makes the lists and
 * buttons, and the wiring step fills the first list and attaches the handlers, so it has to come
 * second and needs aFields filled beforehand. Single moves take an item from one list to the end
 * of the other; the moves of all fields rebuild from aFields.
 */
#include "app/tableeditor/tools/field_lists.h"

#include "app/common/expression_test.h"
#include "app/forms/controls.h"

namespace zy::tools {

using namespace kit;

void FieldListDialog::createFieldLists(const xpp::XbpPartRef& da) {
    FieldsGroup = GroupBox(da, {12, 228}, {492, 240}, "Select Fields", Name("Select Fields"));
    FieldList =
        adopted(Entry<xpp::XbpListBox>(FieldsGroup, {12, 12}, {200, 208}, Name("FieldList"), TabStop));
    FieldsSelected =
        adopted(Entry<xpp::XbpListBox>(FieldsGroup, {280, 12}, {200, 208}, Name("FieldsSelected"), TabStop));
    SelectButton = Button(FieldsGroup, {224, 176}, {44, 24}, ">", ButtonColours(), BigFont(), Name(">"));
    SelectAllButton = Button(FieldsGroup, {224, 136}, {44, 24}, ">>", ButtonColours(), BigFont(), Name(">>"));
    UnSelectButton = Button(FieldsGroup, {224, 96}, {44, 24}, "<", ButtonColours(), BigFont(), Name("<"));
    UnSelectAllButton =
        Button(FieldsGroup, {224, 56}, {44, 24}, "<<", ButtonColours(), BigFont(), Name("<<"));
}

void FieldListDialog::wireFieldLists() {
    for (const auto& f : aFields) FieldList->addItem(f);
    if (!aFields.empty()) FieldList->setData({1});
    // A list's own selection event runs the same handler as the button that moves its items.
    xpp::on(FieldList, &xpp::XbpListBox::itemSelected, &FieldListDialog::SelectField);
    xpp::on(FieldsSelected, &xpp::XbpListBox::itemSelected, &FieldListDialog::UnSelectField);
    xpp::on(SelectButton, &xpp::XbpPushButton::activate, &FieldListDialog::SelectField);
    xpp::on(SelectAllButton, &xpp::XbpPushButton::activate, &FieldListDialog::SelectAll);
    xpp::on(UnSelectButton, &xpp::XbpPushButton::activate, &FieldListDialog::UnSelectField);
    xpp::on(UnSelectAllButton, &xpp::XbpPushButton::activate, &FieldListDialog::UnSelectAll);
}

void FieldListDialog::SelectField() {
    MoveMarked(*FieldList, *FieldsSelected);
}

// The field returns to the end of the first list, not to its old place; "<<" brings back the
// table's order.
void FieldListDialog::UnSelectField() {
    MoveMarked(*FieldsSelected, *FieldList);
}

// Fields already chosen lose the order they were chosen in, since the list is filled afresh from
// aFields.
void FieldListDialog::SelectAll() {
    FillAll(*FieldsSelected, *FieldList, aFields);
}

void FieldListDialog::UnSelectAll() {
    FillAll(*FieldList, *FieldsSelected, aFields);
}

void MoveMarked(xpp::XbpListBox& from, xpp::XbpListBox& to) {
    const std::vector<int> marked = from.getData();
    // Both an empty answer and a first position of 0 or less count as nothing marked. Only the
    // first marked item is moved.
    if (marked.empty() || marked.front() <= 0) return;
    int n = marked.front();
    // The text is read before the deletion, after which position n belongs to the next item.
    to.addItem(from.getItem(n));
    from.delItem(n);
    // Of three items, moving the second marks the former third, now at 2; moving the third leaves
    // two, so n drops to 2. Moving a sole item gives 0, and the mark is cleared.
    if (n > from.numItems()) n = from.numItems();
    from.setData(n > 0 ? std::vector<int>{n} : std::vector<int>{});
}

void FillAll(xpp::XbpListBox& into, xpp::XbpListBox& other, const std::vector<std::string>& items) {
    // Both lists are emptied first, so that no field ends up in both or twice in one.
    into.clear();
    other.clear();
    for (const auto& item : items) into.addItem(item);
    if (!items.empty()) into.setData({1});
}

std::vector<std::string> Items(const xpp::XbpListBox& list) {
    std::vector<std::string> out;
    // List positions run from 1 to numItems().
    for (int i = 1; i <= list.numItems(); ++i) out.push_back(list.getItem(i));
    return out;
}

std::vector<std::string> FieldEntries() {
    std::vector<std::string> out;
    AddFields([&out](const std::string& item) { out.push_back(item); }, xpp::Value(true));
    return out;
}

ScopeRowPlaces FieldListScopeRows(int textWidth) {
    // The rows stand 32 apart, from 120 down to 56. "Rest" shares the count's row: the count ends
    // at 60 + 72 = 132, and "Rest" starts 12 further on, at 144.
    return {.labelX = 8,
            .labelWidth = 48,
            .entryX = 60,
            .textWidth = textWidth,
            .forY = 120,
            .whileY = 88,
            .countY = 56,
            .countWidth = 72,
            .countCaption = "Count",
            .restPos = {144, 56},
            .restSize = {80, 24}};
}

}  // namespace zy::tools
