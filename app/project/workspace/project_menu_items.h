// The project menu's items for creating, editing, loading and deleting projects.
#pragma once

#include "app/shell/ide_main.h"

namespace zy {

// Adds "~New Project" (CreateProject) and "~Edit Project" (EditProject), both owned by the main window,
// "~Load Project" (LoadProject) and "~Delete Project" (DeleteProject) to the project menu of `m`. REQUIRES:
// the menus of IDE mode.
void AddProjectEditItems(IDEmain& m);

}  // namespace zy
