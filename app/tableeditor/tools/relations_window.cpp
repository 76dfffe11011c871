// "Add/Edit Relations": the window, deleting a relation, and the window's parts of the list's upkeep.
#include "app/tableeditor/tools/relations_window.h"

#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/tools/relation_editor.h"
#include "app/tableeditor/tools/relation_list.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/error.h"

namespace zy::tools {

namespace {

using namespace xpp;
using namespace kit;

// Each button runs an operation that may meet a run-time error in the relation calls; a break out of the
// error handler ends the operation, and the window stays.
template <void (*Op)(RelationsWindow&)>
void Guarded(RelationsWindow& w) {
    try {
        Op(w);
    } catch (const BreakException&) {
    }
}

void Add(RelationsWindow& w) {
    AddEditRelation(w, true);
}

void Edit(RelationsWindow& w) {
    AddEditRelation(w, false);
}

void Marked(RelationsWindow& w) {
    const std::vector<int> rows = w.oRelations->getData();
    if (!rows.empty()) w.nRelation = rows[0];
}

}  // namespace

bool RelationsWindow::HasRelation() const {
    return nRelation >= 1 && nRelation <= RelationCount(aRelations);
}

void RelationsWindow::SelectParent() const {
    if (area > 0) dbSelectArea(area);
}

void RelationsWindow::StoreList() const {
    if (const auto win = parent.lock()) win->relations = aRelations;
    if (const auto s = editorState()) s->aRelations = aRelations;
}

void DeleteRelation(RelationsWindow& w) {
    if (!w.HasRelation()) return;
    if (!YesNo("Delete this relation", "Delete")) return;
    w.SelectParent();
    auto& list = *w.aRelations.arr();
    list.erase(list.begin() + (w.nRelation - 1));
    w.StoreList();
    w.oRelations->delItem(w.nRelation);
    if (w.oRelations->numItems() > 0) w.oRelations->setData({1});
    w.nRelation = 1;
    ReapplyRelations(w.aRelations);
    dbSkip(0);
}

void SetRelations() {
    const auto s = editorState();
    const auto browse = FocusBrowse();
    if (!s || !browse) return;
    if (AreasInUse() < 2) {
        Errm("Can't set relations, less than two tables open");
        return;
    }
    ModalFrame frame({.size = {558, 362},
                      .title = "Add/Edit Relations",
                      .taskList = false,
                      .font = "8.Helv",
                      .escQuits = false},
                     ModalFrame::Of<RelationsWindow>());
    auto& w = frame.dialogAs<RelationsWindow>();
    w.parent = BrowseWindow(*browse);
    w.area = select();
    if (!s->aRelations.isArray()) s->aRelations = Value::array();
    w.aRelations = s->aRelations;
    const auto da = frame.drawingArea();

    const auto group = GroupBox(da, {8, 42}, {534, 282}, "Relations");
    w.oRelations = frame.adopted(Entry<XbpListBox>(group, {10, 10}, {514, 252}, Name("Relations"), TabStop));
    on(w.oRelations, &XbpListBox::itemMarked, Marked);

    const Size button{96, 24};
    ActionButton(da, {134, 10}, button, "Add", Guarded<Add>, ButtonColours(), Name("Add"));
    ActionButton(da, {238, 10}, button, "Edit", Guarded<Edit>, ButtonColours(), Name("Edit"));
    ActionButton(da, {342, 10}, button, "Delete", Guarded<DeleteRelation>, ButtonColours(), Name("Delete"));
    ActionButton(da, {446, 10}, button, "Close", QuitDialog, ButtonColours(), Name("Close"));

    for (const Value& entry : *w.aRelations.arr()) w.oRelations->addItem(RelationLine(entry));
    // Edit and Delete work on the marked line: line 1 now, whatever this window was used for before.
    if (w.oRelations->numItems() > 0) w.oRelations->setData({1});
    w.nRelation = 1;
    frame.run(w.oRelations, FocusBrowse());
}

}  // namespace zy::tools
