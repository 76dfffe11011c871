// The whole public API of the platform layer.
#pragma once

#include "platform/value/value.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/locale.h"
#include "platform/value/text.h"
#include "platform/value/transform.h"
#include "platform/sys/error.h"
#include "platform/sys/events.h"
#include "platform/sys/os_error.h"
#include "platform/sys/settings.h"
#include "platform/sys/thread_id.h"
#include "platform/macro/compile.h"
#include "platform/macro/data_access.h"
#include "platform/dbe/dbe.h"
