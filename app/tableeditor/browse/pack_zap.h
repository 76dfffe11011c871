// Pack and zap of a table window's table, after the command's questions.
#pragma once

namespace zy {

class XbpBrowseDialog;

// Packs (lPack) or zaps the table of `window`. A table held shared is closed, opened exclusively in the
// window's area under its alias with every index file that was open, worked on, and opened shared again
// the same way; held exclusively, it is worked on in place. Then the controlling order is the one before,
// the pointer on the first record, the window registered with its area again, the browse redrawn and its
// deleted-record stack emptied. A refused exclusive open says "Couldn't open table exclusively" and puts
// the table back unchanged (as above, the stack kept); a failed shared reopen says "Couldn't open table
// shared" and leaves the area closed. True only when the pack or zap was done and the table is back.
bool PackZapWork(XbpBrowseDialog& window, bool lPack);

}  // namespace zy
