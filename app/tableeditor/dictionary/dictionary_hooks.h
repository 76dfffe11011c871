// The dictionary commands that the dictionary windows' buttons run and that are built in their own modules
// (reading table definitions, a new file entry, the index definition dialog, applying a dictionary). Each
// module installs its entry here; an entry not installed does nothing.
#pragma once

#include <functional>

namespace zy::dict {

enum class DictCommand { ScanForFiles, InsertNewFile, InsertIndex, EditIndex, ApplyDictionary };

// Installs the entry of `command` (an empty function removes it) for the whole program, before any editor
// runs it; answers the one it replaced.
std::function<void()> SetDictCommand(DictCommand command, std::function<void()> entry);
// Runs the installed entry of `command` in the calling editor thread; nothing when none is installed.
void RunDictCommand(DictCommand command);

}  // namespace zy::dict
