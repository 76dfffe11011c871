// Procedures started by name, as a thread's start procedure ("Kestrix"): name -> code block taking the
// procedure's arguments. Names ignore letter case.
#pragma once

#include <string>

#include "platform/value/value.h"

namespace zy {

// The block registered under `name`; NIL when none is.
xpp::Value ProcedureByName(const std::string& name);
// Registers `block` under `name` (replacing an earlier one) and returns the one it replaced (NIL when
// none). "Kestrix" is registered from the start.
xpp::Value RegisterProcedure(const std::string& name, xpp::Value block);

}  // namespace zy
