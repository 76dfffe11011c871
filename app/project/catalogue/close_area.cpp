/*
 * Closes a work area found by its alias, selecting it only for the close.
 */
#include "app/project/catalogue/close_area.h"

#include "app/common/area_scope.h"
#include "platform/dbe/dbe.h"

namespace zy {

void CloseAreaNamed(const std::string& alias) {
    const int area = xpp::select(alias);
    if (area == 0) return;
    AreaScope in(area);
    xpp::dbCloseArea();
}

}  // namespace zy
