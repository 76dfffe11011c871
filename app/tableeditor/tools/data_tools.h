// Installs the relations window, the export, the import and the column statistics as the editor's tools (menu
// items and keys).
#pragma once

namespace zy {

void InstallDataTools();

}  // namespace zy
