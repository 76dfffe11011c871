// "Export Data": copies chosen fields of chosen records of the focused table into a file of any visible
// engine, through XoExport.
#pragma once

namespace zy {

// Asks first, then runs the dialog until it is closed; the focus then goes to the focused browse.
void RunExportData();

}  // namespace zy
