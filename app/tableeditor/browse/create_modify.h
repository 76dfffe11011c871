// Creating a table from the structure editor's rows, and restructuring the focused table with its data.
#pragma once

namespace zy {

// "Create": validates the rows, asks, takes a new file name in a save dialog and writes an empty table.
void CreateTable();
// "Modify": validates the rows, asks, and rebuilds the focused table with them, keeping its records.
void ModifyTable();
// Whether the structure editor's rows may be handed to the table engine; a refusal has been shown.
bool StructureOK();

}  // namespace zy
