// Reading what applying a dictionary needs from the open dictionary tables.
#pragma once

#include <string>

#include "app/tableeditor/dictionary/apply_definition.h"

namespace zy::dict {

// The definition of the table on which `Files` stands: its FILE_NAME (trimmed), `engine`, the `Structure`
// rows of that file as stored, in record order, and its `Indexes` rows (texts trimmed), in record order.
// Scopes Structure and Indexes to the file (SetDictScopes(false)); Indexes is current afterwards.
// REQUIRES: the dictionary tables are open in the calling thread and Files stands on a row.
ApplyTableDef ReadApplyDefinition(const std::string& engine);

}  // namespace zy::dict
