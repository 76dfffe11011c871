// Renaming a set of files as one step: either every rename is done, or none is left done.
#pragma once

#include <string>
#include <vector>

namespace zy {

struct FileRename {
    std::string from;
    std::string to;
};

// Renames the files in order. On the first refusal renames back those already done (last first), shows a
// message naming the file and the system's error, and answers false.
bool RenameAll(const std::vector<FileRename>& renames);

// Erases the files; one that cannot be erased is named in a message. False when any was left.
bool EraseAll(const std::vector<std::string>& files);

}  // namespace zy
