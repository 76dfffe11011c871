// The chain of active functions as the error handler and the error log report it.
#pragma once

#include <string>
#include <vector>

namespace zy {

struct CallLevel {
    std::string name;  // qualified function name
    int line = 0;      // the line being executed in it
};

// The active functions of the calling thread outside the error machinery: when the call runs inside the
// raising of a run-time error, from the function that raised it outwards; otherwise from the caller of the
// function named `below` outwards, after skipping `skip` further levels. Frames of the standard library
// (function wrappers) are left out; the list ends at the outermost function of the thread.
std::vector<CallLevel> CallStack(const std::string& below, int skip);

}  // namespace zy
