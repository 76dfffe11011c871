// Loading a project into the main window: its members, title, the last project, the compiler version, the
// CODE rows and include lines of the programs in its work directory, and the project menus.
#pragma once

#include <string>

#include "app/shell/ide_main.h"

namespace zy {

// Loads the project `cID` (a PROJECT ID, 10 characters) into `m`. Unknown ID: "ERROR-Could not find
// Project " + ID, nothing changed. Work directory missing, not a folder or taking no new file: "Aborting Scan
// - bad path: the work directory D ...", with why and what to do; the title, WorkPath (as stored, trimmed),
// CurrID and CurrProj are set, the lists and menus keep what they held. Otherwise CODE rows are appended for
// new *.prg files (matched case-blind on the name cut or padded to 25) and updated for known ones, their
// INCLUDES recorded, and every project menu rebuilt. Locks are single attempts: the CODE rows another user
// holds are not updated nor the rows refused appended, and one message names them all (the project is loaded
// all the same). Two program or form files whose names differ only in letter case are refused as a bad path
// is ("Aborting Scan - a and A differ only in letter case; rename one of them"): the menus and rows name
// files upper-cased. True when the project was found and its folder scanned. REQUIRES: the catalogue tables
// open in this thread and the menus of IDE mode (a menu-bar position the bar lacks is left alone).
bool ScanProjDir(IDEmain& m, const std::string& cID);

}  // namespace zy
