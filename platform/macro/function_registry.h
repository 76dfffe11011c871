// The program-wide table of application functions registered by name (registerFunction).
#pragma once

#include <memory>
#include <string_view>

#include "platform/macro/compile.h"

namespace xpp::macro {

// The function registered under `name` (letter case ignored), or nullptr.
std::shared_ptr<const NativeFunction> findRegistered(std::string_view name);

}  // namespace xpp::macro
