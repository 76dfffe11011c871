// The editor main window's menu bar ("~File", "~Utilities", the window menu, "~Help") and toolbar.
#pragma once

#include <memory>
#include <string>

#include "app/tableeditor/core/xbp_main_dialog.h"
#include "platform/gui/xbp_menu.h"

namespace zy {

// The name id of "~Utilities", which the editor loop enables while a table has the focus.
inline constexpr int kUtilitiesMenuId = 1;

// Fills the main window's menu bar; the window menu is made (menuPos 3) but not put into the bar.
void MenuCreate(const std::shared_ptr<XbpMainDialog>& oDlg, const std::shared_ptr<xpp::XbpMenuBar>& oMenuBar);
// A created drop-down menu titled `cTitle` with `oMenu` as parent, not added to it.
std::shared_ptr<xpp::XbpMenu> SubMenuNew(const xpp::XbpPartRef& oMenu, const std::string& cTitle);
// The nine bitmap buttons with their tips on the main window's toolbar.
void AddToolBar(const std::shared_ptr<XbpMainDialog>& oDlg);

}  // namespace zy
