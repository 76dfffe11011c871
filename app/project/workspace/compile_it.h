// The build of the current project: the build tool's project file "VekProj.prj" and "IDEBUILD.BAT" written
// into the work directory, the batch run and waited for, and the tool's output "Bresult.txt" shown in the
// results window.
#pragma once

#include <memory>

#include "app/project/workspace/results_wnd.h"
#include "app/shell/ide_main.h"

namespace zy {

// Builds the current project of `m`: a project no longer in PROJECT (another copy deleted it) is told
// ("ERROR-Could not find Project " + ID) and nothing is written or run; a scan that refuses stops the build
// too. Otherwise records CurVersion in PROJECT's LASTVER (one lock attempt; when another user holds the
// row, HeldRowText("Not built", ...) says so and nothing is written or run), rescans the work directory,
// writes the two files and runs the batch (the main thread handles no events meanwhile); `lDebug` sets the
// DEBUG key, `lAll` adds " /a" to the tool's call. More than one "*.Arc" file and none named after the
// project: "Error-more then 1 ARC file detected confusion!" and the build ends, nothing written or run. A
// project or batch file that cannot be written is told and the build ends there: nothing runs and no results
// are shown. A build tool that cannot be started is told with the reason and leaves "Bresult.txt" empty. The
// tool's output and error output go into "Bresult.txt", which ends with "Pbuild ended with exit code N" when
// N is not 0; it is shown, read in the locale's encoding, in the results window, made when none is open.
// REQUIRES: the main thread, with the catalogue tables open in it. Returns `m`.
IDEmain& Compileit(IDEmain& m, bool lDebug, bool lAll);

// The open results window of the builds of `m`'s workspace, or null; one at most.
std::shared_ptr<Results> oResults(IDEmain& m);

}  // namespace zy
