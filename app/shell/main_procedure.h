// The main procedure: `zyutility WORKDIR PROJECTFILE` after the start-up set-up.
#pragma once

#include <memory>
#include <string>

#include "app/shell/ide_main.h"
#include "platform/gui/geometry.h"

namespace zy {

// The project file's name after its last "/" or "\" (all of it when it holds none).
std::string ProjectName(const std::string& cPeram2);
// The main window's lower-left corner on a desktop of `desktop`: 15 % of its width (rounded) from the left,
// 90 pixels below its top.
xpp::Point MainWindowPos(xpp::Size desktop);

// The main procedure up to its event loop: "FOXCDX" as the default engine, the two arguments checked
// (empty or blank: a box, then APPQuit), deleted records hidden, the vault opened ("Could not open
// VAULT.DBF", followed by ": " and why when the open met an error, then APPQuit), the main window created and
// put on top. Returns the main window.
std::shared_ptr<IDEmain> MainStart(const std::string& Peram1, const std::string& Peram2);
// The main event loop of the calling thread: hands every event to its target, for ever.
[[noreturn]] void MainLoop();
// MAIN: MainStart, then MainLoop. The program ends through APPQuit or the error handler.
[[noreturn]] void MAIN(const std::string& Peram1, const std::string& Peram2);

}  // namespace zy
