/*
 * Builds the import dialog's controls, the base class's field lists first and then the scope rows
 * and bar nested in one group; a derived class must run this before wiring any of them.
 */
#include "app/tableeditor/tools/import_data_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void ImportData_Layout::createLayout() {
    const auto da = drawingArea();
    createFieldLists(da);
    OptionsGroup = GroupBox(da, {12, 52}, {492, 168}, "Options");
    Scope = adopted(ScopeRowsIn(OptionsGroup, tools::FieldListScopeRows(420)));
    Bar = FramedProgress(OptionsGroup, {11, 12}, {470, 20});
    ImportButton = Button(da, {300, 12}, {96, 24}, "Import", ButtonColours(), Name("Import"));
    CloseButton = Button(da, {408, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
