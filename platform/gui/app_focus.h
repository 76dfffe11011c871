// The calling thread's application window and focus.
#pragma once

#include "platform/gui/xbp_window.h"

namespace xpp {

// SETAPPFOCUS(): the control of the calling thread's windows that has (or last had) the keyboard focus.
XbpWindowRef setAppFocus();
// SETAPPFOCUS(o): gives `o` the focus (activating its window); returns the previous focus. nullptr is
// accepted and changes nothing.
XbpWindowRef setAppFocus(const XbpWindowRef& o);

// SETAPPWINDOW(): the calling thread's application window (nullptr when none was set).
XbpWindowRef setAppWindow();
// SETAPPWINDOW(o): sets it; returns the previous one.
XbpWindowRef setAppWindow(const XbpWindowRef& o);

}  // namespace xpp
