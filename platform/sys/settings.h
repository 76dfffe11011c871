// SET(n, value) with what a setting selects, and the console output (QOUT/QQOUT/OUTERR).
#pragma once

#include <span>
#include <string_view>

#include "platform/value/settings.h"
#include "platform/value/value.h"

namespace xpp {

// SET(n, value [, additive]): replaces setting n and returns the previous value. Logical settings accept
// "ON"/"OFF". Setting 19 (alternate file) opens the file: `additive` false creates it anew; a file that
// cannot be opened raises a run-time error (genCode 40 with the OS code) and keeps the previous file.
Value set(int n, const Value& v, bool additive = true);

// Output to the console and the alternate file (QOUT/QQOUT/OUTERR).
void qout(std::span<const Value> args);   // new line, then the arguments separated by one blank
void qqout(std::span<const Value> args);  // continues the line
void outErr(std::string_view text);       // standard error

}  // namespace xpp
