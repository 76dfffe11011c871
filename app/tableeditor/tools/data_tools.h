// The table data tools as the editor's menus, toolbar and keys start them (relations, column arithmetic,
// import, export, index options), each in the calling editor thread.
#pragma once

namespace zy {

void SetRelations();
void MathFunc();
void ImportData();
void ExportData();
void SetIndex();

}  // namespace zy
