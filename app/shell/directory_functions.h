// Directory functions of the shell: testing and making folders (folder_functions.h), the make-directory
// window, choosing a file into an entry field, moving a file. They run in the thread that calls them (the
// main thread).
#pragma once

#include <memory>
#include <string>

#include "app/filetools/folder_functions.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_window.h"

namespace zy {

// Opens another make-directory window owned by `o`, with cDir in its name field. Always true.
bool MakeADir(const xpp::XbpWindowRef& o, const std::string& cDir);
// A file-open dialog titled cTitle with cFilter as the default name, starting in the folder chosen last
// (LastPath); a chosen path goes into oSLE and its folder into LastPath. The focus goes to oSLE in any case.
// The process's current directory is never changed.
void FindFile(const std::shared_ptr<xpp::XbpSle>& oSLE, const std::string& cTitle,
              const std::string& cFilter);
// The folder of the file FindFile chose last, ending in "/"; "" before the first choice.
std::string LastPath();
// Moves or renames a file (copied and erased across file systems). True when moved.
bool MoveAFile(const std::string& cSrc, const std::string& cTarget);

}  // namespace zy
