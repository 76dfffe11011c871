// Compiled as a platform file: the platform knows nothing of the app, so this include must not be found.
#include "app/common/utilities.h"
