// The dialog that asks, for one chosen file, which table engine to use and whether to open the table shared,
// exclusive or read-only.
#pragma once

#include <string>

#include "platform/gui/xbp_window.h"

namespace zy {

// The choices of one file-open selection: each file's dialog starts from the previous file's.
struct OpenChoice {
    std::string cEngine;
    bool lExclusive = false;
    bool lReadOnly = false;
};

// Runs the dialog for `cFileName` (owner `oDlg`), updating `choice`. "Open" sets the editor's cFile to the
// name; "Cancel", the close box and Esc set it to "".
void RunOpenDialog(const xpp::XbpWindowRef& oDlg, const std::string& cFileName, OpenChoice& choice);

}  // namespace zy
