// "Add Relation" / "Edit Relation": the dialog, its field picker and tag list, and the relation it makes.
#include "app/tableeditor/tools/relation_editor.h"

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/tools/relation_list.h"
#include "app/tableeditor/tools/relations_window.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy::tools {

namespace {

using namespace xpp;
using namespace kit;

constexpr int kTableTextExtra = 64;

// Runs `fn` with area `area` current, and makes the area current before current again.
template <class F>
void InArea(int area, F&& fn) {
    const int before = select();
    dbSelectArea(area);
    try {
        fn();
    } catch (...) {
        dbSelectArea(before);
        throw;
    }
    dbSelectArea(before);
}

void CreateAndClose(RelationEditor& e) {
    bool done = false;
    try {
        done = RelationCreate(e, e.lAdd);
    } catch (const BreakException&) {
        // The error handler has told the user; the editor stays with its values.
    }
    if (done) PostDialogQuit();
}

void DropDown(XbpComboBox& c) {
    c.type = COMBO_DROPDOWN;
    c.tabStop = true;
}

void Wrapping(XbpMle& m) {
    m.wordWrap = true;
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
    const std::size_t bracket = row.find('[');
    if (bracket == std::string::npos || bracket < 1) return;
    const std::string key = row.substr(0, bracket - 1);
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
    const auto w = e.relations.lock();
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

void AddEditRelation(RelationsWindow& w, bool lAdd) {
    if (!lAdd && !w.HasRelation()) return;
    w.SelectParent();
    const Value entry = lAdd ? Value() : (*w.aRelations.arr())[std::size_t(w.nRelation) - 1];
    ModalFrame frame({.size = {584, 429},
                      .title = std::string(lAdd ? "Add" : "Edit") + " Relation",
                      .taskList = false,
                      .font = "8.Helv",
                      .escQuits = false},
                     ModalFrame::Of<RelationEditor>());
    auto& e = frame.dialogAs<RelationEditor>();
    e.relations = w.self<RelationsWindow>();
    e.lAdd = lAdd;
    const auto da = frame.drawingArea();

    const auto fields = GroupBox(da, {8, 8}, {230, 382}, "Fields");
    e.oFieldList = frame.adopted(Entry<XbpListBox>(fields, {12, 12}, {206, 348}, Name("Fields"), TabStop));
    AddFields([&e](const std::string& item) { e.oFieldList->addItem(item); });
    if (e.oFieldList->numItems() > 0) e.oFieldList->setData({1});
    on(e.oFieldList, &XbpListBox::itemSelected, AddFieldToKey);

    const auto linkGroup = GroupBox(da, {246, 256}, {322, 134}, "Link Expression");
    e.oExpression = frame.adopted(
        Entry<XbpMle>(linkGroup, {12, 12}, {298, 100}, Name("Link Expression"), TabStop, Wrapping));
    if (!lAdd) e.oExpression->setData(RelationText(entry, REL_LINK));

    const auto options = GroupBox(da, {246, 52}, {322, 196}, "Options");
    Label(options, {12, 150}, {120, 20}, "Table", kLeftText);
    e.oTables =
        frame.adopted(createControl<XbpComboBox>(options, {12, 4}, {298, 146}, EntryColours(),
                                                 PresParams{{PP_COMBO_LOOK, 0}}, Name("Table"), DropDown));
    e.oTables->sle()->setEditable(false);
    e.oTables->sle()->setBufferLength(kPathChars + kTableTextExtra);  // an alias, ", " and a whole path
    for (const std::string& item : OtherTables()) e.oTables->addItem(item);
    on(e.oTables, &XbpComboBox::itemSelected, ListTags);
    Label(options, {12, 96}, {120, 20}, "Tag", kLeftText);
    e.oTags = frame.adopted(createControl<XbpComboBox>(
        options, {12, 4}, {200, 92}, EntryColours(), PresParams{{PP_COMBO_LOOK, 0}}, Name("Tag"), DropDown));
    e.oTags->sle()->setEditable(false);
    e.oSelective = frame.adopted(
        createControl<XbpCheckBox>(options, {12, 34}, {120, 24}, Name("Selective"), [](XbpCheckBox& c) {
            c.caption = Value(std::string("Selective"));
            c.tabStop = true;
            c.selection = false;
        }));
    if (!lAdd) {
        e.oTables->sle()->setData(RelationText(entry, REL_CHILD));
        e.oTags->sle()->setData(RelationText(entry, REL_TAG));
        e.oSelective->setData(RelationSelective(entry));
    }

    const std::string action = lAdd ? "Create" : "Modify";
    ActionButton(da, {368, 10}, {96, 24}, action, CreateAndClose, ButtonColours(), Name(action));
    ActionButton(da, {472, 10}, {96, 24}, "Cancel", QuitDialog, ButtonColours(), Name("Cancel"));
    frame.run(e.oFieldList);
}

}  // namespace zy::tools
