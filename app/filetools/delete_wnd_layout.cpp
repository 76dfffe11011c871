/*
 * Places the erase window's controls, measured from the bottom left: source folder, filter and
 * found files on the left, the files to erase on the right, the move buttons between them.
 */
#include "app/filetools/delete_wnd_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void Delete_WND_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    const int centred = STATIC_TEXT_CENTER | STATIC_TEXT_VCENTER, right = kRightText;
    Static1 = Label(area, {56, 280}, {96, 24}, "Source Dir", centred);
    SourceDir = Entry<XbpSle>(area, {8, 256}, {192, 24}, PathLength);
    FileFilter = Entry<XbpSle>(area, {96, 232}, {80, 24}, NoTabStop);
    ListBox1 = Entry<XbpListBox>(area, {8, 48}, {192, 176}, Extended);
    ListBox2 = Entry<XbpListBox>(area, {240, 48}, {192, 176}, Extended);
    // No field stands over the right list, so its caption sits lower than the left one, just above
    // the list's top edge at 48 + 176 = 224.
    Static2 = Label(area, {280, 248}, {96, 24}, "Files to Delete", centred);
    SourceFind = Button(area, {200, 256}, {24, 24}, "...", ButtonColours());
    CopyButton = Button(area, {208, 176}, {24, 24}, ">", ButtonColours(), BigFont());
    UnCopyButton = Button(area, {208, 136}, {24, 24}, "<", ButtonColours(), BigFont());
    StarDel = Button(area, {168, 8}, {104, 32}, "Delete", ButtonColours());
    // The width follows from this label's x, 16, and the filter field's, 96.
    Static3 = Label(area, {16, 232}, {LabelWidthBefore(16, 96), 24}, "File FIlter", right);
}

}  // namespace zy
