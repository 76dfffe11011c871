// The batch runner: runs the ".BAT" files this system generates, in place of the command interpreter. It
// knows only the line forms the system writes; every program is started through runProgram with an argument
// vector, never through a shell, so no text in a batch file can become a command of its own.
//
// Line forms (lines end in CR LF or LF; letter case of the command words does not matter; a path or name
// in double quotes may hold blanks, and the quotes are dropped):
//   ""  or blanks              nothing
//   "X:"                        a drive: nothing
//   "CD<dir>"                   "CD" then "\", "/", ".", a blank or nothing: the folder the following lines
//                               run in (relative to the one before; "CD" alone changes nothing)
//   "ren <path> <name>"         renames the file or folder <path> to <name> in the same folder; both may be
//                               quoted; when neither is, <name> is the last blank-separated word
//   "Start "<prog>" <rest>"     starts {prog, rest} without waiting (rest trimmed and unquoted, left out when
//                               empty; an empty prog starts {"xdg-open", rest})
//   "Start <prog> "             starts {prog} (the whole trimmed rest of the line) without waiting
//   "<prog> <args> > <file>"    runs {prog, args...} (double quotes group an argument and are dropped) with
//                               its standard output in <file> (the rest of the line after the ">", trimmed);
//                               a closing "2>&1" puts its error output into <file> as well
// Paths take "\" or "/" as separators and are found letter-case-blind (path.h).
#pragma once

#include <string>

namespace xpp {

struct BatchRun {
    std::string file;     // the batch file; ".BAT" is tried as well when the name has no extension
    bool wait = true;     // wait for each program line's program (Start lines never wait)
    std::string workDir;  // the folder the batch starts in ("" = the current one)
};

struct BatchResult {
    bool ok = true;       // every line ran
    int exitCode = 0;     // the exit code of the last program waited for
    int line = 0;         // the line that stopped the run (from 1), 0 when none did
    std::string message;  // why it stopped
};

// Reads the whole file and checks every line first: a line of no known form stops the run before anything
// runs. Then runs the lines in order and stops at the first that fails (a folder that does not exist, a
// rename refused, a program that cannot start). Without waiting, program lines start their programs and go on
// at once; their exit codes are not known (exitCode stays 0).
BatchResult runBatch(const BatchRun& run);

}  // namespace xpp
