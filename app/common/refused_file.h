// A file the program could not make or open for writing, told with its folder and what the user can do:
// a folder that refuses new files is named as such, not the file that could not be put into it.
#pragma once

#include <string>

#include "platform/sys/error.h"

namespace zy {

// What the user reads for the run-time error `e`, which names the file (`fileName`) that could not be made or
// opened. A write the disk refused (no space left, or past the size the process may write): "The disk of the
// folder F is full: N could not be written (cause).", then to make room on it. A file that is not there while
// its folder takes no new file (tried with a probe file that is erased
// again): "The folder F cannot take the new file N (cause).", then to make the folder writable or to start
// the program in a folder the user may write to. Any other file: the file, the error's description and
// cause, and to make the file readable and writable. An error naming no file: its description.
std::string RefusedFileText(const xpp::Error& e);

// Why a write of the file `path` (the program's text of its name) failed with the error number `error`, in
// words: a missing folder is named ("the folder F does not exist"); a full disk is named with the room to
// make on it; a refusal names the file to make writable when it is there, else the folder when it takes no
// new file; any other cause as the system names it.
std::string WriteFailureText(const std::string& path, int error);

// The full path of `name` as the program would make it: a relative name in the current directory.
std::string FullFilePath(const std::string& name);

}  // namespace zy
