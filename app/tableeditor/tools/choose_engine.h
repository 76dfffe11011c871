// The engine dialog of the import: the engine through which the chosen source file is read.
#pragma once

#include <string>

namespace zy {

// Asks the engine through which `cImportFile` is read, the entry showing `cDefDbe`; the engine chosen
// replaces `cDefDbe`, and "Cancel" empties the file.
void ChooseEngine(std::string& cImportFile, std::string& cDefDbe);

}  // namespace zy
