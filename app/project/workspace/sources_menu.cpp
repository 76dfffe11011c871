/*
 * Fills one slot of the IDE's menu bar with two items whose actions run only when chosen, so the
 * project and its path are looked up at that moment and not while the menu is built.
 */
#include "app/project/workspace/sources_menu.h"

#include "app/project/workspace/arc_file.h"
#include "app/project/workspace/code_openers.h"
#include "app/project/workspace/new_source_checks.h"
#include "app/project/workspace/project_menus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

constexpr int kSourcesMenu = 13;

}  // namespace

void FillSourcesMenu(IDEmain& m) {
    MenuSlot(m, kSourcesMenu)->addItem(xpp::MenuItem("~Arc File", xpp::typed([](IDEmain& main) {
                                                         // With no current project the choice ends here
                                                         // without a message, before WorkPath is used.
                                                         if (!FindCurrentProject(main)) return;
                                                         OpenArc(main.WorkPath,
                                                                 std::dynamic_pointer_cast<xpp::XbpWindow>(
                                                                     main.selfRef()));
                                                     })));
    MenuSlot(m, kSourcesMenu)->addItem(xpp::MenuItem("~View Program", ViewCodeAction()));
}

}  // namespace zy
