// The project menus of the main window in IDE mode: slot n of aMenu stands at menu-bar position n (slots 2-8:
// programs, program exclusion, include files, forms, DLLs, external objects, external libraries; 12 the
// compiler versions). Main thread only.
#pragma once

#include <string>

#include "app/shell/ide_main.h"
#include "platform/gui/xbp_menu.h"

namespace zy {

// Menu slots (1-based, as aMenu is numbered).
inline constexpr int kProgramsMenu = 2;
inline constexpr int kExcludeMenu = 3;
inline constexpr int kIncludesMenu = 4;
inline constexpr int kFormsMenu = 5;
inline constexpr int kDllsMenu = 6;
inline constexpr int kXobjMenu = 7;
inline constexpr int kXlibMenu = 8;
inline constexpr int kToolsMenu = 9;
inline constexpr int kDataMenu = 10;
inline constexpr int kProjectMenu = 11;
inline constexpr int kVersionsMenu = 12;
inline constexpr int kBuildMenu = 14;

// The menu in slot `nMenu` (1-16); null when the slot holds none.
std::shared_ptr<xpp::XbpMenu> MenuSlot(IDEmain& m, int nMenu);

// Deletes every item of the menu in slot `nMenu`, last first. No menu there: nothing.
void ClearMenu(IDEmain& m, int nMenu);
// Adds an item `cItem_name` running `bItemBlock` to the menu in slot `nMenu`, with `style` (0 or
// MENU_STYLE_NEWCOLUMN). No menu there: nothing.
void AddMenuItem(IDEmain& m, int nMenu, const std::string& cItem_name, xpp::Callback bItemBlock,
                 int style = xpp::MENU_STYLE_TEXT);
// As AddMenuItem, for an item captioned with the name of a file or a catalogue row: the name is shown as it
// is, a "~" in it marking no selection letter (xpp::literalCaption).
void AddNameItem(IDEmain& m, int nMenu, const std::string& name, xpp::Callback bItemBlock,
                 int style = xpp::MENU_STYLE_TEXT);
// The name item `n` of `menu` was made of (its caption as it shows: xpp::captionText).
std::string ItemName(const xpp::XbpMenuBase& menu, int n);
// The style of the next item of the menu in slot `nMenu`: a new column when it holds a multiple of 30 items
// (none included), else an ordinary item.
int NextItemStyle(IDEmain& m, int nMenu);

// Sets the check mark of item `n` of the exclusion menu `o` to `l`, then stores `l` in EXCLUDEPRO of the
// loaded project's CODE row of that program (order NAME, one lock attempt). A row missing or held by another
// user keeps its value, the check mark is put back, and a message says why (HeldRowText for a held row).
// REQUIRES: CODE open in this thread.
void ExcludeProg(IDEmain& m, int n, xpp::XbpMenu& o, bool l);
// The exclusion items' action: ExcludeProg with the opposite of the picked item's check mark.
xpp::Callback ExcludeItemAction();

// Enables or disables the menu-bar item at `pos`; a position the bar lacks is left alone.
void EnableBarItem(IDEmain& m, int pos, bool enable);

// The most characters of a program's file name that CODE's FILENAME holds. A longer name is kept out of the
// catalogue: cut, two names could share one row.
inline constexpr std::size_t kFileNameWidth = 25;

// The key of a program's CODE row on the order NAME: the upper-cased name padded to kFileNameWidth, then
// `id`.
std::string CodeKey(const std::string& fileName, const std::string& id);

}  // namespace zy
