// Compiled as an app file: the platform's public headers are there.
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_dialog.h"
