// What the editor, form designer and program launchers share: the tool test, the detached start and the
// batch file "FD.BAT" with which a tool is started in a folder. Nothing here goes through a shell: programs
// get an argument vector (directly or through the batch runner), so no name in a record, a menu caption or
// a folder can become a command.
#pragma once

#include <string>
#include <vector>

namespace zy {

// Why a write of `path` failed with error number `error`, in words, with what to do (WriteFailureText).
std::string WriteFailure(const std::string& path, int error);

// A tool is given by a path when it holds "/" or "\"; only such a tool is tested for existence.
bool ToolGivenByPath(const std::string& tool);

// The trimmed value of field `field` of SETTINGS' current record. REQUIRES: SETTINGS open in the thread.
// Raises the run-time error of an unknown field when SETTINGS has no such field.
std::string SettingsText(const std::string& field);

// `dir` with "/" appended unless it already ends in "/" or "\" (an empty one becomes "/").
std::string WithSeparator(std::string dir);

// Paths and names here are in the program's text; they reach the disk, the tools' arguments and the batch
// files as the file system spells them (platform/sys/disk_name.h).

// Starts {argv} (each as the file system spells it) without waiting; {"xdg-open", rest...} when the program
// is empty. A program that cannot be started is told to the user ("Could not start <program>: " and the cause
// in words) and answers false.
bool StartTool(std::vector<std::string> argv);

// The lines of "FD.BAT" for the folder `dir` (ending in a separator): the drive ("X:", or empty for a path
// without one), "CD " followed by the rest of the folder in double quotes, then `startLine`; each ended by
// CR LF.
std::string FdBatchText(const std::string& dir, const std::string& startLine);

// Writes "FD.BAT" into `dir` (its names as the file system spells them) and runs it without waiting. A file
// that cannot be written, or a batch that stops, is told to the user and answers false.
bool RunFdBatch(const std::string& dir, const std::string& startLine);

// Writes the bytes `text` to the file `path` (as diskCreationPath finds it) whole, replacing the file; a
// failure is told to the user ("Could not write <path>: " and WriteFailure), leaves the file as it was (none
// when there was none) and answers false.
bool WriteOrSay(const std::string& path, const std::string& text);

}  // namespace zy
