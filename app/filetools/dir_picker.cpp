#include "app/filetools/dir_picker.h"

#include "app/common/utilities.h"
#include "app/filetools/dir_selector.h"
#include "app/filetools/file_list.h"
#include "app/forms/controls.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

constexpr xpp::Size kPickerSize{300, 360};
constexpr const char* kTreeName = "Folders";

bool Lives(const xpp::XbpPartHandler* w) {
    return w && w->status() == xpp::XBP_STAT_CREATE;
}

}  // namespace

xpp::Point DirPickerPos() {
    const xpp::Size desktop = xpp::desktopSize();
    const auto at = CenterPos({kPickerSize.width, kPickerSize.height}, {desktop.width, desktop.height});
    return {int(at[0]), int(at[1])};
}

std::shared_ptr<xpp::XbpDialog> OpenDirPicker(const std::shared_ptr<xpp::XbpDialog>& picker,
                                              xpp::Point treePos, DirPickerChoice choice) {
    picker->taskList = true;
    picker->maxButton = false;
    picker->border = xpp::DLG_BORDER_DIALOG;
    picker->title = "Select Directory";
    picker->moveWithOwner = true;
    xpp::on(picker, &xpp::XbpDialog::close, [](xpp::XbpDialog& d) { d.destroy(); });
    picker->create();
    const auto area = picker->drawingArea();
    area->setFontCompoundName("8.Arial");

    xpp::createControl<DirSelector>(area, treePos, {290, 250}, kit::Name(kTreeName), [](DirSelector& s) {
        s.tabStop = true;
        s.ShowFiles = false;
    });
    kit::ActionButton(area, {123, 2}, {54, 22}, "Select", [choice](xpp::XbpDialog& d) {
        const auto dirs = std::dynamic_pointer_cast<DirSelector>(d.childFromName(xpp::Value(kTreeName)));
        const xpp::Value chosen = dirs ? dirs->curDir() : xpp::Value();
        if (chosen.isString()) choice(d, chosen.str());
    });
    return picker;
}

std::shared_ptr<xpp::XbpDialog> Set_Dir(const std::shared_ptr<xpp::XbpSle>& oSelField) {
    auto dlg = std::make_shared<xpp::XbpDialog>(xpp::XbpPartRef{}, xpp::XbpPartRef{}, DirPickerPos(),
                                                kPickerSize, xpp::PresParams{}, true);
    const std::weak_ptr<xpp::XbpSle> weakField = oSelField;
    return OpenDirPicker(dlg, {5, 64}, [weakField](xpp::XbpDialog& d, const std::string& chosen) {
        const auto field = weakField.lock();
        const bool fieldLives = Lives(field.get());
        if (fieldLives) field->setData(chosen);
        d.destroy();
        if (fieldLives) xpp::setAppFocus(field);
    });
}

std::shared_ptr<xpp::XbpDialog> OpenToolPicker(const std::shared_ptr<xpp::XbpDialog>& picker,
                                               const xpp::XbpWindowRef& window,
                                               const std::shared_ptr<xpp::XbpSle>& oField,
                                               std::function<void()> relist) {
    const std::weak_ptr<xpp::XbpWindow> weakWindow = window;
    const std::weak_ptr<xpp::XbpSle> weakField = oField;
    return OpenDirPicker(picker, {5, 44},
                         [weakWindow, weakField, relist](xpp::XbpDialog& d, const std::string& chosen) {
                             const auto w = weakWindow.lock();
                             const auto field = weakField.lock();
                             const bool lives = Lives(w.get()) && Lives(field.get());
                             if (lives) field->setData(WithClosingSlash(chosen));
                             d.destroy();
                             if (!lives) return;
                             xpp::setAppFocus(field);
                             if (relist) relist();
                         });
}

}  // namespace zy
