#include "app/filetools/select_directory.h"

#include <memory>

#include "app/filetools/select_directory_layout.h"
#include "app/forms/modal_dialog.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/app_info.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"

namespace zy {

namespace {

// The picker: it keeps the folder "Ok" takes (the start folder until then).
class SelectDirectoryDialog : public SelectDirectory_Layout {
  public:
    explicit SelectDirectoryDialog(const std::string& start) : SelectDirectory_Layout(start), result(start) {}
    std::string result;

  protected:
    void createLayout() override;

  private:
    void TakeSelected() {
        const xpp::Value chosen = Folders->curDir();
        if (chosen.isString()) result = chosen.str();
        PostDialogQuit();
    }
};

void SelectDirectoryDialog::createLayout() {
    SelectDirectory_Layout::createLayout();
    on(OkButton, &xpp::XbpPushButton::activate, &SelectDirectoryDialog::TakeSelected);
    on(CancelButton, &xpp::XbpPushButton::activate, QuitDialog);
    firstFocus = Folders->dirTree;
}

}  // namespace

std::string SelectDirectory(const std::string& cDirectory) {
    std::string result = cDirectory;
    const xpp::XbpWindowRef focus = xpp::setAppFocus();
    try {
        if (result.empty()) result = xpp::dirOf(xpp::appName(true));
        // Owned by the focused window (by the application window when nothing has the focus).
        result = RunModal<SelectDirectoryDialog>(focus, result)->result;
    } catch (const xpp::BreakException&) {
        // An error the handler told of while picking keeps the folder given; focus is put back below.
    }
    if (focus && focus->status() == xpp::XBP_STAT_CREATE) xpp::setAppFocus(focus);
    return result;
}

}  // namespace zy
