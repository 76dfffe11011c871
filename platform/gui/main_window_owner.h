// A main window (sizable, of the normal kind) that has an owner lies above that owner on the desktop: it is
// transient for it (WM_TRANSIENT_FOR), as the window system's own toolkit marks only dialogs so. Internal:
// GUI thread only.
#pragma once

#include <QWidget>

namespace xpp::guiimpl {

// Marks the created top-level `window` as belonging to the top-level `owner` each time it is shown, for as
// long as both exist. Nothing where no window system marks windows so (the offscreen platform).
void keepAboveOwner(QWidget* window, QWidget* owner);

}  // namespace xpp::guiimpl
