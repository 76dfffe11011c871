// Looking a file up in the folders of the environment variable "INCLUDE".
#pragma once

#include <string>

namespace zy {

// The first entry of "INCLUDE" (entries separated by ";", taken as written, not trimmed, as the file system
// spells them; one the program's text cannot hold is passed over) whose folder holds the file `mfile` (in the
// program's text), in the program's text, ending in a separator ("/" added unless the entry ends in "/" or
// "\"; an empty entry is the root "/"); "" when none holds it. Without "INCLUDE" only the root is searched.
std::string PsychoPath(const std::string& mfile);

}  // namespace zy
