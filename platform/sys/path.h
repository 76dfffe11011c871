// File names: "/" and "\" are both separators on input, the platform writes "/"; names of existing files
// are found case-insensitively when the exact name does not exist.
#pragma once

#include <string>
#include <string_view>

namespace xpp {

bool isPathSeparator(char c);  // "/" or "\"
// The name with every "\" turned into "/".
std::string nativePath(std::string_view name);
// `dir` with "/" appended unless it is empty or already ends in "/" or "\".
std::string addSeparator(std::string_view dir);
// The folder part up to and including the last separator ("" when there is none).
std::string dirOf(std::string_view path);
// The part after the last separator.
std::string baseName(std::string_view path);
// The extension of the base name from its last "." on (".dbf"), "" when it has none.
std::string extOf(std::string_view path);
// `dir` + separator when needed + `name`.
std::string joinPath(std::string_view dir, std::string_view name);

// The name of the existing file or folder that `name` means, in native form. Each component is taken as
// written when it exists, else the single entry of its folder whose name equals it letter-case-blind
// (ASCII); when there is none or more than one, that component and the rest stay as written (so a new
// file keeps the caller's spelling inside the resolved folder). Relative names stay relative to the
// current directory.
std::string resolvePath(std::string_view name);

// The name under which a file `name` is created or written anew, in native form: `name` when that exists;
// otherwise its folder as resolvePath finds it and its file part as written, so that a new file never lands
// in an existing one whose name differs only in letter case. A file part without a lower-case letter (a name
// stored upper-case) still means the existing file whose name equals it letter-case-blind, as resolvePath.
std::string creationPath(std::string_view name);

// The Windows error number for a missing `path`: 3 when its folder does not exist either, else 2.
int missingFileCode(std::string_view path);

}  // namespace xpp
