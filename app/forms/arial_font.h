// The font every laid-out window starts with.
#pragma once

#include "platform/gui/pres_params.h"

namespace zy {

// aPP with the windows' font "8.Arial" appended.
xpp::PresParams WithArialFont(xpp::PresParams aPP);

}  // namespace zy
