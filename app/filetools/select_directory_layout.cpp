/*
 * Builds the picker's folder tree, opened down to the start path, and its two buttons.
 */
#include "app/filetools/select_directory_layout.h"

#include "app/forms/controls.h"
#include "platform/gui/create_control.h"

namespace zy {

using namespace kit;

void SelectDirectory_Layout::createLayout() {
    const auto area = drawingArea();
    // startDir has to be set before create() fills the tree, hence the lambda that gets the
    // selector while it is being made.
    Folders = xpp::createControl<DirSelector>(area, {12, 48}, {216, 312}, Name("Folders"), TabStop,
                                              [this](DirSelector& s) { s.startDir = start_; });
    OkButton = Button(area, {72, 12}, {72, 24}, "Ok", ButtonColours(), Name("Ok"));
    CancelButton = Button(area, {156, 12}, {72, 24}, "Cancel", ButtonColours(), Name("Cancel"));
}

}  // namespace zy
