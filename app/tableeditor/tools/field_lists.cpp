#include "app/tableeditor/tools/field_lists.h"

#include "app/common/expression_test.h"
#include "app/forms/controls.h"

namespace zy::tools {

namespace {

using namespace kit;

struct Lists {
    std::shared_ptr<xpp::XbpListBox> fields, selected;
    explicit operator bool() const { return fields && selected; }
};

Lists ListsOf(const FieldListDialog& d) {
    return {Find<xpp::XbpListBox>(d, "FieldList"), Find<xpp::XbpListBox>(d, "FieldsSelected")};
}

void SelectField(FieldListDialog& d) {
    if (const auto l = ListsOf(d)) MoveMarked(*l.fields, *l.selected);
}

void UnSelectField(FieldListDialog& d) {
    if (const auto l = ListsOf(d)) MoveMarked(*l.selected, *l.fields);
}

void SelectAll(FieldListDialog& d) {
    if (const auto l = ListsOf(d)) FillAll(*l.selected, *l.fields, d.aFields);
}

void UnSelectAll(FieldListDialog& d) {
    if (const auto l = ListsOf(d)) FillAll(*l.fields, *l.selected, d.aFields);
}

}  // namespace

std::shared_ptr<xpp::XbpListBox> AddFieldLists(ModalFrame& frame, FieldListDialog& dlg,
                                               const xpp::XbpPartRef& da) {
    const auto fields = GroupBox(da, {12, 228}, {492, 240}, "Select Fields", Name("Select Fields"));
    auto fieldList =
        frame.adopted(Entry<xpp::XbpListBox>(fields, {12, 12}, {200, 208}, Name("FieldList"), TabStop));
    auto selected =
        frame.adopted(Entry<xpp::XbpListBox>(fields, {280, 12}, {200, 208}, Name("FieldsSelected"), TabStop));
    for (const auto& f : dlg.aFields) fieldList->addItem(f);
    if (!dlg.aFields.empty()) fieldList->setData({1});
    xpp::on(fieldList, &xpp::XbpListBox::itemSelected, SelectField);
    xpp::on(selected, &xpp::XbpListBox::itemSelected, UnSelectField);
    ActionButton(fields, {224, 176}, {44, 24}, ">", SelectField, ButtonColours(), BigFont(), Name(">"));
    ActionButton(fields, {224, 136}, {44, 24}, ">>", SelectAll, ButtonColours(), BigFont(), Name(">>"));
    ActionButton(fields, {224, 96}, {44, 24}, "<", UnSelectField, ButtonColours(), BigFont(), Name("<"));
    ActionButton(fields, {224, 56}, {44, 24}, "<<", UnSelectAll, ButtonColours(), BigFont(), Name("<<"));
    return fieldList;
}

void MoveMarked(xpp::XbpListBox& from, xpp::XbpListBox& to) {
    const std::vector<int> marked = from.getData();
    if (marked.empty() || marked.front() <= 0) return;
    int n = marked.front();
    to.addItem(from.getItem(n));
    from.delItem(n);
    if (n > from.numItems()) n = from.numItems();
    from.setData(n > 0 ? std::vector<int>{n} : std::vector<int>{});
}

void FillAll(xpp::XbpListBox& into, xpp::XbpListBox& other, const std::vector<std::string>& items) {
    into.clear();
    other.clear();
    for (const auto& item : items) into.addItem(item);
    if (!items.empty()) into.setData({1});
}

std::vector<std::string> Items(const xpp::XbpListBox& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.numItems(); ++i) out.push_back(list.getItem(i));
    return out;
}

std::vector<std::string> FieldEntries() {
    std::vector<std::string> out;
    AddFields([&out](const std::string& item) { out.push_back(item); }, xpp::Value(true));
    return out;
}

}  // namespace zy::tools
