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

// What building a table's orders came to.
struct ApplyBuild {
    bool opened = false;  // the table opened exclusively
    std::string failure;  // what the user is told when not every order was built; "" when all were
};

// Opens `file` exclusively through `engine` and builds the order of each of `indexes` in turn (FOR text and
// direction, tag, key text, unique flag as stored) into the index file `bags[i]`, `bar` (when given) running
// over the records once per order; the table is closed afterwards, also on the way out of a break. A key or
// FOR text that does not compile, does not evaluate or changes its type on a record stops the build there,
// and the failure names the table (as `shown`), the order, the text and the record; orders built before
// stay. Other
// run-time errors go to the thread's handler; a break goes on to the caller.
ApplyBuild BuildApplyIndexes(const std::string& file, const std::string& shown, const std::string& engine,
                             const std::vector<ApplyIndex>& indexes, const std::vector<std::string>& bags,
                             const std::shared_ptr<ProgressBar>& bar);

}  // namespace zy
