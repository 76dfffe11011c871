// Set_Dir: the modeless "Select Directory" picker that fills an entry field. Each call opens another picker;
// the thread's event loop serves it. The picker holds its field weakly: a field (or window) gone meanwhile
// is not written, and "Select" then only closes the picker.
#pragma once

#include <memory>

#include "app/filetools/dir_selector.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_sle.h"

namespace zy {

// Opens a picker (300 x 360, centred on the desktop) with a DirSelector at the current directory and a
// "Select" button; returns at once with the picker.
std::shared_ptr<xpp::XbpDialog> Set_Dir(const std::shared_ptr<xpp::XbpSle>& oSelField);

// "Select": nothing when no folder is selected; else the selected path (as the tree holds it, no closing
// separator but at "/") goes into the field, the picker is destroyed and the field gets the focus.
void SetDir(xpp::XbpDialog& oDlg, DirSelector& oDirs, const std::weak_ptr<xpp::XbpSle>& oField);

}  // namespace zy
