// The table editor's entry procedure, started by name ("Kestrix") as the body of a new thread.
#pragma once

#include "platform/value/value.h"

namespace zy {

// Kestrix(cDir, oOwner, cDbe): runs one table editor in the calling thread: cDir its default data
// directory, oOwner the window that owns the editor's main window, cDbe its default table engine. Returns
// when that editor ends. The editor itself is not built yet: it returns at once.
void Kestrix(const xpp::Value& cDir, const xpp::Value& oOwner, const xpp::Value& cDbe);

}  // namespace zy
