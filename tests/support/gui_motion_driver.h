// Test driver for the mouse pointer: moves it over a real widget as the user does, so that the widget's
// owner thread gets motion events. Pump the owner thread afterwards (GuiDriver::pumpUntil).
#pragma once

#include "platform/gui/xbp_window.h"

namespace xpp::test {

class GuiMotionDriver {
  public:
    // Moves the pointer to `p` (lower-left origin) within the window, without a button held.
    static bool moveMouse(XbpWindow& target, Point p);
};

}  // namespace xpp::test
