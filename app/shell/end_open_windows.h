// Ending the program from the main window: the record windows still open end first, each as its close box
// ends it, so that a window opened on a row appended for it leaves no blank row behind.
#pragma once

#include "app/shell/ide_main.h"

namespace zy {

// Runs the close action of every record window still open: first those of the part attached to the main
// window (the project side's windows), then the tool settings. Main thread only.
void EndOpenWindows(IDEmain& m);

// EndOpenWindows, then APPQuit: what the main window's close box and File > "E~xit" do.
[[noreturn]] void QuitFromMain(IDEmain& m);

}  // namespace zy
