/*
 * Lets the user pick a folder in a separate window and writes it into a path field. Both openers
 * create the picker with a closure and return at once; a later click on the button brings the
 * tree's selection to that closure. The closure converts the path to the program's text, checks
 * that it fits, writes it, destroys the picker and moves the focus. Fields and windows are held
 * weakly, because they may close while the picker stays open.
 */
#include "app/filetools/dir_picker.h"

#include <optional>

#include "app/common/path_fit.h"
#include "app/filetools/file_list.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/disk_name.h"

namespace zy {

namespace {

// An object can outlive its window while someone still holds it, so the status is tested as well
// as the pointer.
bool Lives(const xpp::XbpPartHandler* w) {
    return w && w->status() == xpp::XBP_STAT_CREATE;
}

// The folder `disk` (as the tree holds it, as the file system spells it) as the field holds it, in the
// program's text; nothing, and the user told why, when the code page cannot hold its name.
std::optional<std::string> FieldText(const std::string& disk) {
    std::optional<std::string> text = xpp::fromDiskName(disk);
    if (!text) xpp::msgBox(xpp::unheldNameReason(disk, "the field") + ". Choose another folder.");
    return text;
}

// Makes and shows a picker.
std::shared_ptr<DirPicker> OpenPicker(xpp::Point treePos, xpp::XbpPartRef owner, DirPicker::Choice choice) {
    auto picker = std::make_shared<DirPicker>(treePos, std::move(owner), std::move(choice));
    picker->create();
    return picker;
}

}  // namespace

void DirPicker::createLayout() {
    DirPicker_Layout::createLayout();
    xpp::on(SelectButton, &xpp::XbpPushButton::activate, &DirPicker::Select);
}

void DirPicker::create() {
    DirPicker_Layout::create();
    show();
}

void DirPicker::Select() {
    const xpp::Value chosen = Folders->curDir();
    // curDir() gives NIL when no item is selected, and that fails the string test.
    if (chosen.isString() && choice_) choice_(*this, chosen.str());
}

std::shared_ptr<DirPicker> Set_Dir(const std::shared_ptr<xpp::XbpSle>& oSelField) {
    const std::weak_ptr<xpp::XbpSle> weakField = oSelField;
    return OpenPicker({5, 64}, {}, [weakField](DirPicker& d, const std::string& disk) {
        const auto field = weakField.lock();
        const bool fieldLives = Lives(field.get());
        // Converted before anything is written, so a refused name leaves the field as it was and
        // the picker open for another choice.
        const std::optional<std::string> text = FieldText(disk);
        if (!text) return;
        const std::string& chosen = *text;
        // A path too long for the field stays unpicked: cut, it would name another folder.
        if (fieldLives && !FitsFieldOrSay(*field, chosen)) return;
        if (fieldLives) field->setData(chosen);
        d.destroy();
        if (fieldLives) xpp::setAppFocus(field);
    });
}

std::shared_ptr<DirPicker> OpenToolPicker(const xpp::XbpWindowRef& window,
                                          const std::shared_ptr<xpp::XbpSle>& oField,
                                          std::function<void()> relist) {
    const std::weak_ptr<xpp::XbpWindow> weakWindow = window;
    const std::weak_ptr<xpp::XbpSle> weakField = oField;
    return OpenPicker({5, 44}, window,
                      [weakWindow, weakField, relist](DirPicker& d, const std::string& disk) {
                          const std::optional<std::string> text = FieldText(disk);
                          if (!text) return;
                          const std::string& chosen = *text;
                          const auto w = weakWindow.lock();
                          const auto field = weakField.lock();
                          const bool lives = Lives(w.get()) && Lives(field.get());
                          // The length is tested with the closing slash, since that is what gets
                          // written: "/data" needs six characters, not five.
                          if (lives && !FitsFieldOrSay(*field, WithClosingSlash(chosen))) return;
                          if (lives) field->setData(WithClosingSlash(chosen));
                          d.destroy();
                          if (!lives) return;
                          xpp::setAppFocus(field);
                          // Runs last, when the field already holds the new folder and the picker
                          // is gone.
                          if (relist) relist();
                      });
}

}  // namespace zy
