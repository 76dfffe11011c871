/*
 * Places two progress bars in a group box and a button whose right edge, 268 + 104 = 372, meets
 * the box's, 8 + 364.
 */
#include "app/tableeditor/dictionary/scan_for_files_layout.h"

#include "app/forms/controls.h"

namespace zy::dict {

using namespace kit;

void ScanProgress_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {8, 40}, {364, 96}, "Progress", Name("Progress"));
    FilesBar = FramedProgress(Group, {10, 44}, {344, 24}, "Files", 2);
    RowsBar = FramedProgress(Group, {10, 12}, {344, 24}, "Fields", 2);
    CloseButton = Button(da, {268, 8}, {104, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy::dict
