/*
 * Places the label, path field and two buttons of the make-directory window at fixed positions.
 */
#include "app/filetools/new_directory_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void NewDirectory_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    constexpr int kFieldX = 132;
    Static1 = Label(area, {8, 72}, {LabelWidthBefore(8, kFieldX), 24}, "New Directory Name");
    DirName = Entry<XbpSle>(area, {kFieldX, 72}, {168, 24}, Clip, PathLength);
    // The field ends at 132 + 168 = 300, so this button starts right at its edge.
    BrowseDir = Button(area, {300, 72}, {24, 24}, "...", Clip);
    MakeIt = Button(area, {156, 24}, {96, 36}, "Create", Clip);
}

}  // namespace zy
