// Compiled as a file of app/tableeditor/dictionary: the editor's frame lies above the dictionary, so this
// include must not be found.
#include "app/tableeditor/frame/open_file.h"
