// Deleting a project: its PROJECT row and its CODE rows are tombstoned; its DLLS, XLIB and XOBJ rows stay.
#pragma once

#include <string>

#include "app/shell/ide_main.h"
#include "platform/gui/xbp_list_box.h"

namespace zy {

// Deletes the project `cID` without a question. Unknown ID: nothing. Its PROJECT row and every CODE row of
// it are locked first (one attempt each): a row another user holds deletes nothing, and the message names
// the row (HeldRowText). Otherwise the rows are tombstoned; when it was the current project, the title goes
// back to Program_Title and the menu-bar items 2, 4, 5, 14 and 13 are disabled (its members stay), and entry
// `nIndex` of `oList` (when given) is removed.
// REQUIRES: the catalogue tables open in this thread.
IDEmain& ZapProj(IDEmain& self, const std::string& cID, int nIndex, xpp::XbpListBox* oList);

}  // namespace zy
