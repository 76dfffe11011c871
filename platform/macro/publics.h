// The program-wide table of public variables behind setPublic/getPublic.
#pragma once

#include <string_view>

#include "platform/value/value.h"

namespace xpp::macro {

// Copies the public variable `name` (letter case ignored) into `out`; false when there is none.
bool findPublic(std::string_view name, Value& out);
// Replaces the value of an existing public variable; false when there is none.
bool assignPublic(std::string_view name, const Value& v);

}  // namespace xpp::macro
