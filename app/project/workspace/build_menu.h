// The build menu of IDE mode: the three builds, then the built program run from the work directory and the
// profiler (items 5 and 6, which the scan disables for a DLL project).
#pragma once

#include "app/shell/ide_main.h"

namespace zy {

// Fills the build menu of `m` (menu-bar position 14): "~Build", "Build ~All", "~Debug Build", a separator,
// "~Run" (the target program of the current project, from the work directory) and "Pro~file" (SETTINGS'
// PROFILER). REQUIRES: the menu exists (BuildProjectMenuBar); main thread.
void FillBuildMenu(IDEmain& m);

}  // namespace zy
