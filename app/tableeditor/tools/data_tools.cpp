#include "app/tableeditor/tools/data_tools.h"

#include "app/tableeditor/frame/tool_hooks.h"
#include "app/tableeditor/tools/export_data.h"
#include "app/tableeditor/tools/import_data.h"
#include "app/tableeditor/tools/math_func.h"
#include "app/tableeditor/tools/relations_window.h"

namespace zy {

void InstallDataTools() {
    SetEditorTool(EditorTool::MathFunc, MathFunctions);
    SetEditorTool(EditorTool::ExportData, RunExportData);
    SetEditorTool(EditorTool::ImportData, RunImportData);
    tools::InstallRelations();
}

}  // namespace zy
