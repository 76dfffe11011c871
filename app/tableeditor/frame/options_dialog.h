// "Set Default Options": the editor's default engine, extension, description, multi-user mode, display of
// deleted records and data directory, saved to the settings file.
#pragma once

#include <string>

namespace zy {

class XbpGet;

// File > "~Options": runs the dialog.
void SetOptions();

// The extension and description that suit the engine named `cDbe` ("DBF"/"FOX", "SDF", "DEL", tested in that
// order), shown in the two fields; other names change nothing.
void SetFileType(const std::string& cDbe, XbpGet& oFileExt, XbpGet& oExtDesc);

// `cDirectory` as "Save" stores it: without blanks around it, ending in one separator ("/" appended when it
// ends in neither "/" nor "\"; a run of closing separators made one).
std::string DirectoryWithSeparator(const std::string& cDirectory);

}  // namespace zy
