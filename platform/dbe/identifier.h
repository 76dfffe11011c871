// The one test of what may name an alias or a field.
#pragma once

#include <string_view>

namespace xpp {

// Whether `name` is an identifier: a letter or "_", then letters, digits and "_" (ASCII only, any locale).
bool isIdentifier(std::string_view name);

}  // namespace xpp
