// Copying one file for the copy-files window: through a temporary file in the target's folder that is then
// renamed over the target, so that a failed copy leaves an existing target whole.
#pragma once

#include <string>

namespace zy {

// True when both names are the same existing file (the same name, or another path to it).
bool IsSameFile(const std::string& cSource, const std::string& cTarget);

// Copies cSource to cTarget (replacing it). False with `why` set when it failed; the target is then as before
// and no temporary file is left.
bool SafeCopyFile(const std::string& cSource, const std::string& cTarget, std::string& why);

}  // namespace zy
