#include "app/filetools/select_directory.h"

#include <memory>

#include "app/filetools/dir_selector.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "platform/gui/app_focus.h"
#include "platform/sys/app_info.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"

namespace zy {

namespace {

constexpr const char* kTreeName = "Folders";

// The picker's dialog: it keeps the folder "Ok" takes.
class DirectoryDialog : public xpp::XbpDialog {
  public:
    using xpp::XbpDialog::XbpDialog;
    std::string result;
};

void TakeSelected(DirectoryDialog& d) {
    const auto dirs = std::dynamic_pointer_cast<DirSelector>(d.childFromName(xpp::Value(kTreeName)));
    const xpp::Value chosen = dirs ? dirs->curDir() : xpp::Value();
    if (chosen.isString()) d.result = chosen.str();
    PostDialogQuit();
}

}  // namespace

std::string SelectDirectory(const std::string& cDirectory) {
    std::string result = cDirectory;
    const xpp::XbpWindowRef focus = xpp::setAppFocus();
    try {
        if (result.empty()) result = xpp::dirOf(xpp::appName(true));
        // Owned by the focused window, or by none when nothing has the focus.
        ModalFrame frame(
            {.size = {247, 403}, .title = "Select Directory", .taskList = false},
            [focus](xpp::XbpPartRef, xpp::Point pos, xpp::Size size) -> std::shared_ptr<xpp::XbpDialog> {
                return std::make_shared<DirectoryDialog>(xpp::XbpPartRef{}, focus, pos, size,
                                                         xpp::PresParams{}, false);
            });
        auto& dlg = frame.dialogAs<DirectoryDialog>();
        dlg.result = result;
        const auto area = frame.drawingArea();
        using namespace kit;
        auto dirs = xpp::createControl<DirSelector>(area, {12, 48}, {216, 312}, Name(kTreeName),
                                                    [&result](DirSelector& s) {
                                                        s.tabStop = true;
                                                        s.startDir = result;
                                                    });
        ActionButton(area, {72, 12}, {72, 24}, "Ok", TakeSelected, ButtonColours(), Name("Ok"));
        ActionButton(area, {156, 12}, {72, 24}, "Cancel", QuitDialog, ButtonColours(), Name("Cancel"));
        frame.run(dirs->dirTree);
        result = dlg.result;
    } catch (const xpp::BreakException&) {
    }
    if (focus && focus->status() == xpp::XBP_STAT_CREATE) xpp::setAppFocus(focus);
    return result;
}

}  // namespace zy
