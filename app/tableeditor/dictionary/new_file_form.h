// "Add New File" of the dictionary files window: a table that does not exist yet added to the current
// dictionary by its name alone; its fields and index definitions are added afterwards.
#pragma once

#include <string>
#include <string_view>

namespace zy::dict {

// Runs the form until the name is saved or the form is closed.
// REQUIRES: the dictionary tables are open and the files window is open on the current Dictionary row.
void InsertNewFile();
// Stores `cFileName` (trimmed) as a new file of the current dictionary and brings the files window up to
// date; refuses, with "Couldn't save file name", a name that is no plain file name with an extension, one
// with which a stored name of the dictionary begins, or a refused append. True when stored.
bool SaveNewFile(const std::string& cFileName);
// Whether `name` can name a table of the dictionary's folder: a file name with an extension, without a
// folder part or "..".
bool IsNewFileName(std::string_view name);

}  // namespace zy::dict
