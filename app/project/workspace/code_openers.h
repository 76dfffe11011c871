// The main window's openers of the windows that add a program, an include file or a form to the loaded
// project, and of the program window on the current CODE row. Each keeps at most one window open: while
// it is open, a further call only gives it the focus. Their Save runs the check of new_source_checks.h
// (for the program windows through the form's save); the window stays open when it refuses.
#pragma once

#include "app/shell/ide_main.h"
#include "platform/gui/xbp_menu.h"

namespace zy {

// Appends a CODE row for the loaded project, left locked (INCLUDES and PROGRAMMER from the project's
// DEF_INCLUD and PROGRAMMER, today as STARTDATE and LASTDATE), and opens "Add New Program" on it owned by
// `o`, the focus in Filename. Save runs CHKNewCode, then writes the window's fields into the row and
// closes it; the close box tombstones the row. A refused append: "Record is currently locked! Not
// updated." and no window. REQUIRES: the catalogue tables open in this thread; a project loaded.
IDEmain& OpenCode(IDEmain& self, const xpp::XbpWindowRef& o);

// Opens "Program" on the row CODE stands on, owned by `o`; Save writes the window's fields into it and
// closes the window when they were written.
IDEmain& ViewCode(IDEmain& self, const xpp::XbpWindowRef& o);

// Open the prompts "Add New CH File" and "Add New Form", the focus in FileName; Save runs CHKNewInclude or
// CHKNewForm and closes the prompt when it passes.
IDEmain& OpenInclude(IDEmain& self, const xpp::XbpWindowRef& o);
IDEmain& OpenForm(IDEmain& self, const xpp::XbpWindowRef& o);

// The actions of the project menus' fixed items "~New Program", "~New CH File", "~New Form" (by the menu
// slot), and of the program window's item of the sources menu.
xpp::Callback NewSourceAction(int slot);
xpp::Callback ViewCodeAction();

}  // namespace zy
