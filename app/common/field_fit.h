// Whether a field can hold a value: asked before a record is locked or written, so that a value the user
// typed, pasted or gave never reaches the table engine's run-time error.
#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

namespace zy {

// Why field `pos` of the current area cannot hold `value`: "7861.34 does not fit QTY [N,3,0]" (a number too
// wide for the field) or "a value of type D does not suit QTY [N,3,0]" (a value of the wrong type). nullopt
// when the field takes it; a text longer than a character field is taken (the field keeps its first part).
// REQUIRES: the current area holds a table with a field `pos`.
std::optional<std::string> FieldRefusal(int pos, const xpp::Value& value);

}  // namespace zy
