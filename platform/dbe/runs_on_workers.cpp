/*
 * Gives readsRecordOnly a test that accepts a name only when fieldPos finds it (positions start at
 * 1) and its field is no memo.
 */
#include "platform/dbe/runs_on_workers.h"

#include "platform/dbe/field_codec.h"
#include "platform/dbe/work_area.h"
#include "platform/macro/record_only.h"

namespace xpp {

bool runsOnWorkers(const Block& block, const WorkArea& area) {
    return readsRecordOnly(block, [&](std::string_view name) {
        const int i = area.fieldPos(name);
        return i > 0 && !isMemoField(area.field(i));
    });
}

}  // namespace xpp
