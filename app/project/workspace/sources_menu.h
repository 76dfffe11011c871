// The IDE mode's sources menu (menu bar position 13): the arc file of the current project and its program
// window.
#pragma once

#include "app/shell/ide_main.h"

namespace zy {

// Adds "~Arc File", which opens the current project's arc file (OpenArc on WorkPath, owned by `m`), and
// "~View Program", the program window on the row CODE stands on (ViewCode).
void FillSourcesMenu(IDEmain& m);

}  // namespace zy
