#include "app/filetools/select_directory.h"

#include <memory>

#include "app/common/utilities.h"
#include "app/filetools/dir_selector.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/create_control.h"
#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/app_info.h"
#include "platform/sys/error.h"
#include "platform/sys/events.h"
#include "platform/sys/path.h"

namespace zy {

namespace {

void PostQuit() {
    xpp::postAppEvent(xpp::EVENT_DIALOG_QUIT);
}

// Ends the picker however its loop is left: the dialog goes, the focus returns.
class PickerScope {
  public:
    explicit PickerScope(xpp::XbpWindowRef focus) : focus_(std::move(focus)) {}
    ~PickerScope() {
        if (dlg) dlg->destroy();
        if (focus_ && focus_->status() == xpp::XBP_STAT_CREATE) xpp::setAppFocus(focus_);
    }
    PickerScope(const PickerScope&) = delete;
    PickerScope& operator=(const PickerScope&) = delete;
    std::shared_ptr<xpp::XbpDialog> dlg;

  private:
    xpp::XbpWindowRef focus_;
};

auto Button(const char* caption, std::function<void()> action) {
    return [caption, action = std::move(action)](xpp::XbpPushButton& b) {
        b.caption = caption;
        b.tabStop = true;
        b.activate = [action](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) { action(); };
    };
}

}  // namespace

std::string SelectDirectory(const std::string& cDirectory) {
    std::string result = cDirectory;
    try {
        PickerScope scope(xpp::setAppFocus());
        if (result.empty()) result = xpp::dirOf(xpp::appName(true));

        const xpp::Size desktop = xpp::desktopSize();
        const auto at = CenterPos({247, 403}, {desktop.width, desktop.height});
        scope.dlg = std::make_shared<xpp::XbpDialog>(xpp::XbpPartRef{}, xpp::setAppFocus(),
                                                     xpp::Point{int(at[0]), int(at[1])}, xpp::Size{247, 403},
                                                     xpp::PresParams{}, false);
        auto& dlg = *scope.dlg;
        dlg.icon = 100;
        dlg.taskList = false;
        dlg.border = xpp::DLG_BORDER_FIXED_DIALOG;
        dlg.close = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) { PostQuit(); };
        dlg.title = "Select Directory";
        dlg.create();
        dlg.setModalState(xpp::DISP_APPMODAL);
        dlg.keyboard = [](const xpp::Value& key, const xpp::Value&, xpp::XbpPartHandler&) {
            if (key.isNumber() && int(key.num()) == xpp::KEY_ESC) PostQuit();
        };
        dlg.drawingArea()->setFontCompoundName("8.Arial");

        auto dirs = std::make_shared<DirSelector>(dlg.drawingArea(), xpp::XbpPartRef{}, xpp::Point{12, 48},
                                                  xpp::Size{216, 312});
        dirs->tabStop = true;
        dirs->startDir = result;
        dirs->create();

        const xpp::PresParams colours{{xpp::PP_BGCLR, xpp::Value(-40)}, {xpp::PP_FGCLR, xpp::Value(-58)}};
        xpp::createControl<xpp::XbpPushButton>(dlg.drawingArea(), {72, 12}, {72, 24}, colours,
                                               Button("Ok", [&result, &dirs] {
                                                   const xpp::Value chosen = dirs->curDir();
                                                   if (chosen.isString()) result = chosen.str();
                                                   PostQuit();
                                               }));
        xpp::createControl<xpp::XbpPushButton>(dlg.drawingArea(), {156, 12}, {72, 24}, colours,
                                               Button("Cancel", [] { PostQuit(); }));
        dlg.show();
        xpp::setAppFocus(dirs->dirTree);

        int event = 0;
        while (event != xpp::EVENT_DIALOG_QUIT) {
            xpp::Value mp1, mp2;
            xpp::EventTargetRef target;
            event = xpp::appEvent(mp1, mp2, target);
            if (target) target->handleEvent(event, mp1, mp2);
        }
    } catch (const xpp::BreakException&) {
    }
    return result;
}

}  // namespace zy
