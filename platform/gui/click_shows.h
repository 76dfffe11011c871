// A widget that can tell, in the GUI thread, what the place under a click showed when the click came: the
// owner thread may have changed what the widget shows by the time it handles the click. Internal to the GUI
// layer.
#pragma once

#include <QPoint>
#include <optional>

namespace xpp::guiimpl {

class ClickShows {
  public:
    virtual ~ClickShows() = default;
    // What the widget showed at `pos` (its own pixels) when it was last painted; none when nothing there
    // names an item.
    virtual std::optional<double> showsAt(QPoint pos) const = 0;
};

// GUI thread: the key and mouse-button presses the window system has delivered to the program so far, each
// counted as it comes, before any widget has it (see keepKeysInShownWindows).
int pressesSoFar();

}  // namespace xpp::guiimpl
