// Loading and deleting a project through the project picker (SelectProject), owned by the main window.
#pragma once

#include "app/shell/ide_main.h"

namespace zy {

// Resets the title to Program_Title, disables the menu-bar items 2, 3, 4, 5, 14, 13 and 9 (the scan of a
// chosen project enables them again) and lists every project, sorted by upper-cased name, in a new picker;
// choosing one scans it (ScanProjDir) and ends the picker. No projects: "ERROR-No Projects Found!" and no
// picker. REQUIRES: the catalogue tables open in this thread.
IDEmain& LoadProject(IDEmain& self);

// Lists every project in the order NAME in a new picker titled "Delete Project"; choosing one deletes it at
// once (ZapProj, no question) and ends the picker. Title and menus stay. No projects: "ERROR-No Projects
// Found!" and no picker. REQUIRES: the catalogue tables open in this thread.
IDEmain& DeleteProject(IDEmain& self);

}  // namespace zy
