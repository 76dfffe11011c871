// A whole file written so that nothing is left half written: the bytes go to a temporary file in the target's
// folder, which takes the target's place only once every byte was written and flushed. A write the system
// refuses (a full disk, a file-size limit, a folder without write access) leaves the target as it was and no
// temporary file behind.
#pragma once

#include <string_view>

namespace xpp {

// Replaces the content of `name` with `text`, creating the file when it is missing (name resolved as
// creationPath finds it; a link is written through to its file). A file that existed keeps its permission
// bits. True when `name` holds `text`; else false with FERROR (112 for a full disk, 3 for a missing folder).
bool writeWhole(std::string_view name, std::string_view text);

}  // namespace xpp
