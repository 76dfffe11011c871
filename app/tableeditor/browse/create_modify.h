// Creating a table from the structure editor's rows, and restructuring the focused table with its data.
#pragma once

#include <vector>

namespace zy {

class StructureEditor;
struct StructureRow;

// "Create": validates the rows, asks, takes a new file name in a save dialog and writes an empty table.
void CreateTable(StructureEditor& editor);
// "Modify": validates the rows, asks, and rebuilds the focused table with them, keeping its records.
void ModifyTable(StructureEditor& editor);
// Whether `rows` may be handed to the table engine; a refusal has been shown. `original` is the table's
// structure as it was (the rows must differ from it). The names of the rows checked lose their blanks.
bool StructureOK(std::vector<StructureRow>& rows, const std::vector<StructureRow>& original);

}  // namespace zy
