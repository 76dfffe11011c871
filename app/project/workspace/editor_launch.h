// Opening a file of the project menus in the configured source editor or form designer (SETTINGS EDITOR,
// FORMDESIGN). The file is the item's caption, looked for in the work directory and then through
// "INCLUDE" (PsychoPath), letter-case-blind; the tool gets the file's name as it is on disk (the menus show
// names upper-cased). The tool runs beside the program; nothing waits for it.
#pragma once

#include <string>

#include "platform/gui/xbp_menu.h"

namespace zy {

// Starts {EDITOR, folder + file} for item `I` of `oMenu` (the caption trimmed; when it holds a double quote,
// then an apostrophe, then "[", its first and last characters are dropped for each). `cPath` is the work
// directory. False after a message: "Could not find Editor" LF the editor LF "Please Enter full path name in
// Setup" for an editor given by a path that does not exist, "Could not find <file> on path!" for a file in
// neither place, or the start's own failure. REQUIRES: SETTINGS open in the thread.
bool RunEditorFromMenu(int I, const xpp::XbpMenuBase& oMenu, const std::string& cPath);

// The same for the form designer (only the double-quote rule; the missing-tool message reads "Could not find
// Editor" as well): writes "FD.BAT" into the folder of the file and runs it, which starts {FORMDESIGN, full
// file name} from that folder.
bool RunFDFromMenu(int I, const xpp::XbpMenuBase& oMenu, const std::string& cPath);

}  // namespace zy
