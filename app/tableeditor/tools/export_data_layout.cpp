/*
 * Places the export dialog's controls in three bands from the bottom up: the buttons, then the
 * engine list beside the options, then the field lists, which the base class lays out.
 */
#include "app/tableeditor/tools/export_data_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void ExportData_Layout::createLayout() {
    const auto da = drawingArea();
    createFieldLists(da);
    OptionsGroup = GroupBox(da, {132, 52}, {372, 168}, "Options");
    // The condition fields start at 60, so a width of 300 ends them at 360, inside the group's
    // 372.
    Scope = adopted(ScopeRowsIn(OptionsGroup, tools::FieldListScopeRows(300)));
    ExportAll = adopted(CheckBox(OptionsGroup, {232, 56}, {120, 24}, "Export ALL", Name("Export ALL")));
    Bar = FramedProgress(OptionsGroup, {11, 12}, {350, 20});
    EnginesGroup = GroupBox(da, {12, 52}, {108, 168}, "Select DBE");
    Dbe = adopted(ComboBox(EnginesGroup, {8, 8}, {92, 136}, COMBO_DROPDOWNLIST, Name("DBE")));
    ExportButton = Button(da, {300, 12}, {96, 24}, "Export", ButtonColours(), Name("Export"));
    CloseButton = Button(da, {408, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
