// "Add Relation" / "Edit Relation": the dialog's behaviour, its field picker and tag list, and the relation
// it makes.
#include "app/tableeditor/tools/relation_editor.h"

#include "app/common/area_scope.h"
#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/tools/relation_list.h"
#include "app/tableeditor/tools/relations_window.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/text.h"

namespace zy::tools {

namespace {

using namespace xpp;
using namespace kit;

constexpr int kTableTextExtra = 64;

// Runs `fn` with area `area` current, and makes the area current before current again.
template <class F>
void InArea(int area, F&& fn) {
    AreaScope in(area);
    fn();
}

// A break (the error handler has told the user) ends the action and leaves the editor with its values.
void CreateAndClose(RelationEditor& e) {
    if (RelationCreate(e, e.lAdd)) PostDialogQuit();
}

// The table-list item of every other open table: its alias in upper case, ", " and its file name.
std::vector<std::string> OtherTables() {
    std::vector<std::string> items;
    const std::string parent = upperAscii(alias());
    int area = 0;
    for (const std::string& name : AliasNames()) {
        ++area;
        if (upperAscii(name) == parent) continue;
        std::string file;
        InArea(area, [&file] {
            const Value v = dbInfo(1);
            file = v.strOrEmpty();
        });
        items.push_back(upperAscii(name) + ", " + file);
    }
    return items;
}

}  // namespace

void AddFieldToKey(RelationEditor& e) {
    const std::vector<int> rows = e.oFieldList->getData();
    if (rows.empty()) return;
    const std::string row = e.oFieldList->getItem(rows[0]);
    const std::string key = ItemEntry(row);
    if (key.empty()) return;
    const std::string link = e.oExpression->getData();
    if (link.find(key) != std::string::npos) return;
    e.oExpression->setData(link + (link.empty() ? "" : "+") + key);
}

void ListTags(RelationEditor& e) {
    const std::string child = ChildAliasOf(e.oTables->sle()->getData());
    e.oTags->clear();
    e.oTags->sle()->setData(std::string());
    const int area = select(child);
    if (area == 0) return;
    std::vector<std::string> tags;
    InArea(area, [&tags] {
        const Value orders = ordList();
        const int count = orders.isArray() ? int(orders.arr()->size()) : 0;
        for (int n = 1; n <= count; ++n) {
            const std::string name = ordName(n);
            tags.push_back(name.empty() ? std::to_string(n) : name);
        }
    });
    for (const std::string& tag : tags) e.oTags->addItem(tag);
}

bool RelationCreate(RelationEditor& e, bool lAdd) {
    const auto& w = e.relations;
    if (!w || (!lAdd && !w->HasRelation())) return false;
    w->SelectParent();
    const std::string link = e.oExpression->getData();
    // A key or a record number: the link must give a text, number, date or logical on the current record.
    if (blank(link)) {
        Errm("Can't evaluate expression (Link)");
        return false;
    }
    if (!CheckTypedTexts({{"Link", link, TextUse::Key}})) return false;
    const std::string table = e.oTables->sle()->getData();
    if (blank(table)) {
        Errm("No table selected");
        return false;
    }
    const std::string tag = e.oTags->sle()->getData();
    if (blank(tag)) {
        Errm("No tag selected");
        return false;
    }
    const bool selective = e.oSelective->getData();
    if (lAdd) {
        const Value entry = RelationEntry(ChildAliasOf(table), link, tag,
                                          NewRelationName(w->aRelations, alias(), table), selective);
        // The chosen tag is given for every child, as when the list is set again.
        SetRelation(entry);
        w->aRelations.arr()->push_back(entry);
        w->oRelations->addItem(RelationLine(entry));
        w->StoreList();
        w->nRelation = RelationCount(w->aRelations);
        w->oRelations->setData({w->nRelation});
    } else {
        Value& entry = (*w->aRelations.arr())[std::size_t(w->nRelation) - 1];
        const std::string name = RelationText(entry, REL_NAME);
        entry = RelationEntry(ChildAliasOf(table), link, tag, name, selective);
        w->oRelations->setItem(w->nRelation, RelationLine(entry));
        ReapplyRelations(w->aRelations);
    }
    dbSkip(0);
    return true;
}

void RelationEditor::createLayout() {
    RelationEditor_Layout::createLayout();
    AddFields([list = oFieldList](const std::string& item) { list->addItem(item); });
    if (oFieldList->numItems() > 0) oFieldList->setData({1});
    oTables->sle()->setEditable(false);
    oTables->sle()->setBufferLength(kPathChars + kTableTextExtra);  // an alias, ", " and a whole path
    for (const std::string& item : OtherTables()) oTables->addItem(item);
    oTags->sle()->setEditable(false);
    on(oFieldList, &XbpListBox::itemSelected, AddFieldToKey);
    on(oTables, &XbpComboBox::itemSelected, ListTags);
    on(oPBCreate, &XbpPushButton::activate, CreateAndClose);
    on(oPBCancel, &XbpPushButton::activate, QuitDialog);
    if (!lAdd) {
        const Value& entry = (*relations->aRelations.arr())[std::size_t(relations->nRelation) - 1];
        oExpression->setData(RelationText(entry, REL_LINK));
        oTables->sle()->setData(RelationText(entry, REL_CHILD));
        oTags->sle()->setData(RelationText(entry, REL_TAG));
        oSelective->setData(RelationSelective(entry));
    }
    firstFocus = oFieldList;
}

void AddEditRelation(RelationsWindow& w, bool lAdd) {
    if (!lAdd && !w.HasRelation()) return;
    w.SelectParent();
    RunModal<RelationEditor>(nullptr, w.self<RelationsWindow>(), lAdd);
}

}  // namespace zy::tools
