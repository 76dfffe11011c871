/*
 * Passes the setting to the window and returns its answer unchanged.
 */
#include "app/shell/set_topmost.h"

namespace zy {

bool SetTopmost(xpp::XbpDialog& window, bool lYesNo) {
    return window.setAlwaysOnTop(lYesNo);
}

}  // namespace zy
