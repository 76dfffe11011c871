// "Apply" of the dictionary main window: the tables of the current dictionary made to match it in a folder
// the user picks, in the "Applying dictionary" window.
#pragma once

namespace zy::dict {

// Asks, lets the user pick the target folder, asks again, then applies each table of the dictionary on
// which `Dictionary` stands (one ApplyRun) in a modal window with two progress bars (tables; records and
// keys) and the path of the table at hand, handling no events meanwhile, and tells the user what the run
// notes; then enables Close and waits for the user. A table that cannot be applied safely stops the run and
// ends the window: every table of the run is put back as it was, and the user is told which table and why.
// The window is gone and the focus back where it was when this returns.
// REQUIRES: the dictionary tables are open in the calling editor thread.
void ApplyDictionary();

}  // namespace zy::dict
