// Starting other programs with an argument vector, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace xpp {

// How a program is to be started.
struct ProgramStart {
    std::vector<std::string> argv;  // argv[0] is the program: a path, or a name looked up on PATH
    bool wait = true;               // wait for the end and return its exit code
    std::string workDir;            // the child's working directory ("" = the current one)
    // A file that takes the child's standard output, created or emptied first ("" = the caller's standard
    // output); a relative name is taken from `workDir`.
    std::string outputFile;
    bool errorToOutput = false;  // the child's error output goes where its standard output goes
};

// Starts the program. Waiting: returns its exit code (128 + the signal's number when a signal ended it).
// Not waiting: returns 0 once it runs (it is reaped in the background). -1 when it could not be started,
// with FERROR() giving the reason (2 not found, 5 not executable, 87 an empty argument vector; for an output
// file that cannot be made, its reason: 3 no such folder, 5 not writable, ...).
int runProgram(const ProgramStart& start);

// Replaces how programs are started (tests record the calls or run a fake tool); an empty function
// restores the real start. Returns the previous runner. Program-wide.
using ProgramRunner = std::function<int(const ProgramStart&)>;
ProgramRunner setProgramRunner(ProgramRunner runner);

}  // namespace xpp
