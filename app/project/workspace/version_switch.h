// Several installations of the compiler on one machine, one of them active: the active one's folder carries
// the compiler root's name (compiler_root.h), the others their own. A switch renames the folders through
// the batch files "GOBACK.BAT" (the active version's folder gets its own name back) and "MAKEDEF.BAT" (the
// chosen version's folder gets the root's name), run by the batch runner; "VERSION.IDE" in the root then
// names the active version. The versions menu's items from the third on stand for the VER rows they were
// made from.
//
// REQUIRES (all three): the main thread, with SETTINGS and VER open in it.
#pragma once

#include <cstdint>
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

// The first item of the versions menu that stands for a version ("~Add Version" and a separator come first).
inline constexpr int kFirstVersionItem = 3;

// Switches to the version of item `n` of the versions menu `o`; nothing for the checked item. The item
// stands for the VER row `recno` it was made from, or, when `recno` is 0, for the first visible row named
// as its caption; a row another copy of the program has deleted or renamed since is not switched to: "Version
// not Changed, the list of versions was changed by another user; pick the version again." and the version
// items are made again from VER. Empties a clipboard that holds anything but text only. After a switch that
// took place exactly the chosen row is ISDEFAULT, its item alone is checked, CurVersion holds its name and
// the title ends in " Compiler:" and the name; otherwise nothing of VER, the menu or the title changes, and a
// message says why: "Version not Changed, the folder <dir> does not exist", "Version not Changed, could not
// write <file>: <cause>", "Version not Changed, " and the batch file's own reason (a rename refused),
// "Version not Changed, Path is locked", or, when another user holds the chosen row or a row marked active
// (each locked before anything is switched), HeldRowText("Version not Changed", that row, its version). The
// batch files quote every path, so folders may hold blanks. Returns `self`.
IDEmain& VersionSel(IDEmain& self, int n, xpp::XbpMenuBase& o, std::uint32_t recno = 0);

// Makes the version items of `o` (from its third item on) again, one for each visible VER row in natural
// order; the ISDEFAULT row's item is checked and its name made CurVersion.
void FillVersionItems(IDEmain& self, xpp::XbpMenuBase& o);

// The action of the item made for VER row `recno`: VersionSel on the main window that holds the menu, with
// the item's number and that row.
xpp::Callback VersionItemAction(std::uint32_t recno);

}  // namespace zy
