// Reading one table's definition (its fields and the orders it opens with) into the dictionary tables.
#pragma once

#include <string>

#include "app/common/progress_bar.h"

namespace zy::dict {

// Opens `file` (a bare file name) of the current dictionary's directory shared through its engine, with the
// index file that engine opens by itself, and appends one Structure row per field, in field order, and one
// Indexes row per order, in order number, under the current dictionary's ID and `file`; then closes the
// table. An order whose index file name, tag, key or FOR Indexes cannot hold whole is left out, and the user
// told why. `bar` (may be null) is set to the rows to come and advanced once per row. When the table cannot
// be opened NetUse has told the user and nothing is appended. The work area current before stays current.
void ReadTableDefinition(const std::string& file, ProgressBar* bar);

// The current Dictionary row's field `name`, trimmed ("" at its end or for a non-text field).
std::string DictionaryText(const char* name);
// Where the dictionary's pickers open: the current Dictionary row's DIRECTORY, else the editor's data folder.
std::string DictStartFolder();
// Adds `delta` to the current Dictionary row's NO_FILES.
void AddToFileCount(double delta);
// Sets the current Dictionary row's NO_FILES.
void SetFileCount(double count);

}  // namespace zy::dict
