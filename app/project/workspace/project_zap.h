// Deleting a project: its PROJECT row and its CODE rows are tombstoned; its DLLS, XLIB and XOBJ rows stay.
#pragma once

#include <string>

#include "app/shell/ide_main.h"
#include "platform/gui/xbp_list_box.h"

namespace zy {

// Deletes the project `cID` without a question. Unknown ID: nothing. The current project: the title goes
// back to Program_Title and the menu-bar items 2, 4, 5, 14 and 13 are disabled (its members stay). One lock
// attempt on the project's row; refused, the project stays. Then every CODE row of the project that can be
// locked (one attempt each) is tombstoned; a row held by another user is passed over and stays. Entry
// `nIndex` of `oList` (when given) is removed once the project was deleted.
// REQUIRES: the catalogue tables open in this thread.
IDEmain& ZapProj(IDEmain& self, const std::string& cID, int nIndex, xpp::XbpListBox* oList);

}  // namespace zy
