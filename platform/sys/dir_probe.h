// Whether new files can be made in a folder, tested by making one, without touching any existing file.
#pragma once

#include <string_view>

namespace xpp {

// True when a file can be created in the folder `dir` (found letter-case-blind): creates `probeName` there
// exclusively (never opening a file that exists), closes and erases it. When a file of that name is already
// there, it is left as it is and a uniquely named file is made and erased instead. Leaves no file behind.
// False when the folder is missing or refuses new files (FERROR tells why).
bool probeNewFile(std::string_view dir, std::string_view probeName);

}  // namespace xpp
