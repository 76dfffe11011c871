// The index step of applying a dictionary: every order of a table's definitions built into the table.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/tableeditor/dictionary/apply_definition.h"

namespace zy {

class ProgressBar;

// The index file of a definition in the target folder: the folder joined with the file-name part of its
// INDEX_NAME (older definitions hold whole NTX paths). "" when that part is no plain file name.
std::string ApplyIndexPath(std::string_view applyDir, const ApplyIndex& index);

// Opens `file` exclusively through `engine` and builds each definition's order in turn (FOR text and
// direction, tag, key text, unique flag as stored), `bar` (when given) running over the records once per
// order; the table is closed afterwards. False when the table did not open or a definition names no plain
// index file (the user has been told; orders built before stay). A key or FOR text that does not compile
// or evaluate goes to the thread's handler; a break goes on to the caller, the table closed.
bool BuildApplyIndexes(const std::string& file, const std::string& engine, std::string_view applyDir,
                       const std::vector<ApplyIndex>& indexes, const std::shared_ptr<ProgressBar>& bar);

}  // namespace zy
