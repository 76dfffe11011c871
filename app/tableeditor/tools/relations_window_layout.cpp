/*
 * Lays out the relation list above a row of four buttons.
 */
#include "app/tableeditor/tools/relations_window_layout.h"

#include "app/forms/controls.h"

namespace zy::tools {

using namespace xpp;
using namespace kit;

void RelationsWindow_Layout::createLayout() {
    const auto da = drawingArea();
    oGroup = GroupBox(da, {8, 42}, {534, 282}, "Relations");
    oRelations = adopted(Entry<XbpListBox>(oGroup, {10, 10}, {514, 252}, Name("Relations"), TabStop));
    const Size button{96, 24};
    // The buttons step by 104, their width of 96 plus a gap of 8; the last ends at 446 + 96 = 542,
    // level with the frame's right edge at 8 + 534.
    oPBAdd = Button(da, {134, 10}, button, "Add", ButtonColours(), Name("Add"));
    oPBEdit = Button(da, {238, 10}, button, "Edit", ButtonColours(), Name("Edit"));
    oPBDelete = Button(da, {342, 10}, button, "Delete", ButtonColours(), Name("Delete"));
    oPBClose = Button(da, {446, 10}, button, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy::tools
