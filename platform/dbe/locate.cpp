/*
 * Searches the current work area for a record that meets the conditions, and resumes such a search
 * later. Both entry points build a ScanScope and hand it to one helper, which scans and sets the
 * area's found flag; the resume relies on the blocks an earlier locate stored for that area on the
 * same thread.
 */
#include "platform/dbe/locate.h"

#include "platform/dbe/db_eval_area.h"
#include "platform/dbe/db_eval_scan.h"

namespace xpp {

namespace {

struct LocateState {
    Value forBlock;
    Value whileBlock;
};

// Per thread, like the work areas the conditions belong to.
thread_local AreaStateMap<LocateState> locates;

bool run(WorkArea& area, const ScanScope& scope, const char* operation) {
    AreaRef ref(area);
    AreaSelection keep;
    bool hit = false;
    area.setFound(false);
    scanArea(area, scope, operation, [&] {
        hit = true;
        return ScanStep::Stop;
    });
    // The conditions are program code run during the scan, so the area is reached again through
    // the reference, which may come back null.
    if (WorkArea* a = ref.get()) a->setFound(hit);
    return hit;
}

}  // namespace

bool dbLocate(const Value& forBlock, const Value& whileBlock, const Value& next, const Value& record,
              const Value& rest) {
    WorkArea& area = needArea("DBLOCATE");
    ScanScope scope = makeScanScope(forBlock, whileBlock, next, record, rest, "DBLOCATE");
    // Filled in before the scope is stored, so that DBCONTINUE also finds a block matching every
    // record.
    if (scope.forBlock.isNil())
        scope.forBlock = makeBlock([](std::span<const Value>) { return Value(true); });
    LocateState& kept = locates.at(area);
    kept.forBlock = scope.forBlock;
    kept.whileBlock = scope.whileBlock;
    return run(area, scope, "DBLOCATE");
}

bool dbContinue() {
    WorkArea* area = WorkAreas::forThisThread().current();
    if (!area) return false;
    LocateState* kept = locates.find(*area);
    if (!kept) {
        area->setFound(false);
        return false;
    }
    if (area->eof()) {
        area->setFound(false);
        return false;
    }
    ScanScope scope;
    scope.forBlock = kept->forBlock;
    scope.whileBlock = kept->whileBlock;
    scope.rest = true;
    // Steps off the current record first; a scan starting on the last match would stop there
    // again.
    area->skip(1);
    return run(*area, scope, "DBCONTINUE");
}

}  // namespace xpp
