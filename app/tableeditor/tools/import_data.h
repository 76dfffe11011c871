// Import: appends chosen fields of the records of another file, read through a chosen engine, to the focused
// table.
#pragma once

namespace zy {

// Asks first, then the source file, its engine and the import dialog, in which any number of runs can be
// made; the focus then goes to the focused browse.
void RunImportData();

}  // namespace zy
