/*
 * Fills the project menu with the entries that start the project commands. The actions capture
 * nothing: each is handed the main window when its item is picked.
 */
#include "app/project/workspace/project_menu_items.h"

#include "app/project/workspace/project_edit.h"
#include "app/project/workspace/project_load.h"
#include "app/project/workspace/project_menus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

// The project windows take their owner as an XbpWindow reference, so the main window's own
// reference is cast; a failed cast gives null.
xpp::XbpWindowRef MainRef(IDEmain& m) {
    return std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef());
}

}  // namespace

void AddProjectEditItems(IDEmain& m) {
    const auto menu = MenuSlot(m, kProjectMenu);
    if (!menu) return;
    menu->addItem(
        xpp::MenuItem("~New Project", xpp::typed([](IDEmain& main) { CreateProject(main, MainRef(main)); })));
    menu->addItem(
        xpp::MenuItem("~Edit Project", xpp::typed([](IDEmain& main) { EditProject(main, MainRef(main)); })));
    menu->addItem(xpp::MenuItem("~Load Project", xpp::typed([](IDEmain& main) { LoadProject(main); })));
    menu->addItem(xpp::MenuItem("~Delete Project", xpp::typed([](IDEmain& main) { DeleteProject(main); })));
}

}  // namespace zy
