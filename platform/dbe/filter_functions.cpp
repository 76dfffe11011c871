/*
 * Installs, reads back and removes the user filter of the thread's current area; the block is kept
 * by the filter state, while the text is read from the area itself.
 */
#include "platform/dbe/filter_functions.h"

#include "platform/dbe/db_client.h"
#include "platform/dbe/db_eval_area.h"
#include "platform/dbe/filter_state.h"
#include "platform/sys/error.h"

namespace xpp {

void dbSetFilter(const Value& block, std::string_view text) {
    WorkArea& area = needArea("DBSETFILTER");
    if (!block.isBlock()) {
        ErrorRef e = makeError(XPP_ERR_ARG_TYPE, 0, "Parameter has a wrong data type", "DBSETFILTER",
                               Value::array({block}));
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    }
    setAreaFilter(area, block, std::string(text));
    // Sent only once the new filter is in place, so that a client reading records in response sees
    // them through it.
    area.notify(NOTIFY_TABLE_CHANGED);
}

std::string dbFilter() {
    WorkArea* area = WorkAreas::forThisThread().current();
    if (!area || areaFilterBlock(*area).isNil()) return {};
    return area->filterText();
}

void dbClearFilter() {
    WorkArea* area = WorkAreas::forThisThread().current();
    // An area restricted only by a relation scope has a NIL block: it counts as unfiltered here
    // and its scope stays.
    if (!area || areaFilterBlock(*area).isNil()) return;
    setAreaFilter(*area, Value(), {});
    area->notify(NOTIFY_TABLE_CHANGED);
}

}  // namespace xpp
