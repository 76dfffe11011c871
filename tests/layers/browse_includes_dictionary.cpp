// Compiled as a file of app/tableeditor/browse: the dictionary lies above the table browse, so this include
// must not be found.
#include "app/tableeditor/dictionary/data_dictionary.h"
