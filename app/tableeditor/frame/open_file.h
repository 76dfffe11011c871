// Opening the user's tables in table windows and closing the focused one.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/xbp_window.h"

namespace zy {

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

// File > "~Open": the file dialog (ReadFile), then for each file chosen the open dialog and a table window.
// OpenFile answers through OpenFiles, which tells whether a table was opened. A break ends it where it
// stands: the tables opened so far stay open.
void OpenFile(const xpp::XbpWindowRef& oDlg);
bool OpenFiles(const xpp::XbpWindowRef& oDlg);
// File > "~Close": closes the focused table window and its area.
void CloseFile();

}  // namespace zy
