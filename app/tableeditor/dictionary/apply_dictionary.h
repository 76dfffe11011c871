// "Apply" of the dictionary main window: the tables of the current dictionary made to match it in a folder
// the user picks, in the "Applying dictionary" window.
#pragma once

namespace zy::dict {

// Asks, lets the user pick the target folder, asks again, then applies each table of the dictionary on
// which `Dictionary` stands (ApplyToTable) in a modal window with two progress bars (tables; records and
// keys) and the path of the table at hand, handling no events meanwhile; then enables Close and waits for
// the user. A table that cannot be rebuilt safely stops the run (the user has been told). The window is
// gone and the focus back where it was when this returns.
// REQUIRES: the dictionary tables are open in the calling editor thread.
void ApplyDictionary();

}  // namespace zy::dict
