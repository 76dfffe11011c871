// Searches of the table editor that may pass over many records (a filter set and the moves under it, seek,
// locate): past a moment they show their progress in the "Searching" window, whose "Stop", Esc and close box
// stop them.
#pragma once

#include <functional>

namespace zy {

// Runs `move`, a move of the current area. When it runs longer than half a second, the "Searching" window
// shows the records it passed over against the table's record count; "Stop", Esc or its close box stop the
// move at once, and the area stands again on the record where it stood before `move` (the window closes in
// any case when the move ends). Answers false when the user stopped it. A search run inside another one is
// part of it: its stop ends the outer run, which answers false.
bool SearchRun(const std::function<void()>& move);

}  // namespace zy
