#include "app/tableeditor/frame/menu_create.h"

#include <functional>

#include "app/common/magic_help_label.h"
#include "app/forms/controls.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/window_menu.h"
#include "app/tableeditor/frame/db_app_sys.h"
#include "app/tableeditor/frame/open_file.h"
#include "app/tableeditor/frame/options_dialog.h"
#include "app/tableeditor/tools/data_tools.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/create_control.h"
#include "platform/gui/gra_screen.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/error.h"
#include "platform/sys/events.h"

namespace zy {

namespace {

using xpp::MenuItem;

constexpr int kToolPointer = 300;

xpp::Callback Run(std::function<void()> fn) {
    return xpp::typed([fn = std::move(fn)](xpp::XbpPartHandler&) { fn(); });
}

// Posts EVENT_CLOSE to the main window, as its close box would.
std::function<void()> CloseMain(const std::shared_ptr<XbpMainDialog>& oDlg) {
    std::weak_ptr<XbpMainDialog> ref = oDlg;
    return [ref] {
        if (auto main = ref.lock()) xpp::postAppEvent(xpp::EVENT_CLOSE, {}, {}, main);
    };
}

void ShowHelp() {
    if (auto help = HelpObject()) help->showHelpContents();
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
    try {
        xpp::on(oDlg, &xpp::XbpWindow::setDisplayFocus,
                [](xpp::XbpWindow& w) { xpp::setAppWindow(w.self<xpp::XbpWindow>()); });
        std::weak_ptr<XbpMainDialog> dlg = oDlg;

        auto file = SubMenuNew(oMenuBar, "~File");
        file->addItem(MenuItem("~New", Run([] { Structure(true); })));
        file->addItem(MenuItem("~Open", Run([dlg] {
                                   if (auto d = dlg.lock()) OpenFile(d);
                               })));
        file->addItem(MenuItem::separator());
        file->addItem(MenuItem("~Options", Run([] {
                                   auto state = editorState();
                                   if (state && !state->oFocusBrowse) SetOptions();
                               })));
        file->addItem(MenuItem::separator());
        file->addItem(MenuItem("~Exit", Run(CloseMain(oDlg))));
        oMenuBar->addItem(MenuItem(file));

        auto utilities = SubMenuNew(oMenuBar, "~Utilities");
        utilities->setName(xpp::Value(kUtilitiesMenuId));
        const std::pair<const char*, std::function<void()>> items[] = {
            {"Cut", CutField},
            {"Copy", CopyField},
            {"Paste", PasteField},
            {nullptr, {}},
            {"Scope/Filter", SetScope},
            {"Goto", GotoRecord},
            {"Seek", SeekRecord},
            {"Locate", LocateRecords},
            {nullptr, {}},
            {"Insert", InsertRec},
            {"Duplicate", DupRecord},
            {"Delete", DelRecord},
            {"Recall", RestRecord},
            {nullptr, {}},
            {"Bulk Replace", BulkReplace},
            {"Bulk Delete", [] { BulkDeleteRecall(true); }},
            {"Bulk Recall", [] { BulkDeleteRecall(false); }},
            {nullptr, {}},
            {"Relations", SetRelations},
            {"Math Functions", MathFunc},
            {nullptr, {}},
            {"Import", ImportData},
            {"Export", ExportData},
            {nullptr, {}},
            {"Pack", [] { PackZapTable(true); }},
            {"Zap", [] { PackZapTable(false); }},
            {nullptr, {}},
            {"Freeze", FreezeCol},
            {"Unfreeze", DefrostCol},
        };
        for (const auto& [caption, action] : items)
            utilities->addItem(caption ? MenuItem(caption, Run(action)) : MenuItem::separator());
        utilities->disable();
        oMenuBar->addItem(MenuItem(utilities));

        auto windows = std::make_shared<WindowMenu>(oMenuBar);
        windows->menuPos = 3;
        windows->create();

        auto help = SubMenuNew(oMenuBar, "~Help");
        help->addItem(MenuItem("~Show Help", Run(ShowHelp)));
        oMenuBar->addItem(MenuItem(help));
    } catch (const xpp::BreakException&) {
        // The entries built so far stay.
    }
}

void AddToolBar(const std::shared_ptr<XbpMainDialog>& oDlg) {
    try {
        std::weak_ptr<XbpMainDialog> dlg = oDlg;
        const struct {
            int bitmap;
            const char* tip;
            std::function<void()> action;
        } buttons[] = {
            {200, "Open table",
             [dlg] {
                 if (auto d = dlg.lock()) OpenFile(d);
             }},
            {201, "Close table", CloseFile},
            {203, "Delete current record - F3", DelRecord},
            {204, "Restore last deleted record - F4", RestRecord},
            {206, "Index options", SetIndex},
            {205, "Set scope and/or filter", SetScope},
            {208, "Modify table structure", [] { Structure(false); }},
            {202, "Exit Visual Kestrix++", CloseMain(oDlg)},
            {207, "Visual Kestrix++ Help", ShowHelp},
        };
        int x = 2;
        for (const auto& b : buttons) {
            // Named by its tip: the button shows only its bitmap.
            auto button = xpp::createControl<xpp::XbpPushButton>(
                oDlg->oToolBar, {x, 2}, {32, 32}, kit::Name(b.tip),
                [&](xpp::XbpPushButton& p) { p.caption = xpp::Value(b.bitmap); });
            button->activate = Run(b.action);
            button->helpLink = xpp::Value(xpp::ObjectRef(std::make_shared<MagicHelpLabel>(b.tip)));
            xpp::setWindowPointer(button, kToolPointer, xpp::XBPWINDOW_POINTERTYPE_POINTER);
            x += 34;
        }
    } catch (const xpp::BreakException&) {
        // The buttons made so far stay.
    }
}

}  // namespace zy
