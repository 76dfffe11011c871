// Caption collection: every object under a window whose visible text caption translation may replace.
#pragma once

#include <vector>

#include "platform/gui/xbp_part.h"

namespace zy {

// A new flat list, depth first in child-list order, a listed container before its listed descendants:
// statics (not browses) with what they hold, three-state boxes, check boxes, push and radio buttons, tab
// pages with what they hold, dialogs with what their drawing area holds; "AppBrowse" and "AppEdit" windows
// are searched but not listed; browses are not listed and not searched. Everything else is skipped.
std::vector<xpp::ObjectRef> GetCaptionObj(const xpp::XbpPartHandler& o);

}  // namespace zy
