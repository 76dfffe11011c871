// The modeless "Select Directory" picker, the one of the shell's fields and of the copy-files and erase-files
// windows: a directory tree (named "Folders") at the current directory and a "Select" button. Each call opens
// another picker; the thread's event loop serves it. "Select" with no folder selected does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/filetools/dir_selector.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_sle.h"

namespace zy {

// What "Select" does with the chosen folder (as the tree holds it, no closing separator but at "/").
using DirPickerChoice = std::function<void(xpp::XbpDialog& picker, const std::string& chosen)>;

// Sets up and creates `picker` (made by the caller, not created) as a picker whose tree lies at `treePos`;
// returns it.
std::shared_ptr<xpp::XbpDialog> OpenDirPicker(const std::shared_ptr<xpp::XbpDialog>& picker,
                                              xpp::Point treePos, DirPickerChoice choice);

// The position that centres a picker on the desktop.
xpp::Point DirPickerPos();

// A picker (300 x 360, centred on the desktop) that fills `oSelField`: "Select" writes the chosen folder into
// the field, destroys the picker and focuses the field. The picker holds its field weakly: a field (or
// window) gone meanwhile is not written, and "Select" then only closes the picker.
std::shared_ptr<xpp::XbpDialog> Set_Dir(const std::shared_ptr<xpp::XbpSle>& oSelField);

// The picker of a copy-files or erase-files window `window` for its field `oField`, owned by the window:
// "Select" writes the folder with one closing "/" into the field, closes the picker, focuses the field and
// runs `relist` (the window's source listed again). A picker whose window has closed meanwhile writes
// nothing: "Select" then only closes it. `picker` is made by the caller, not created.
std::shared_ptr<xpp::XbpDialog> OpenToolPicker(const std::shared_ptr<xpp::XbpDialog>& picker,
                                               const xpp::XbpWindowRef& window,
                                               const std::shared_ptr<xpp::XbpSle>& oField,
                                               std::function<void()> relist);

}  // namespace zy
