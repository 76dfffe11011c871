// The long runs of the table editor over many records that have no progress bar of their own: searches (a
// filter set and the moves under it, seek, locate), the checks and index builds of the index commands, the
// check before a pack. Past a moment they show their progress in a window of their own, whose "Stop", Esc
// and close box stop them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zy {

// Runs `work`, whose moves report to the calling thread's watch (xpp::ScanWatch, xpp::ScanCounter). When it
// runs longer than a moment, a window titled `caption` shows the records it passed over against `records`;
// "Stop", Esc or its close box stop the work at its next report (the window closes in any case when the work
// ends). Answers false when the user stopped it; what the work leaves then is its caller's to put right.
// A run inside another one is part of it: its stop ends the outer run, which answers false.
bool StoppableRun(const std::string& caption, std::uint32_t records, const std::function<void()>& work);

// StoppableRun of `move`, a move of the current area, in the "Searching" window over the table's record
// count; a stopped move leaves the area again on the record where it stood before `move`.
bool SearchRun(const std::function<void()>& move);

}  // namespace zy
