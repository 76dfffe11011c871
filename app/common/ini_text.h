// The text form of INI files: bytes to sections and back.
#pragma once

#include <string>
#include <string_view>

#include "app/common/ini_file.h"

namespace zy {

// Parses the bytes of an INI file into the pseudo-section and the sections that follow (see IniLoad).
IniArray parseIniText(std::string_view bytes);

// The file text of an array: "[name]" for every section but the pseudo-section, then its entries (an empty
// key as an empty line, a comment as its text, a key as key=value), every line ending in CR LF.
std::string iniText(const IniArray& aIni);

}  // namespace zy
