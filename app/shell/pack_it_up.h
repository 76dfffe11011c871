// The installer-script writer behind File > "~Make Setup": makes sure the project's work directory has an
// "INSTALL" folder, writes the project's installer script once (an existing one is the user's and stays),
// writes "IDESetup.BAT" and hands the script to the program that opens ".iss" files.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zy {

// What one run needs of the main window.
struct SetupJob {
    std::string CurrProj;  // the project file's name
    std::string WorkPath;  // the project's work directory
    int year = 0;          // the copyright year of a new script
    std::string opener;    // the program that opens ".iss" files (a name on PATH or a path)
};

// The project's base name: CurrProj trimmed, without its last four characters when ".XPJ" stands in it
// (letter-case-blind), and only what follows its last separator.
std::string SetupBaseName(const std::string& cCurrProj);
// The script's seventeen lines and the batch file's two (no line ends): "CD" with the whole folder, then
// "Start" with the script; no drive line, as a Linux path has no drive.
std::vector<std::string> SetupScriptLines(const std::string& dir, const std::string& name, int year);
std::vector<std::string> SetupBatchLines(const std::string& dir, const std::string& name);

// One "~Make Setup" run. Nothing happens for an empty project or when the "INSTALL" folder is missing and
// not made (IsADir asks). A script or batch file that cannot be written is reported in a message box and
// nothing is started; otherwise the opener is started with the script's path and waited for.
void PackItUp(const SetupJob& job);

}  // namespace zy
