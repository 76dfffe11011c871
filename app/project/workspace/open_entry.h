// OpenDLL, OpenXlib, OpenXobj: the openers of the DLL, external library and external object windows of
// the loaded project, behind the items of the DLL, library and object menus. Each keeps at most one
// window open (an opening while it is open only focuses it). A new entry's window is bound to a blank
// row its create appends; a chosen entry is found by tag "NAME" from CurrID and the item's caption. Save
// and Delete presses run the window's own method and then rescan the project with ScanProjDir, whatever
// the answer; the opener counts as open exactly while its window exists.
#pragma once

#include <memory>

#include "app/shell/ide_main.h"
#include "platform/gui/xbp_menu.h"

namespace zy {

// REQUIRES: the catalogue tables open in the main thread. `I` and `oMenu` name the chosen item when
// `lAppend` is false. A chosen row that cannot be found: "ERROR-Cold not find DLL record!" (library:
// "... X Lib record!", object: "... X Object record!"), no window, tag "ID" active.
IDEmain& OpenDLL(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I = 0,
                 const std::shared_ptr<xpp::XbpMenu>& oMenu = nullptr);
IDEmain& OpenXlib(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I = 0,
                  const std::shared_ptr<xpp::XbpMenu>& oMenu = nullptr);
IDEmain& OpenXobj(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I = 0,
                  const std::shared_ptr<xpp::XbpMenu>& oMenu = nullptr);

// The menu actions: the "~New ..." item of the menu in `slot` (kDllsMenu, kXlibMenu, kXobjMenu) and the
// items standing for one row each.
xpp::Callback NewEntryAction(int slot);
xpp::Callback EntryItemAction(int slot);

}  // namespace zy
