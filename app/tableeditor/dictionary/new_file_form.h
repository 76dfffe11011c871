// "Add New File" of the dictionary files window: a table that does not exist yet added to the current
// dictionary by its name alone; its fields and index definitions are added afterwards.
#pragma once

#include <string>
#include <string_view>

namespace zy::dict {

class DictFilesDialog;

// Runs the form over the files window `files` until the name is saved or the form is closed.
// REQUIRES: the dictionary tables are open and `files` is open on the current Dictionary row.
void InsertNewFile(DictFilesDialog& files);
// Stores `cFileName` (trimmed) as a new file of the current dictionary and brings the files window `files`
// up to date; refuses, with "Couldn't save file name: " and the reason, a name FileNameFault finds fault
// with, one with which a stored name of the dictionary begins, or (the plain message) a refused append. True
// when stored.
bool SaveNewFile(DictFilesDialog& files, const std::string& cFileName);
// Why `name` cannot name a table of the dictionary's folder, as a phrase for a message ("CUST has no
// extension: ..."); "" when it can: a file name with an extension, without a folder part or "..", no longer
// than FILE_NAME holds.
std::string FileNameFault(std::string_view name);
// FileNameFault(name) is "".
bool IsNewFileName(std::string_view name);

}  // namespace zy::dict
