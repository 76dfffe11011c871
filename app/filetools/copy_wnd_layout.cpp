/*
 * Places the copy window's controls in two columns, source on the left and destination on the
 * right. Coordinates count from the bottom left, so the captions at y 280 lie at the top and
 * "Copy" at y 8 at the bottom. The pointers set here must be filled before Copy_WND binds its
 * handlers to them.
 */
#include "app/filetools/copy_wnd_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void Copy_WND_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    const int centred = STATIC_TEXT_CENTER | STATIC_TEXT_VCENTER, right = kRightText;
    Static1 = Label(area, {56, 280}, {96, 24}, "Source Dir", centred);
    SourceDir = Entry<XbpSle>(area, {8, 256}, {192, 24}, PathLength);
    Filefilter = Entry<XbpSle>(area, {88, 232}, {80, 24}, NoTabStop);
    ListBox1 = Entry<XbpListBox>(area, {8, 48}, {192, 176}, Extended);
    DestinationDir = Entry<XbpSle>(area, {240, 256}, {192, 24}, PathLength);
    ListBox2 = Entry<XbpListBox>(area, {240, 48}, {192, 176}, Extended);
    Static2 = Label(area, {280, 280}, {96, 24}, "Destination Dir", centred);
    SourceFind = Button(area, {200, 256}, {24, 24}, "...", ButtonColours());
    DestinationFind = Button(area, {432, 256}, {24, 24}, "...", ButtonColours());
    // The left list ends at 8 + 192 = 200 and the right one starts at 240; a button 24 wide at 208
    // sits midway.
    CopyButton = Button(area, {208, 176}, {24, 24}, ">", ButtonColours(), BigFont());
    UnCopyButton = Button(area, {208, 136}, {24, 24}, "<", ButtonColours(), BigFont());
    StarCopy = Button(area, {168, 8}, {104, 32}, "Copy", ButtonColours());
    // 8 is this label's x and 88 that of the filter field; moving either control means changing
    // the pair.
    Static3 = Label(area, {8, 232}, {LabelWidthBefore(8, 88), 24}, "File Filter", right);
}

}  // namespace zy
