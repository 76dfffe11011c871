// The table editor's entry procedure, started by name ("Kestrix") as the body of a new thread.
#pragma once

#include "platform/value/value.h"

namespace zy {

// Kestrix(cDir, oOwner, cDbe): runs one table editor in the calling thread: its own shared state, a main
// window owned by oOwner, "Kestrix.ini" applied, then cDbe (when given) the engine offered first and cDir
// (when given) the file dialogs' directory, and its event loop until the main window closes. However it
// ends (a break included), the main window is destroyed and the thread's tables are closed.
void Kestrix(const xpp::Value& cDir, const xpp::Value& oOwner, const xpp::Value& cDbe);

}  // namespace zy
