// What the external library and external object windows share: their save and delete of the row they
// show. Both close the window when done and leave it open when they refuse.
#pragma once

#include <memory>
#include <string>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_sle.h"

namespace zy {

// Appends the blank row a new entry's window is bound to (the new record is current), commits and unlocks:
// true. An append another user refuses (holding the table) is told ("No new entry: FILE is locked by another
// user. Try again when they are done with it."), the area goes to its end of file (no record, which a save
// cannot write), and the answer is false. REQUIRES: `alias` open in the calling thread.
bool AppendBlankRow(const std::string& alias);

// Save: `emptyMessage` and the focus to `path` for a blank path (false); else one lock attempt (refused:
// the lock message, false, nothing written), ID := projID, the path and the comment from the fields, and
// the window destroyed: true.
bool SaveExternalEntry(VeksDialog& w, const std::shared_ptr<xpp::XbpSle>& path, const std::string& projID,
                       const std::string& emptyMessage);

// Delete: asks "This will remove the External Library from the Project. Continue?"; with Yes and a path in
// `path`, one lock attempt (refused: the lock message, false, nothing changed), the row tombstoned and
// deleted and the window destroyed: true. The file itself stays on disk. False when declined or blank.
bool DeleteExternalEntry(VeksDialog& w, const std::shared_ptr<xpp::XbpSle>& path);

}  // namespace zy
