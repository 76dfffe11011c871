// Creating a project and editing the current one through the project window, and the checks their Save
// runs.
#pragma once

#include "app/project/catalogue/project_wnd.h"
#include "app/shell/ide_main.h"

namespace zy {

// Appends a PROJECT record with the defaults of the SETTINGS record (DEF_INCLUD, LINKER, DEF_LFLAGS as
// LINKFLAGS, DEF_CFLAGS as COMPFLAGS, PROGRAMMER, OBJ_DIR, today as STARTDATE and LASTDATE) and opens "Add
// New Project" on it, owned by `o`; while it is open a second call only brings it to the front and appends
// nothing. A default the project's field cannot hold whole (an OBJ_DIR over 50 characters) stays empty, and
// a message once the window is open says why. Save runs CHKNewProj; the close box tombstones the appended
// record. REQUIRES: the catalogue tables open in this thread.
IDEmain& CreateProject(IDEmain& self, const xpp::XbpWindowRef& o);

// Opens "Edit Project" on the current project's record (sought by CurrID; the pickers leave PROJECT
// elsewhere). No current project: nothing opens; CurrID not in PROJECT: "ERROR-Could not find Project " + ID.
// Save runs CHKEditProj, writes the record and rescans the project.
IDEmain& EditProject(IDEmain& self, const xpp::XbpWindowRef& o);

// The checks of a new project's Save: a name, a work directory, no other project of that name, a work
// directory that exists (IsADir may make it); then, under one lock attempt on the window's record, a new ID
// from NewID, written with the trimmed name and work directory, the project made current and scanned. A
// refused lock, or an ID that is no number (NewID could not lock SETTINGS), says "LOCK ERROR- Could not save
// new project number" and writes nothing. False keeps the window open.
bool CHKNewProj(IDEmain& self, Project_Wnd& o);

// The first four checks of CHKNewProj; when they pass, the current project is rescanned.
bool CHKEditProj(IDEmain& self, Project_Wnd& o);

}  // namespace zy
