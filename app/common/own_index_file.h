// The index file that goes with a table by name: the table's name without its last four characters
// (".dbf"), followed by the index extension.
#pragma once

#include <string>
#include <string_view>

namespace zy {

// The index file of the table `cFile` with the index extension `ext` (".cdx", ".ntx", either letter case):
// the table's name as it is spelled on disk without its last four characters, then the extension in lower
// case, the name other programs look for beside the table. An existing file is used as it is named: that
// name with the extension in upper case when only it exists (another program made it so), else one whose
// name differs only in letter case. Empty when `cFile` is too short to hold an extension.
std::string OwnIndexFile(std::string_view cFile, std::string_view ext);

}  // namespace zy
