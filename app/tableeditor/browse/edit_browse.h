// The browse of a table window: a frozen record-number column and one editable column per field, moving the
// window's own work area.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/pres_params.h"
#include "platform/gui/xbp_browse.h"

namespace zy {

class XbpBrowseDialog;

// Builds the browse in `oDlg`'s drawing area, makes it oFocusBrowse and shows the window.
// REQUIRES: the window's table is the current work area.
void EditBrowse(const std::shared_ptr<XbpBrowseDialog>& oDlg);
// The presentation of a table browse, and of its field columns headed and footed by `caption`.
xpp::PresParams BrowsePresParams();
xpp::PresParams FieldColumnPresParams(const std::string& caption);
// Appends the column of field `x` of the current work area to `oBrowse`.
void AddFieldColumn(int x, const std::shared_ptr<xpp::XbpBrowse>& oBrowse);
// The settle callback: refreshes the browses of the windows whose tables are this window's relation
// children. A window already being refreshed is passed over, so a cycle of relations ends.
void RefreshBrowses(const std::shared_ptr<xpp::XbpBrowse>& oBrowse);

// The spin limits of a whole-number field of `len` digits: 0 to `len` nines, at most the 64-bit range.
std::int64_t SpinLimit(int len);

}  // namespace zy
