// Compiled as a file of app/forms: the browse columns lie above the window kit, so this include must not be
// found.
#include "app/getfields/xbp_get.h"
