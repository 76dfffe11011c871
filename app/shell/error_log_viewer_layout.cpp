/*
 * Places the text area and the two buttons in the drawing area; what the buttons do is left to the
 * derived class.
 */
#include "app/shell/error_log_viewer_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void Error_log_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    ErrDisplay = Entry<XbpMle>(area, {12, 24}, {468, 336}, TabStop, [](XbpMle& m) { m.editable = false; });
    XPPERROR = Button(area, {492, 312}, {96, 36}, "XppError");
    XppFatal = Button(area, {492, 264}, {96, 36}, "XppFatal");
}

}  // namespace zy
