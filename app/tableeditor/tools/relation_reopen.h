// Relations after a table was closed and opened again in its work area (index rebuild, tag removal): closing
// the area dropped the relations it had as a parent and those other tables had to it, while the windows
// still list them.
#pragma once

namespace zy {
class XbpBrowseDialog;
}

namespace zy::tools {

// Sets the relation list of `window` again on its area, and the list of every other table window beside it
// that names the table as a child. REQUIRES: the window's area is current; it is current again on return.
void ReapplyAfterReopen(const XbpBrowseDialog& window);

}  // namespace zy::tools
