/*
 * Fills the editor's menu bar and toolbar from one command table, so a menu item and a button made
 * from the same row run the same command. FrameActionsOf gathers the actions that concern the
 * frame itself, and CommandMenu and AddToolBar pass them with a row to CommandCallback, which
 * yields the function to run. MenuCreate also makes the main window the application window
 * whenever it gains the display focus, which other code relies on when it asks for that window.
 */
#include "app/tableeditor/frame/menu_create.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "app/common/magic_help_label.h"
#include "app/forms/controls.h"
#include "app/tableeditor/browse/editor_command_table.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/window_menu.h"
#include "app/tableeditor/frame/db_app_sys.h"
#include "app/tableeditor/frame/open_file.h"
#include "app/tableeditor/frame/options_dialog.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/create_control.h"
#include "platform/gui/gra_screen.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/events.h"

namespace zy {

namespace {

using xpp::MenuItem;

constexpr int kToolPointer = 300;

// Posts EVENT_CLOSE to the main window, as its close box would.
std::function<void()> CloseMain(const std::shared_ptr<XbpMainDialog>& oDlg) {
    // Weak, because the callback ends up in the window's own menu and toolbar: a strong reference
    // there would keep the window alive through itself. Once the window is gone, lock() gives null
    // and nothing is posted.
    std::weak_ptr<XbpMainDialog> ref = oDlg;
    return [ref] {
        if (auto main = ref.lock()) xpp::postAppEvent(xpp::EVENT_CLOSE, {}, {}, main);
    };
}

// The frame's own commands, on the main window `oDlg`.
FrameActions FrameActionsOf(const std::shared_ptr<XbpMainDialog>& oDlg) {
    std::weak_ptr<XbpMainDialog> dlg = oDlg;
    FrameActions a;
    a.open = [dlg] {
        if (auto d = dlg.lock()) OpenFile(d);
    };
    a.close = CloseFile;
    // The defaults are set while no table has the focus.
    a.options = [] {
        // The state is looked up when the command is chosen, not when the menu is built. With a
        // focused browse the command does nothing.
        auto state = editorState();
        if (state && !state->oFocusBrowse) SetOptions();
    };
    a.exit = CloseMain(oDlg);
    a.help = [] {
        if (auto help = HelpObject()) help->showHelpContents();
    };
    return a;
}

// The drop-down menu `title` of the menu bar with the table's items for it.
std::shared_ptr<xpp::XbpMenu> CommandMenu(const std::shared_ptr<xpp::XbpMenuBar>& oMenuBar, const char* title,
                                          const FrameActions& frame) {
    auto menu = SubMenuNew(oMenuBar, title);
    for (const EditorCommand& c : EditorCommands()) {
        // Rows without a menu are skipped first, since a string_view must not be built from a null
        // pointer. The title must match exactly, tilde included: "File" would not match "~File".
        if (!c.menu || std::string_view(c.menu) != title) continue;
        if (c.separatorBefore) menu->addItem(MenuItem::separator());
        menu->addItem(MenuItem(c.caption, CommandCallback(c, &frame)));
    }
    return menu;
}

}  // namespace

std::shared_ptr<xpp::XbpMenu> SubMenuNew(const xpp::XbpPartRef& oMenu, const std::string& cTitle) {
    auto menu = std::make_shared<xpp::XbpMenu>(oMenu);
    menu->title = cTitle;
    menu->create();
    return menu;
}

void MenuCreate(const std::shared_ptr<XbpMainDialog>& oDlg,
                const std::shared_ptr<xpp::XbpMenuBar>& oMenuBar) {
    // ModalFrame takes the application window as its default owner, and saving the options looks
    // there for the info line.
    xpp::on(oDlg, &xpp::XbpWindow::setDisplayFocus,
            [](xpp::XbpWindow& w) { xpp::setAppWindow(w.self<xpp::XbpWindow>()); });
    const FrameActions frame = FrameActionsOf(oDlg);

    oMenuBar->addItem(MenuItem(CommandMenu(oMenuBar, "~File", frame)));

    auto utilities = CommandMenu(oMenuBar, "~Utilities", frame);
    // The editor loop's MenuCheck finds this menu by its name id, so the id must be set for
    // enabling and disabling to reach it.
    utilities->setName(xpp::Value(kUtilitiesMenuId));
    utilities->disable();
    oMenuBar->addItem(MenuItem(utilities));

    auto windows = std::make_shared<WindowMenu>(oMenuBar);
    windows->menuPos = 3;
    windows->create();

    oMenuBar->addItem(MenuItem(CommandMenu(oMenuBar, "~Help", frame)));
}

void AddToolBar(const std::shared_ptr<XbpMainDialog>& oDlg) {
    const FrameActions frame = FrameActionsOf(oDlg);
    std::vector<const EditorCommand*> buttons;
    for (const EditorCommand& c : EditorCommands())
        if (c.bitmap != 0) buttons.push_back(&c);
    // Only pointers are sorted, so the table and the order of the menu items stay as they are.
    // std::sort does not keep the order of equal elements, so two buttons with the same toolPos
    // could come out either way round.
    std::sort(buttons.begin(), buttons.end(),
              [](const EditorCommand* a, const EditorCommand* b) { return a->toolPos < b->toolPos; });
    // Buttons are 32 wide and step by 34, which leaves a gap of 2: they start at x = 2, 36, 70 and
    // so on.
    int x = 2;
    for (const EditorCommand* b : buttons) {
        // Named by its tip: the button shows only its bitmap.
        auto button = xpp::createControl<xpp::XbpPushButton>(
            oDlg->oToolBar, {x, 2}, {32, 32}, kit::Name(b->tip),
            [&](xpp::XbpPushButton& p) { p.caption = xpp::Value(b->bitmap); });
        button->activate = CommandCallback(*b, &frame);
        button->helpLink = xpp::Value(xpp::ObjectRef(std::make_shared<MagicHelpLabel>(b->tip)));
        xpp::setWindowPointer(button, kToolPointer, xpp::XBPWINDOW_POINTERTYPE_POINTER);
        x += 34;
    }
}

}  // namespace zy
