// Screen metrics and mouse pointers.
#pragma once

#include "platform/gui/xbp_window.h"

namespace xpp {

// System metric numbers as the runtime's programs ask for them.
enum SystemMetric : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CYMENU = 15,
    SM_CXFRAME = 32,
    SM_CYFRAME = 33,
};

// The metric in pixels; 0 for numbers not listed above.
int getSystemMetrics(int n);

// Pointer shapes: the system's by number, or a picture by resource number (100 and above).
enum PointerShape : int {
    XBPWINDOW_POINTERTYPE_SYSPOINTER = 1,
    XBPWINDOW_POINTERTYPE_POINTER = 2,  // a picture by resource number
    XBPSTATIC_SYSICON_ARROW = 1,
    XBPSTATIC_SYSICON_TEXT = 2,
    XBPSTATIC_SYSICON_WAIT = 3,
    XBPSTATIC_SYSICON_SIZE = 4,
    XBPSTATIC_SYSICON_MOVE = 5,
};

// Sets the mouse pointer over the window: `type` SYSPOINTER with a shape above, or POINTER with a picture's
// resource number. False before create().
bool setWindowPointer(const XbpWindowRef& w, int id, int type = XBPWINDOW_POINTERTYPE_SYSPOINTER);
// The pointer set on the window: {type, id}; {0, 0} when none was set.
std::pair<int, int> windowPointer(const XbpWindowRef& w);

}  // namespace xpp
