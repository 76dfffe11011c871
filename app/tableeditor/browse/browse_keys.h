// The key table of the table browse: command keys run their commands on the focused table; every other key
// goes to the column under the cursor, unless the table may not be edited in place.
#pragma once

#include <memory>

#include "platform/gui/xbp_browse.h"

namespace zy {

void BrowseKeys(int nKey, const std::shared_ptr<xpp::XbpBrowse>& obj,
                const std::shared_ptr<xpp::XbpBrowse>& oBrowse);

// The command keys of the key table reach `browse` while it has the focus, before the main window's menu
// mnemonics (Alt+U is also "~Utilities"); elsewhere the menus keep them. A cell editor open on the browse
// leaves them to the browse too.
void KeepBrowseKeys(xpp::XbpBrowse& browse);

}  // namespace zy
