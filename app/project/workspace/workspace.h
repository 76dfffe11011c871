// Workspace: the loaded project of the main window (IDE mode) and the windows it opens, at most one of each
// kind. It lives with the main window; quitting from the main window ends its open windows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/project/workspace/results_wnd.h"
#include "app/shell/ide_main.h"
#include "app/shell/main_part.h"
#include "app/shell/tool_opener.h"

namespace zy {

class Workspace : public MainPart {
  public:
    // The loaded project's ID and the sorted upper-case names of its programs, include files and forms.
    std::string CurrID;
    std::vector<std::string> aPrograms;
    std::vector<std::string> aIncludes;
    std::vector<std::string> aForms;
    // Each include text of aIncludes as the first program that names it writes it (the letter case of the
    // source), for the build tool's project file.
    std::map<std::string, std::string> IncludeSpelling;
    std::string CurVersion;        // the active compiler version's VERNAME as stored (15 characters)
    ToolOpener VersionOpener;      // the "Add Version" window
    ToolOpener DllOpener;          // the DLL window of the loaded project
    ToolOpener XlibOpener;         // the external library window
    ToolOpener XobjOpener;         // the external object window
    ToolOpener NewProjectOpener;   // the "Add New Project" window
    ToolOpener EditProjectOpener;  // the "Edit Project" window
    ToolOpener CodeOpener;         // the "Add New Program" window
    ToolOpener ViewCodeOpener;     // the "Program" window
    ToolOpener IncludeOpener;      // the "Add New CH File" prompt
    ToolOpener FormOpener;         // the "Add New Form" prompt
    // The build results window ("Results"), made by the first build and reused while open; read it through
    // oResults (compile_it.h), which forgets a window that has gone.
    std::shared_ptr<Results> ResultsWnd;

    // Ends the open windows above, in that order, each through its own close action (a record appended for
    // it is tombstoned there).
    void EndOpenWindows() override;
};

// The workspace of `m`, made (empty) and attached to it on first use.
Workspace& WorkspaceOf(IDEmain& m);

}  // namespace zy
