// Compiled as a file of platform/value: sys lies above value, so this include must not be found.
#include "platform/sys/error.h"
