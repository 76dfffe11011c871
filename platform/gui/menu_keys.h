// Keys that a control keeps for itself while it has the focus, even where a menu mnemonic or a shortcut of
// its window names the same key. Other keys with Alt still open the window's menus from that control.
#pragma once

#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp {

// The keys (codes of keys.h) reach `control`'s keyboard handling while it, or a control inside it, has the
// focus; the window's menu bar gets them only while the focus is elsewhere. Replaces an earlier list. False
// before create().
bool keepKeysFromMenus(XbpWindow& control, const std::vector<int>& codes);

// GUI thread: whether `widget`, or a control it lies in, keeps `code` from the menus (see keepKeysFromMenus).
namespace guiimpl {
bool keepsKeyFromMenus(const QWidget* widget, int code);
}

}  // namespace xpp
