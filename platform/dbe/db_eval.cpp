/*
 * Finds the thread's current area, or raises an error, and scans it with the action block as the
 * per-record step.
 */
#include "platform/dbe/db_eval.h"

#include "platform/dbe/db_eval_area.h"
#include "platform/dbe/db_eval_scan.h"
#include "platform/sys/error.h"

namespace xpp {

WorkArea& needArea(const char* operation) {
    WorkArea* w = WorkAreas::forThisThread().current();
    if (!w) {
        ErrorRef e = makeError(XPP_ERR_NOTABLE, 0, "No table available/no database open", operation);
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    }
    return *w;
}

long dbEval(const Value& action, const Value& forBlock, const Value& whileBlock, const Value& next,
            const Value& record, const Value& rest) {
    WorkArea& area = needArea("DBEVAL");
    // Checked before the scan, so a wrong type raises before any record is visited. With NIL the
    // scan still runs and counts.
    bool noAction = absentBlock(action, "DBEVAL");
    ScanScope scope = makeScanScope(forBlock, whileBlock, next, record, rest, "DBEVAL");
    // Its destructor reselects the starting area even when a block throws.
    AreaSelection keep;
    return scanArea(area, scope, "DBEVAL", [&] {
        if (!noAction) action.eval();
        return ScanStep::Next;
    });
}

}  // namespace xpp
