// The index file that goes with a table by name: the table's name without its last four characters
// (".dbf"), followed by the index extension.
#pragma once

#include <string>
#include <string_view>

namespace zy {

// The index file of the table `cFile` with the index extension `ext` (".cdx", ".ntx"): the table's name as it
// is spelled on disk without its last four characters, then the extension in the letter case of the table's
// ("fpall.dbf" -> "fpall.cdx", "PEOPLE.DBF" -> "PEOPLE.CDX"), the name other programs look for beside the
// table. An existing file is used as it is named: that stem with the extension in either letter case, else a
// name that differs only in letter case. Empty when `cFile` is too short to hold an extension.
std::string OwnIndexFile(std::string_view cFile, std::string_view ext);

}  // namespace zy
