// Compiled as a file of app/tableeditor/tools: the table browse lies above the data tools, so this include
// must not be found.
#include "app/tableeditor/browse/edit_browse.h"
