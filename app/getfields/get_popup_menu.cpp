/*
 * Keeps one context menu per thread, built when a field of that thread first asks for it and
 * handed out again after that.
 */
#include "app/getfields/get_popup_menu.h"

#include <mutex>

#include "platform/gui/desktop.h"
#include "platform/gui/xbp_menu.h"
#include "platform/sys/thread.h"

namespace zy {

namespace {

// One menu per thread (thread-wide by design: every field of the thread shares it).
thread_local std::shared_ptr<xpp::XbpMenu> tMenu;

// Item numbers count the separators: they are 3 and 8, which makes "Select All" number 9. XbpGet
// switches on these numbers, so an item added or moved here must be followed there.
std::shared_ptr<xpp::XbpMenu> makeMenu() {
    auto menu = std::make_shared<xpp::XbpMenu>(xpp::appDesktop());
    menu->create();
    menu->setTitle("XbpGet Popup");
    const auto separator = [] { return xpp::MenuItem(std::string(), {}, xpp::MENU_STYLE_SEPARATOR, 0); };
    menu->addItem(xpp::MenuItem("~Validate"));
    menu->addItem(xpp::MenuItem("~Undo"));
    menu->addItem(separator());
    menu->addItem(xpp::MenuItem("Cu~t"));
    menu->addItem(xpp::MenuItem("~Copy"));
    menu->addItem(xpp::MenuItem("~Paste"));
    menu->addItem(xpp::MenuItem("~Delete"));
    menu->addItem(separator());
    menu->addItem(xpp::MenuItem("Select ~All"));
    return menu;
}

}  // namespace

std::shared_ptr<xpp::XbpMenu> threadGetPopupMenu() {
    static std::once_flag hook;
    // Registered once for the process, but tMenu names the pointer of whichever thread runs the
    // hook.
    std::call_once(hook, [] {
        xpp::addThreadEndHook([] {
            if (tMenu) tMenu->destroy();
            tMenu.reset();
        });
    });
    if (!tMenu) tMenu = makeMenu();
    return tMenu;
}

}  // namespace zy
