// Telling the window manager that a window is modal to the window it belongs to: a click on that window (or
// on a window it belongs to in turn) then gives the keyboard to the modal one, as the user sees it lying
// above. Internal: GUI thread only.
#pragma once

#include <QWidget>

namespace xpp::guiimpl {

// Marks the top-level `top` modal (_NET_WM_STATE_MODAL) or takes the mark off, shown or not. A window that
// belongs to no other shown window (no transient parent, or a hidden one) is left as it is: modal to nothing,
// it would hold the keyboard for every window of the program. Does nothing off an X server.
// The window manager hands a modal window the keys of every window it belongs to, in turn too (a dialog of
// the table editor, whose window belongs to the utility window): a window whose chain of windows it belongs
// to reaches one it does not keep from input (inputBlocked) is not marked; instead the program hands it the
// keyboard whenever one of the windows below it that it blocks is made active. Call it after the blocking.
void markModal(QWidget* top, bool modal);

}  // namespace xpp::guiimpl
