/*
 * Opens a folder picker for a text field and returns the open dialog without waiting for a choice.
 * Pressing "Select" later calls SetDir, which puts the chosen path into the field, closes the
 * dialog and focuses the field. The field may be gone by then, in which case the dialog just
 * closes.
 */
#include "app/filetools/set_dir.h"

#include "app/common/utilities.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/create_control.h"
#include "platform/gui/desktop.h"
#include "platform/gui/xbp_push_button.h"

namespace zy {

std::shared_ptr<xpp::XbpDialog> Set_Dir(const std::shared_ptr<xpp::XbpSle>& oSelField) {
    const xpp::Size desktop = xpp::desktopSize();
    const auto at = CenterPos({300, 360}, {desktop.width, desktop.height});
    auto dlg = std::make_shared<xpp::XbpDialog>(xpp::XbpPartRef{}, xpp::XbpPartRef{},
                                                xpp::Point{int(at[0]), int(at[1])}, xpp::Size{300, 360},
                                                xpp::PresParams{}, true);
    dlg->taskList = true;
    dlg->maxButton = false;
    dlg->border = xpp::DLG_BORDER_DIALOG;
    dlg->title = "Select Directory";
    dlg->close = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler& self) { self.destroy(); };
    dlg->create();
    dlg->drawingArea()->setFontCompoundName("8.Arial");

    auto dirs = std::make_shared<DirSelector>(dlg->drawingArea(), xpp::XbpPartRef{}, xpp::Point{5, 64},
                                              xpp::Size{290, 250});
    // These settings come before create(), which does the tree's first filling.
    dirs->tabStop = true;
    dirs->ShowFiles = false;
    dirs->create();

    // The button belongs to the dialog, so a strong pointer in its callback could keep the dialog
    // alive through its own child.
    const std::weak_ptr<xpp::XbpDialog> weakDlg = dlg;
    const std::weak_ptr<DirSelector> weakDirs = dirs;
    const std::weak_ptr<xpp::XbpSle> field = oSelField;
    xpp::createControl<xpp::XbpPushButton>(
        dlg->drawingArea(), {123, 2}, {54, 22}, [&](xpp::XbpPushButton& b) {
            b.caption = "Select";
            // The weak pointers are captured by value, as the locals no longer exist when the
            // button is pressed.
            b.activate = [weakDlg, weakDirs, field](const xpp::Value&, const xpp::Value&,
                                                    xpp::XbpPartHandler&) {
                auto d = weakDlg.lock();
                auto s = weakDirs.lock();
                if (d && s) SetDir(*d, *s, field);
            };
        });
    return dlg;
}

void SetDir(xpp::XbpDialog& oDlg, DirSelector& oDirs, const std::weak_ptr<xpp::XbpSle>& oField) {
    const xpp::Value chosen = oDirs.curDir();
    // With nothing selected in the tree, the dialog stays open and the field keeps its text.
    if (!chosen.isString()) return;
    auto field = oField.lock();
    // The field's object can outlive its window, so its status is checked as well as the lock.
    const bool fieldLives = field && field->status() == xpp::XBP_STAT_CREATE;
    if (fieldLives) field->setData(chosen.str());
    oDlg.destroy();
    // Done last, once the dialog is destroyed, so that the focus ends up in the field.
    if (fieldLives) xpp::setAppFocus(field);
}

}  // namespace zy
