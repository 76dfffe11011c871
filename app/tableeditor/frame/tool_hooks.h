// The table data tools that the editor's menus and toolbar reach (relations, column arithmetic, import,
// export, index options). The tools install their entries here; an entry not installed does nothing.
#pragma once

#include <functional>

namespace zy {

enum class EditorTool { SetRelations, MathFunc, ImportData, ExportData, SetIndex };

// Installs the entry of `tool` (an empty function removes it); answers the one it replaced.
std::function<void()> SetEditorTool(EditorTool tool, std::function<void()> entry);

// Run the installed entry, in the calling editor thread.
void SetRelations();
void MathFunc();
void ImportData();
void ExportData();
void SetIndex();

}  // namespace zy
