// "Add/Edit Relations": the window's behaviour, deleting a relation, and the window's parts of the list's
// upkeep.
#include "app/tableeditor/tools/relations_window.h"

#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/tools/relation_editor.h"
#include "app/tableeditor/tools/relation_list.h"
#include "platform/dbe/dbe.h"

namespace zy::tools {

namespace {

using namespace xpp;
using namespace kit;

void Add(RelationsWindow& w) {
    AddEditRelation(w, true);
}

void Edit(RelationsWindow& w) {
    AddEditRelation(w, false);
}

// An empty selection leaves nRelation as it was; otherwise the first selected row, counted from 1
// like nRelation, becomes the entry to work on.
void Marked(RelationsWindow& w) {
    const std::vector<int> rows = w.oRelations->getData();
    if (!rows.empty()) w.nRelation = rows[0];
}

}  // namespace

RelationsWindow::RelationsWindow(std::weak_ptr<XbpBrowseDialog> parentWindow, int parentArea,
                                 xpp::Value relations)
    : aRelations(std::move(relations)), parent(std::move(parentWindow)), area(parentArea) {}

// Each button runs an operation that may meet a run-time error in the relation calls; a break ends it.
void RelationsWindow::createLayout() {
    RelationsWindow_Layout::createLayout();
    on(oRelations, &XbpListBox::itemMarked, Marked);
    on(oPBAdd, &XbpPushButton::activate, Add);
    on(oPBEdit, &XbpPushButton::activate, Edit);
    on(oPBDelete, &XbpPushButton::activate, DeleteRelation);
    on(oPBClose, &XbpPushButton::activate, QuitDialog);
    for (const Value& entry : *aRelations.arr()) oRelations->addItem(RelationLine(entry));
    // Edit and Delete work on the marked line: line 1 now, whatever this window was used for before.
    if (oRelations->numItems() > 0) oRelations->setData({1});
    // Set here rather than left to the itemMarked callback. On an empty list HasRelation still
    // answers false, as 1 exceeds the count of 0.
    nRelation = 1;
    firstFocus = oRelations;
    focusBack = FocusBrowse();
}

bool RelationsWindow::HasRelation() const {
    return nRelation >= 1 && nRelation <= RelationCount(aRelations);
}

void RelationsWindow::SelectParent() const {
    if (area > 0) dbSelectArea(area);
}

void RelationsWindow::StoreList() const {
    // The parent window may be gone by now; the weak pointer then yields nothing and the
    // assignment is skipped.
    if (const auto win = parent.lock()) win->relations = aRelations;
    if (const auto s = editorState()) s->aRelations = aRelations;
}

void DeleteRelation(RelationsWindow& w) {
    if (!w.HasRelation()) return;
    if (!YesNo("Delete this relation", "Delete")) return;
    // ReapplyRelations works on the current area, so the parent's must be selected first.
    w.SelectParent();
    auto& list = *w.aRelations.arr();
    // nRelation counts from 1 and the vector from 0: relation 3 is erased at index 2.
    list.erase(list.begin() + (w.nRelation - 1));
    w.StoreList();
    w.oRelations->delItem(w.nRelation);
    if (w.oRelations->numItems() > 0) w.oRelations->setData({1});
    w.nRelation = 1;
    // Clears the parent's relations and sets the remaining entries, so the deleted one drops out;
    // the skip by zero then aligns the children with the parent's current record.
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
    // The window dereferences its list as an array, so a missing list is replaced by an empty one
    // first, which the editor state then shares with the window.
    if (!s->aRelations.isArray()) s->aRelations = Value::array();
    RunModal<RelationsWindow>(nullptr, BrowseWindow(*browse), select(), s->aRelations);
}

}  // namespace zy::tools
