#include "app/tableeditor/tools/field_lists.h"

#include "app/common/expression_test.h"

namespace zy::tools {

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
