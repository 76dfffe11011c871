// "File Details": the files of the current dictionary, the field rows of the marked file in an editable
// browse and its index definitions; field rows are inserted and deleted, files and index definitions
// deleted.
#pragma once

#include <string>

namespace zy::dict {

// Runs the window on the current Dictionary row until it is closed.
void DictionaryFiles();

// Fills the file list from Files (within its scope) and marks its first item.
void AddFiles();
// Brings Files, the scopes of Structure and Indexes and the browse onto the marked file; nothing when no
// file is marked.
void RefreshStructure();
// Fills the index list from the current Indexes row to the end of its scope and marks its first item.
void ShowIndexes();

// The window's commands.
void DeleteFile();
void InsertStruct();
void DeleteStruct();
void DeleteIndex();

// Whether `value` begins with the whole of `text` (the non-exact comparison; a shorter value never does).
bool BeginsWith(const std::string& value, const std::string& text);

}  // namespace zy::dict
