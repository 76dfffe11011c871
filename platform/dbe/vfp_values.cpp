/*
 * Reads NULL state and autoincrement counters from the calling thread's current area, and sets
 * such counters on a DBF table.
 */
#include "platform/dbe/vfp_values.h"

#include "platform/dbe/db_eval_area.h"
#include "platform/dbe/dbf_table.h"
#include "platform/dbe/field_codec.h"
#include "platform/dbe/work_areas.h"
#include "platform/sys/error.h"

namespace xpp {

bool fieldIsNull(int index) {
    WorkArea& w = needArea("FIELDGET");
    // The range test matters because field() indexes the layout without checking.
    if (index < 1 || index > w.fCount()) (void)w.fieldGet(index);  // raises as fieldGet does
    return recordFieldIsNull(w.layout(), w.field(index), w.recordBytes());
}

std::vector<FieldCounter> dbCounters() {
    std::vector<FieldCounter> counters;
    WorkArea* w = WorkAreas::forThisThread().current();
    if (!w) return counters;
    for (const FieldDesc& f : w->layout().fields)
        if (f.autoIncrement && f.type == 'I') counters.push_back({f.name, f.autoNext, f.autoStep});
    return counters;
}

void dbKeepCounters(const std::vector<FieldCounter>& counters) {
    WorkArea* w = WorkAreas::forThisThread().current();
    // No current area and a table of another kind both end as a null pointer, so either returns
    // without an error.
    auto* table = w ? dynamic_cast<DbfTable*>(&w->data()) : nullptr;
    if (!table) return;
    for (const FieldCounter& c : counters) table->setCounter(c.name, c.next, c.step);
}

}  // namespace xpp
