// IDE mode (the switch "--ide"): the main window with the project side. The seven catalogue tables are
// opened in the main thread, the last-project key is made when missing, the menu bar gets fifteen menus
// (position n holds aMenu slot n: 1 "~File", 2-8 the project menus, 9 tools, 10 "~Data", 11 project,
// 12 versions, 13 sources, 14 build, 15 "~Vault"), and the last project is loaded when it still exists.
#pragma once

#include "app/shell/ide_main.h"

namespace zy {

// Opens SETTINGS, VER, PROJECT, CODE, DLLS, XLIB and XOBJ in this thread. The first that cannot be opened is
// named in a message ("Could not open PROJECT.DBF", with the run-time error's description when one was
// raised) and false comes back.
bool OpenProjectCatalogue();

// Rebuilds the menu bar of `m` as above: the project-dependent positions (2-9, 13, 14) disabled until a
// project loads; the versions menu holds "~Add Version", a separator and one item per visible VER row, the
// default one checked and made CurVersion.
void BuildProjectMenuBar(IDEmain& m);

// IDE mode's start: opens the catalogue (on failure the message and no project menus), makes the
// last-project key, builds the menu bar and loads the project GetLastProj names when PROJECT has it.
// Main thread only.
void StartIdeMode(IDEmain& m);

}  // namespace zy
