// Telling the window manager that a window is modal to the window it belongs to: a click on that window (or
// on a window it belongs to in turn) then gives the keyboard to the modal one, as the user sees it lying
// above. Internal: GUI thread only.
#pragma once

#include <QWidget>

namespace xpp::guiimpl {

// Marks the top-level `top` modal (_NET_WM_STATE_MODAL) or takes the mark off, shown or not. A window that
// belongs to no other shown window (no transient parent, or a hidden one) is left as it is: modal to nothing,
// it would hold the keyboard for every window of the program. Does nothing off an X server.
void markModal(QWidget* top, bool modal);

}  // namespace xpp::guiimpl
