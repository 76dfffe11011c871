// The compiler root: the folder whose name the active compiler version's folder carries. The versions'
// folders and the root are siblings, so the root is the folder of the compiler path (SETTINGS COMPILER) that
// lies in the parent folder of a version's folder: COMPILER /opt/xpp/bin/xpp with the version folder
// /opt/xpp1.6 gives /opt/xpp.
#pragma once

#include <optional>
#include <string>

namespace zy {

// The root for the trimmed compiler path `compiler` and the version folder `verDir` (no trailing separator),
// spelt as in `compiler`; nullopt when the compiler path does not lie below the version folder's parent
// (compared letter-case-blind, "/" and "\" alike).
std::optional<std::string> CompilerRoot(const std::string& compiler, const std::string& verDir);

// The part of `path` after its last "/" or "\" (the whole text when it holds none).
std::string LastName(const std::string& path);

}  // namespace zy
