// The table engines' DataAccess: what compiled expressions see of the calling thread's work areas.
#pragma once

#include "platform/macro/data_access.h"

namespace xpp {

// The one instance (program-wide, stateless: every call acts on the calling thread's areas).
DataAccess& areaDataAccess();

}  // namespace xpp
