// The project's arc file (its resource script) in the work directory: created on request with a short
// comment and opened in the notepad program, the main thread waiting until it ends. The notepad program is
// named by the environment: ZYUTILITY_NOTEPAD, else VISUAL, else EDITOR; it gets the file's full path as
// its one argument.
#pragma once

#include <string>

#include "platform/gui/xbp_window.h"

namespace zy {

// The arc file's name for PROJECT NAME `projectName`: trimmed, less its last four characters when its
// upper-case form holds ".EXE", then ".arc" ("TOOLS.EXE" and "TOOLS" both give "TOOLS.arc").
std::string ArcFileName(const std::string& projectName);

// The three lines of a new arc file, each ended by CR LF; `projectName` as stored (20 wide).
std::string ArcFileText(const std::string& projectName);

// For the current PROJECT row: when the arc file is missing from `workPath`, asks "New Arc" whether to
// create it (No: nothing more happens); then runs the notepad program on it and waits, and gives `o` the
// focus. No program named, a write or a start that fails: a message says so (naming the variables to set).
// REQUIRES: PROJECT open in the thread; main thread.
void OpenArc(const std::string& workPath, const xpp::XbpWindowRef& o);

}  // namespace zy
