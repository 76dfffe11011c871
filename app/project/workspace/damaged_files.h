// A catalogue table or index found damaged on disk while a project is opened or loaded: the file is named
// with what the user can do, and the program runs on without the project.
#pragma once

#include <string>

#include "platform/sys/error.h"
#include "platform/value/value.h"

namespace zy {

// For the span of the object, a damaged file (a corrupted structure, a read that fails) breaks to the
// enclosing recovery with its error object; every other error goes to the handler that was in place.
class DamageBreaks {
  public:
    DamageBreaks();
    ~DamageBreaks();
    DamageBreaks(const DamageBreaks&) = delete;
    DamageBreaks& operator=(const DamageBreaks&) = delete;

  private:
    xpp::Value previous_;
};

// Whether `e` tells of a damaged file rather than of a lock or a missing file.
bool IsDamage(const xpp::Error& e);

// What the user reads for the damage `e`: the file, the fault, and what to do. An index ("*.cdx", "*.ntx") is
// made again from its table when it is missing at the next start; a table must come from a backup, or be
// moved away with its index and memo files to start empty.
std::string DamageText(const xpp::Error& e);

}  // namespace zy
