// PROCNAME(n) and PROCLINE(n): the calling thread's active functions, read from the call stack and the
// program's debug information.
#pragma once

#include <string>

namespace xpp {

// The name of the function `level` calls up from the caller: level 0 is the function that calls
// procName, 1 its caller, and so on. The name is the qualified C++ name without the parameter list
// ("app::StandardEH", "(anonymous namespace)::tryOpen"); empty beyond the outermost level or when the
// program carries no symbols. A function the compiler inlined counts as part of its caller.
std::string procName(int level = 0);
// The source line being executed at that level (for level 0, the line of the call of procLine); 0 when
// unknown or beyond the outermost level.
int procLine(int level = 0);

}  // namespace xpp
