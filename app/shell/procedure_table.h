// Procedures started by name, as a thread's start procedure ("Kestrix"): name -> code block taking the
// procedure's arguments. Names ignore letter case.
#pragma once

#include <string>

#include "platform/value/value.h"

namespace zy {

// The block registered under `name`; NIL when none is. "Kestrix" is the one registered.
xpp::Value ProcedureByName(const std::string& name);

}  // namespace zy
