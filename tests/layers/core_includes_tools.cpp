// Compiled as a file of app/tableeditor/core: the data tools lie above the editor's state and windows, so
// this include must not be found.
#include "app/tableeditor/tools/data_tools.h"
