// Starting other programs: one named in a SETTINGS field or one given by name or path, both through
// "FD.BAT" written into a given folder, and one started directly. None is waited for.
#pragma once

#include <string>

namespace zy {

// Starts the program in the SETTINGS field named `cProg` from the folder `cPath` (used as given; it ends in
// a separator) through "FD.BAT" (start line `Start "<program>"`). False after a message: "Could not find
// Program" LF the program LF "Please Enter full path name in Setup" for a program given by a path that does
// not exist, or the file's or the batch's failure. REQUIRES: SETTINGS open in the thread.
bool RunProg(const std::string& cProg, const std::string& cPath);

// The same for the program `cProg` itself (trimmed), start line "Start <program> ".
bool Run_Prog(const std::string& cProg, const std::string& cPath);

// Starts the program `cEditor` (trimmed) directly. False, without a message, for a program given by a path
// that does not exist or one that cannot be started.
bool RunSetup(const std::string& cEditor);

}  // namespace zy
