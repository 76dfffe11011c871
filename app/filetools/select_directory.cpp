#include "app/filetools/select_directory.h"

#include <memory>

#include "app/filetools/dir_selector.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "platform/gui/app_focus.h"
#include "platform/sys/app_info.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"

namespace zy {

namespace {

using namespace kit;

class SelectDirectory_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Select Directory", {}, {247, 403}, WindowStyle::ModalUnlisted};
    // The tree opens down to `start`.
    explicit SelectDirectory_Layout(std::string start) : ModalDialog(kSpec), start_(std::move(start)) {}

  protected:
    void createLayout() override;
    std::shared_ptr<DirSelector> Folders;
    std::shared_ptr<xpp::XbpPushButton> OkButton;
    std::shared_ptr<xpp::XbpPushButton> CancelButton;

  private:
    std::string start_;
};

void SelectDirectory_Layout::createLayout() {
    const auto area = drawingArea();
    Folders = xpp::createControl<DirSelector>(area, {12, 48}, {216, 312}, Name("Folders"), TabStop,
                                              [this](DirSelector& s) { s.startDir = start_; });
    OkButton = Button(area, {72, 12}, {72, 24}, "Ok", ButtonColours(), Name("Ok"));
    CancelButton = Button(area, {156, 12}, {72, 24}, "Cancel", ButtonColours(), Name("Cancel"));
}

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
    }
    if (focus && focus->status() == xpp::XBP_STAT_CREATE) xpp::setAppFocus(focus);
    return result;
}

}  // namespace zy
