// Locating records of the focused table by a typed condition, and continuing the last locate.
#pragma once

#include <cstdint>
#include <string>

namespace zy {

// Compiles "{|| cFor }" (and "{|| cWhile }" when cWhile is not blank) and runs the engine's locate with
// nCount as its NEXT clause and lRest; a find refreshes the focused browse, a miss goes back to the record
// of the call. A blank cFor searches nothing. A run-time error goes to the error handler; a break is passed
// on, the pointer where the failure left it. The texts are as the table takes them (TypedTextsToTable).
void LocateFirstRecord(const std::string& cFor, const std::string& cWhile, std::int64_t nCount, bool lRest);

// Continues the last locate of the current area (cFor is only tested for being blank), as above.
void LocateNextRecord(const std::string& cFor);

}  // namespace zy
