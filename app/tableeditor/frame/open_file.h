// Opening the user's tables in table windows and closing the focused one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/xbp_window.h"
#include "platform/value/value.h"

namespace zy {

// The file-open dialog on cDirectory (a "/" added when it ends in no separator) + "*." + cExtension with the
// filters "DBF Files", "CSV Files", "SDF Files", "TXT Files". With lMultiple (NIL: true) an array of full
// names, else one name as text; NIL when cancelled. The focus goes back where it was.
xpp::Value ReadFile(const xpp::Value& lMultiple = {});

// `cFile` up to and including its last "/" or "\"; "" when it has neither.
std::string FilePath(std::string_view cFile);

// The engines offered by the open dialog: the visible ones of DBELIST, sorted by name.
std::vector<std::string> VisibleEngines();

class XbpBrowseDialog;

// What the user is told when the table `cFile` cannot be opened because another editor or program holds it:
// open (for an exclusive open) or exclusively (for a shared one).
std::string HeldText(const std::string& cFile, bool lExclusive);

// Opens `cFile` through NetUse (engine, exclusive and read-only as given) and shows it in a new table
// window of the editor's main window `oDlg`, its browse focused on the first record of the controlling
// order (natural order: record 1). Null when NetUse refused the file; when the refusal was that another
// editor or program holds the table, the user is told so (HeldText).
std::shared_ptr<XbpBrowseDialog> OpenTableWindow(const xpp::XbpWindowRef& oDlg, const std::string& cFile,
                                                 const std::string& cEngine, bool lExclusive, bool lReadOnly);

// OpenFile(oDlg) and CloseFile() are declared with the editor's commands (editor_commands.h). OpenFile
// answers through OpenFiles, which tells whether a table was opened.
bool OpenFiles(const xpp::XbpWindowRef& oDlg);

}  // namespace zy
