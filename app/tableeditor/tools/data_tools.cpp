/*
 * Hands each tool's start on to the function that carries it out.
 */
#include "app/tableeditor/tools/data_tools.h"

#include "app/tableeditor/tools/export_data.h"
#include "app/tableeditor/tools/import_data.h"
#include "app/tableeditor/tools/index_manager.h"
#include "app/tableeditor/tools/math_func.h"
#include "app/tableeditor/tools/relations_window.h"

namespace zy {

void SetRelations() {
    // The qualifier is needed: a plain SetRelations() would call this function again without end.
    tools::SetRelations();
}
void MathFunc() {
    MathFunctions();
}
void ImportData() {
    RunImportData();
}
void ExportData() {
    RunExportData();
}
void SetIndex() {
    tools::SetIndex();
}

}  // namespace zy
