// The browse of the focused table window, as the table commands reach it.
#pragma once

#include <memory>

#include "platform/gui/xbp_browse.h"

namespace zy {

// The editor's oFocusBrowse as a browse; null when no table has the focus.
std::shared_ptr<xpp::XbpBrowse> FocusBrowse();

// Rereads and redraws the focused browse at once (refreshAll, forceStable); nothing without one.
void RefreshFocusBrowse();

class XbpBrowseDialog;
// The table window that holds `browse`; null for a browse outside one.
std::shared_ptr<XbpBrowseDialog> BrowseWindow(const xpp::XbpBrowse& browse);

// True when the window of `browse` was opened for reading only.
bool BrowseReadOnly(const xpp::XbpBrowse& browse);

// The value type of the current area's controlling order's key on the current record ('C', 'N', ...); ' '
// when it cannot be evaluated here.
char ControllingKeyType();

}  // namespace zy
