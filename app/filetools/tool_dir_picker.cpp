/*
 * Builds the directory picker and carries its answer back to the window that asked. OpenToolPicker
 * creates the dialog first, then the tree and the button inside its drawing area, and returns
 * without waiting. The choice arrives later through the button's callback, which passes dialog,
 * tree and target to TakeToolPickerChoice.
 */
#include "app/filetools/tool_dir_picker.h"

#include "app/common/utilities.h"
#include "app/filetools/file_list.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/create_control.h"
#include "platform/gui/desktop.h"
#include "platform/gui/xbp_push_button.h"

namespace zy {

xpp::Point ToolPickerPos() {
    const xpp::Size desktop = xpp::desktopSize();
    // The 300 x 360 must agree with the size the caller gives the picker, or it opens off centre.
    const auto at = CenterPos({300, 360}, {desktop.width, desktop.height});
    return {int(at[0]), int(at[1])};
}

std::shared_ptr<xpp::XbpDialog> OpenToolPicker(const std::shared_ptr<xpp::XbpDialog>& picker,
                                               ToolPickerTarget target) {
    picker->taskList = true;
    picker->maxButton = false;
    picker->border = xpp::DLG_BORDER_DIALOG;
    picker->title = "Select Directory";
    picker->moveWithOwner = true;
    picker->close = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler& self) { self.destroy(); };
    picker->create();
    picker->drawingArea()->setFontCompoundName("8.Arial");

    auto dirs = std::make_shared<DirSelector>(picker->drawingArea(), xpp::XbpPartRef{}, xpp::Point{5, 44},
                                              xpp::Size{290, 250});
    dirs->tabStop = true;
    dirs->ShowFiles = false;
    dirs->create();

    // The callback is stored in a button inside the picker, so a shared pointer here could keep
    // the picker alive through its own child.
    const std::weak_ptr<xpp::XbpDialog> weakDlg = picker;
    const std::weak_ptr<DirSelector> weakDirs = dirs;
    xpp::createControl<xpp::XbpPushButton>(
        picker->drawingArea(), {123, 2}, {54, 22}, [&](xpp::XbpPushButton& b) {
            b.caption = "Select";
            b.activate = [weakDlg, weakDirs, target](const xpp::Value&, const xpp::Value&,
                                                     xpp::XbpPartHandler&) {
                // The locked pointers keep both objects in memory while the choice destroys the
                // dialog.
                auto d = weakDlg.lock();
                auto s = weakDirs.lock();
                if (d && s) TakeToolPickerChoice(*d, *s, target);
            };
        });
    return picker;
}

void TakeToolPickerChoice(xpp::XbpDialog& oDlg, DirSelector& oDirs, const ToolPickerTarget& target) {
    const xpp::Value chosen = oDirs.curDir();
    if (!chosen.isString()) return;
    const auto window = target.window.lock();
    const auto field = target.field.lock();
    // A weak pointer can still lock after its window was destroyed, so the status is tested as
    // well.
    const bool lives = window && window->status() == xpp::XBP_STAT_CREATE && field &&
                       field->status() == xpp::XBP_STAT_CREATE;
    if (lives) field->setData(WithClosingSlash(chosen.str()));
    oDlg.destroy();
    if (!lives) return;
    xpp::setAppFocus(field);
    if (target.relist) target.relist();
}

}  // namespace zy
