/*
 * Places the picker's list box, sized from the drawing area as it measures when the layout is
 * made.
 */
#include "app/project/workspace/project_picker_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

namespace {

constexpr int kMargin = 16;

}  // namespace

void SelectProject_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    const Size inside = std::dynamic_pointer_cast<XbpWindow>(area)->currentSize();
    // An area 300 wide leaves the list 268.
    ListP = Entry<XbpListBox>(area, {kMargin, kMargin},
                              {inside.width - 2 * kMargin, inside.height - 2 * kMargin}, Clip, TabStop);
}

}  // namespace zy
