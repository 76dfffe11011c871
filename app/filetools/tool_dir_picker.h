// The "Select Directory" picker of the copy-files and erase-files windows: modeless, a directory tree at the
// current directory and a "Select" button. "Select" with a folder chosen writes the folder with one closing
// "/" into the window's field, closes the picker, focuses the field and lists the window's source again.
// A picker whose window has closed meanwhile writes nothing: "Select" then only closes it.
#pragma once

#include <functional>
#include <memory>

#include "app/filetools/dir_selector.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_sle.h"

namespace zy {

struct ToolPickerTarget {
    std::weak_ptr<xpp::XbpWindow> window;  // the copy or erase window that asked
    std::weak_ptr<xpp::XbpSle> field;      // the field the choice goes into
    std::function<void()> relist;          // lists the window's source again (runs only while it lives)
};

// Sets up and creates `picker` (made by the caller, not created; 300 x 360, centred on the desktop, owned
// by the window) as the picker for `target`. Returns the picker.
std::shared_ptr<xpp::XbpDialog> OpenToolPicker(const std::shared_ptr<xpp::XbpDialog>& picker,
                                               ToolPickerTarget target);

// OpenToolPicker for `oField` of the copy or erase window `w`: "Select" lists w's source again while w lives
// and its source field is not empty.
template <class W>
std::shared_ptr<xpp::XbpDialog> OpenSourcePicker(W& w, const std::shared_ptr<xpp::XbpDialog>& picker,
                                                 const std::shared_ptr<xpp::XbpSle>& oField) {
    const auto self = std::dynamic_pointer_cast<W>(w.selfRef());
    const std::weak_ptr<W> weak = self;
    return OpenToolPicker(picker, {.window = self, .field = oField, .relist = [weak] {
                                       if (auto s = weak.lock()) {
                                           if (!s->SourceDir->editBuffer().empty()) s->getdir();
                                       }
                                   }});
}

// The position that centres the picker on the desktop.
xpp::Point ToolPickerPos();

// "Select": nothing when no folder is selected; otherwise as the header says.
void TakeToolPickerChoice(xpp::XbpDialog& oDlg, DirSelector& oDirs, const ToolPickerTarget& target);

}  // namespace zy
