/*
 * Builds the picker's window, with the folder tree at the caller's position and the button beneath
 * it.
 */
#include "app/filetools/dir_picker_layout.h"

#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "platform/gui/create_control.h"
#include "platform/gui/desktop.h"

namespace zy {

using namespace kit;

xpp::Point DirPickerPos() {
    const xpp::Size desktop = xpp::desktopSize();
    // The constructor needs the position before the window exists, so the size comes from kSpec:
    // on a 1920 by 1080 desktop, 300 by 360 gives (810, 360).
    const xpp::Size size = DirPicker_Layout::kSpec.size;
    const auto at = CenterPos({size.width, size.height}, {desktop.width, desktop.height});
    return {int(at[0]), int(at[1])};
}

void DirPicker_Layout::createLayout() {
    const auto area = drawingArea();
    // ShowFiles has to be off before the selector's create() first fills the tree.
    Folders = xpp::createControl<DirSelector>(area, treePos_, {290, 250}, Name("Folders"), TabStop,
                                              [](DirSelector& s) { s.ShowFiles = false; });
    SelectButton = Button(area, {123, 2}, {54, 22}, "Select");
}

}  // namespace zy
