#include "app/tableeditor/frame/db_app_sys.h"

#include "app/common/utilities.h"
#include "app/tableeditor/frame/menu_create.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/pres_params.h"
#include "platform/sys/app_info.h"
#include "platform/sys/error.h"

namespace zy {

namespace {

constexpr int kEditorIcon = 100;

}  // namespace

std::shared_ptr<XbpMainDialog> DBAppSys(const xpp::XbpPartRef& oOwner) {
    std::shared_ptr<XbpMainDialog> oDlg;
    try {
        const xpp::XbpWindowRef app = xpp::setAppWindow() ? xpp::setAppWindow() : xpp::appDesktop();
        const xpp::Size ref = app->currentSize();
        const double w = ref.width * 0.8, h = ref.height * 0.8;
        // CenterPos takes whole pixels; the fractions of the size only matter for the centring.
        const long x = long((ref.width - w) / 2), y = long((ref.height - h) / 2);
        oDlg = std::make_shared<XbpMainDialog>(xpp::XbpPartRef{}, oOwner, xpp::Point{int(x), int(y)},
                                               xpp::Size{int(w), int(h)}, xpp::PresParams{}, false);
        oDlg->icon = kEditorIcon;
        oDlg->moveWithOwner = true;
        oDlg->create();
        oDlg->drawingArea()->setFontCompoundName("8.Helv");
        oDlg->drawingArea()->setColorBG(xpp::SYSCLR_APPWORKSPACE);
        MenuCreate(oDlg, oDlg->menuBar());
        AddToolBar(oDlg);
        auto label = std::make_shared<xpp::XbpHelpLabel>();
        label->helpObject =
            HelpObject(xpp::programFolder() + "Visual Kestrix.html", "Help For Visual Kestrix");
        oDlg->helpLink = xpp::Value(xpp::ObjectRef(label));
        oDlg->show();
        // The menu bar took its height off the client area while the window was hidden, when no resize
        // reaches the window's handling.
        oDlg->Resize(oDlg->currentSize(), oDlg->currentSize());
        xpp::setAppWindow(oDlg);
        xpp::setAppFocus(oDlg);
    } catch (const xpp::BreakException&) {
        // The window as far as it was built.
    }
    return oDlg;
}

}  // namespace zy
