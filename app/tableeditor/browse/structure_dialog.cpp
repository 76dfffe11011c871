// "Create New Table" / "Modify Table Structure": the structure editor's wiring and its opener.
#include "app/tableeditor/browse/create_modify.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/gui/typed_callback.h"

namespace zy {

void StructureEditor::createLayout() {
    StructureEditor_Layout::createLayout();
    // Needs StruBrowse and its columns from the base layout, and must precede the refresh below,
    // which reads the rows through the blocks set here.
    linkBrowse();
    xpp::on(InsertButton, &xpp::XbpPushButton::activate, &StructureEditor::AddStruItem);
    xpp::on(DeleteButton, &xpp::XbpPushButton::activate, &StructureEditor::DelStruItem);
    if (isNew)
        xpp::on(CommitButton, &xpp::XbpPushButton::activate, CreateTable);
    else
        xpp::on(CommitButton, &xpp::XbpPushButton::activate, ModifyTable);
    xpp::on(CloseButton, &xpp::XbpPushButton::activate, QuitDialog);
    // A key that is not a number is dropped; the others go to the column under the browse's
    // cursor, provided it is an XbpGetColumn.
    xpp::on(StruBrowse, &xpp::XbpWindow::keyboard, [](xpp::XbpBrowse& b, const xpp::Value& mp1) {
        if (mp1.isNumber()) StruBrowseKeys(int(mp1.num()), b.self<xpp::XbpBrowse>());
    });
    StruBrowse->refreshAll().forceStable();
    firstFocus = StruBrowse;
    focusBack = FocusBrowse();
}

void Structure(bool lNew) {
    // Modifying needs a focused browse, and without one nothing opens; a new table needs none, as
    // its editor starts from one placeholder row.
    if (!lNew && !FocusBrowse()) return;
    RunModal<StructureEditor>(nullptr, lNew);
}

}  // namespace zy
