// The focus frame: a coloured outline drawn on the parent window around an entry control.
#pragma once

#include "platform/gui/xbp_window.h"
#include "platform/value/value.h"

namespace zy {

// XbpBorder(oXbp, nColor, nPixels): draws `nPixels` (NIL: 1) one-pixel outlines in palette colour `nColor`
// at distances 1, 2, ... outside the control, on its parent's surface, where they stay until overdrawn or
// erased. A NIL colour erases the parent's drawing instead. Draws nothing unless the calling thread's
// editor has `lHiliteGets` on, or when the parent is no window. A break on the way ends the call.
void XbpBorder(const xpp::XbpWindowRef& oXbp, const xpp::Value& nColor, const xpp::Value& nPixels = {});

}  // namespace zy
