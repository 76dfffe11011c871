// The error log written before the program ends on a run-time error.
#pragma once

#include "platform/sys/error.h"

namespace zy {

// Writes the record of `oError` to XPPERROR.LOG in the current directory, or, when that cannot be opened,
// to the first of XPPERROR.001 to XPPERROR.999 that can, through the alternate-file output of the calling
// thread (console output off unless the application window is a text-mode window). The file is created
// anew; every entry is CR LF followed by its text; the call stack starts `nStackStart` levels above this
// function or, inside the raising of the error, at the function that raised it. Then tells the user where
// the log went (a message box in a GUI application; a tone, a console line and, with the console off, the
// standard error stream otherwise) and restores the output settings it changed. When no name can be opened,
// says "Unable to open error log file" the same way, followed by the path XPPERROR.LOG would have had, why
// the last name failed and what to do, and ends the program with exit code 1.
void ErrorLog(const xpp::Error& oError, int nStackStart);

// The dashes that frame the log's blocks: 78 "-".
inline constexpr int kErrorLogDashes = 78;

}  // namespace zy
