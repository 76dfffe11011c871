// OpenedAs: what the code that opens a window wants of the window's Save and close box, given to the window
// before its create. The window's own wiring (its createLayout) reads it when a button fires, so the window
// stays the one owner of its controls' slots; an empty member keeps the window's own behaviour.
#pragma once

#include <functional>

namespace zy {

template <class W>
struct OpenedAs {
    // Kept by an opener (ToolOpener) that owns the window's work area: Save and the close box leave the area
    // open, and a Save the window refused leaves the window open.
    bool byOpener = false;
    // The save Save runs in place of the window's own (false: refused, the window stays).
    std::function<bool(W&)> save;
    // After a save that was done, before the window ends.
    std::function<void(W&)> saved;
    // The close box: before the window ends without a save.
    std::function<void(W&)> discarded;
    // After a Save or Delete of an entry window ran, told whether it was done.
    std::function<void(W&, bool done)> edited;
};

// Runs `action` of `w` (a Save or Delete that tells whether it was done), then w.Opened.edited when set.
template <class W>
void RunEdit(W& w, bool (W::*action)()) {
    const bool done = (w.*action)();
    if (w.Opened.edited) w.Opened.edited(w, done);
}

}  // namespace zy
