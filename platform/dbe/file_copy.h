// Whole-file copies in place, as pack and zap use them to put a journal file's content over the file it
// replaces without changing the file's identity (opens keep their descriptors and locks).
#pragma once

#include <string>

namespace xpp {

// Copies the whole of `from` over `to` (created when missing), cuts `to` to the same size and, with `sync`,
// syncs it. Raises XPP_ERR_OPEN / XPP_ERR_READ / XPP_ERR_WRITE naming the file that failed.
void copyFileOver(const std::string& from, const std::string& to, const std::string& operation,
                  bool sync = true);
// Syncs the file `path` to the device; raises XPP_ERR_OPEN when it cannot be opened.
void syncFile(const std::string& path, const std::string& operation);

}  // namespace xpp
