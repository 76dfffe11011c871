// Several installations of the compiler on one machine, one of them active: the active one's folder carries
// the compiler root's name (compiler_root.h), the others their own. A switch renames the folders through
// the batch files "GOBACK.BAT" (the active version's folder gets its own name back) and "MAKEDEF.BAT" (the
// chosen version's folder gets the root's name), run by the batch runner; "VERSION.IDE" in the root then
// names the active version. The versions menu's items from the third on stand for the visible rows of VER
// in natural order.
//
// REQUIRES (all three): the main thread, with SETTINGS and VER open in it.
#pragma once

#include <memory>

#include "app/project/catalogue/version_wnd.h"
#include "app/shell/ide_main.h"
#include "platform/gui/xbp_menu.h"

namespace zy {

// Opens the "Add Version" window owned by `o` on a new row of VER, or gives the open one the focus. Its
// Save runs CHKNewVersion and the save; once the row is written an item for it is appended to `oMenu`
// (caption the trimmed name, choosing it runs VersionSel) and the window closes. The close box tombstones
// the new row (ZapCurrVerRec). Returns `self`.
IDEmain& OpenVersion(IDEmain& self, const xpp::XbpWindowRef& o, const std::shared_ptr<xpp::XbpMenu>& oMenu);

// The save check of the version window `o`: a name and a folder are needed ("ERROR- Must have a Version
// Name", "ERROR- Must have a Version Directory"); one trailing separator of the folder is dropped; the
// folder must be a sibling of the compiler root ("ERROR- Compiler root not found"); writes the folder's
// "GOBACK.BAT" ("ren " root " " folder name; a failed write is told and does not stop the save). True lets
// the save go on (the main window gets the focus).
bool CHKNewVersion(IDEmain& self, Version_Wnd& o);

// Switches to the version of item `n` of the versions menu `o`; nothing for the checked item. Empties a
// clipboard that holds anything but text only. After a switch that took place exactly the chosen row is
// ISDEFAULT, its item is checked, CurVersion holds its name and the title ends in " Compiler:" and the name;
// otherwise nothing of VER, the menu or the title changes, and a message says why: "Version not Changed, the
// folder <dir> does not exist", "Version not Changed, could not write <file>: <cause>", "Version not
// Changed, " and the batch file's own reason (a rename refused), or "Version not Changed, Path is locked".
// The batch files quote every path, so folders may hold blanks.
// Returns `self`.
IDEmain& VersionSel(IDEmain& self, int n, xpp::XbpMenuBase& o);

// The action of a version item: VersionSel on the main window that holds the menu, with the item's number.
xpp::Callback VersionItemAction();

}  // namespace zy
