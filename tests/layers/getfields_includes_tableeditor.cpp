// Compiled as a file of app/getfields: the table editor lies above the browse columns, so this include must
// not be found.
#include "app/tableeditor/core/xbp_browse_dialog.h"
