// Compiled as a file of app/filetools: the shell lies above the file tools, so this include must not be
// found.
#include "app/shell/directory_functions.h"
