// DIRECTORY(): folder listings with DOS wildcards.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// Elements of one DIRECTORY() entry (1-based, as the runtime numbers them).
enum DirectoryElement {
    F_NAME = 1,           // the name as the folder lists it
    F_SIZE = 2,           // bytes
    F_WRITE_DATE = 3,     // date of the last write
    F_WRITE_TIME = 4,     // "hh:mm:ss"
    F_ATTR = 5,           // "D" folder, "R" read-only, "H" hidden (name starts with "."), "A" for the others
    F_EA_SIZE = 6,        // 0
    F_CREATION_DATE = 7,  // birth time where the file system keeps it, else the last write
    F_CREATION_TIME = 8,
    F_ACCESS_DATE = 9,
    F_ACCESS_TIME = 10,
};

// DOS wildcard match, letter-case-blind (ASCII): "*" any run of characters, "?" any one character. A
// pattern ending in ".*" also matches names without a dot ("*.*" matches every name), and one ending in
// "." matches names without a dot.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// DIRECTORY(pattern, attributes): the entries of the pattern's folder (resolved case-insensitively; no
// folder part = the current directory) whose names match the pattern's last component (empty, or a
// pattern ending in a separator, means "*.*"). Regular files (symbolic links followed) are listed; folders
// only with "D" in `attributes`, hidden names only with "H"; "." and ".." never. Sorted case-blind by
// name. An array of 10-element arrays (DirectoryElement); empty when nothing matches or the folder is
// missing (FERROR says why).
Value directory(std::string_view pattern = {}, std::string_view attributes = {});

}  // namespace xpp
