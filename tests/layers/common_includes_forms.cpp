// Compiled as a file of app/common: the window kit lies above the common folder, so this include must not be
// found.
#include "app/forms/veks_dialog.h"
