// Closing a work area by its alias.
#pragma once

#include <string>

namespace zy {

// Closes the calling thread's work area `alias`, if one is open; the current area stays selected.
void CloseAreaNamed(const std::string& alias);

}  // namespace zy
