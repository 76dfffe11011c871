// "Scan" of the dictionary files window: the definitions of one table, or of every table of the dictionary's
// directory, read into the current dictionary.
#pragma once

#include <string>
#include <string_view>

namespace zy::dict {

class DictFilesDialog;

// Asks whether to read one file (InsertFile) or the whole directory; a directory scan replaces the
// dictionary's files, fields and index definitions with those of the directory's tables, in the
// "Scan Progress" window; then `files` and the main window below it show the dictionary as scanned.
// REQUIRES: the dictionary tables are open in the calling editor thread and `files` is open on the current
// Dictionary row.
void ScanForFiles(DictFilesDialog& files);
// Asks for one table file of the dictionary's directory and adds it, with its fields and orders, to the
// dictionary of `files`.
void InsertFile(DictFilesDialog& files);

// The tables a directory scan lists for an engine name: "*.DBF", "*.SDF", "*.CSV", or "" when the engine
// names none of them.
std::string ScanPattern(std::string_view dbe);
// Whether the folder of the chosen file `path` is the dictionary's `directory` (resolved paths, a trailing
// separator ignored; letter case counts).
bool InDirectory(std::string_view path, std::string_view directory);

}  // namespace zy::dict
