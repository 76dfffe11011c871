#include "platform/dbe/db_eval_scan.h"

#include <algorithm>

#include "platform/dbe/db_eval_area.h"
#include "platform/dbe/scan_condition.h"
#include "platform/dbe/scan_watch.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

[[noreturn]] void raiseArgument(std::string_view operation, const Value& v) {
    ErrorRef e = makeError(XPP_ERR_ARG_TYPE, 0, "Parameter has a wrong data type", std::string(operation),
                           Value::array({v}));
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

// NIL: -1 (not given); a number: that number, 0 for anything below 1.
long countArgument(const Value& v, std::string_view operation) {
    if (v.isNil()) return -1;
    if (!v.isNumber()) raiseArgument(operation, v);
    double d = v.num();
    return d >= 1 ? long(std::min(d, 2147483647.0)) : 0;
}

}  // namespace

bool absentBlock(const Value& v, std::string_view operation) {
    if (v.isNil()) return true;
    if (!v.isBlock()) raiseArgument(operation, v);
    return false;
}

bool evalCondition(const Value& block, std::string_view operation) {
    Value r = block.eval();
    if (!r.isLogical()) {
        ErrorRef e = makeError(XPP_ERR_ARG_TYPE, 0, "Condition does not give a logical value",
                               std::string(operation), Value::array({r}));
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    }
    return r.log();
}

ScanScope makeScanScope(const Value& forBlock, const Value& whileBlock, const Value& next,
                        const Value& record, const Value& rest, std::string_view operation) {
    ScanScope s;
    if (!absentBlock(forBlock, operation)) s.forBlock = forBlock;
    if (!absentBlock(whileBlock, operation)) s.whileBlock = whileBlock;
    s.next = countArgument(next, operation);
    if (long r = countArgument(record, operation); r >= 0) s.record = std::uint32_t(r);
    if (!rest.isNil()) {
        if (!rest.isLogical()) raiseArgument(operation, rest);
        s.rest = rest.log();
    }
    return s;
}

long scanArea(WorkArea& start, const ScanScope& scope, std::string_view operation,
              const std::function<ScanStep()>& onMatch) {
    // Any code that runs (the blocks, clients, filters) may close the area: it is looked for again after.
    WorkAreas& areas = WorkAreas::forThisThread();
    WorkArea* const area = &start;
    const AreaRef ref(start);
    auto open = [&] { return ref.get(areas) != nullptr; };
    auto select = [&] { makeCurrent(areas, start); };
    long visited = 0;
    // A constant .T. is not evaluated; a counting block around one still counts every visit.
    const ConditionShape whileShape(scope.whileBlock), forShape(scope.forBlock);
    auto holds = [&](const Value& block, const ConditionShape& shape) {
        if (!shape.alwaysTrue()) return evalCondition(block, operation);
        shape.count();
        return true;
    };
    // One visit of the current record; false ends the scan.
    auto visit = [&]() -> bool {
        select();
        if (!scope.whileBlock.isNil()) {
            bool ok = holds(scope.whileBlock, whileShape);
            if (!open() || !ok) return false;
        }
        ++visited;
        bool match = true;
        if (!scope.forBlock.isNil()) {
            select();
            match = holds(scope.forBlock, forShape);
            if (!open()) return false;
        }
        if (match) {
            select();
            ScanStep step = onMatch();
            if (!open() || step == ScanStep::Stop) return false;
        }
        return true;
    };
    auto natural = [&] {
        OrderHooks* h = area->orderHooks();
        return !(h && h->controlling());
    };

    if (scope.record) {
        start.goTo(*scope.record);
        if (open() && !area->eof() && area->recordVisible()) visit();
        return visited;
    }
    if (scope.next == 0) return 0;  // no record to visit: the pointer stays wherever it stands
    if (scope.fromTop()) {
        start.goTop();
    } else if (!start.eof() && !start.currentLetThrough()) {
        // The current record is hidden (filter or deleted set after positioning) or outside the controlling
        // order or its scopes (reached by GOTO): go on from where it stands.
        start.skip(1);
    }
    ScanCounter counter;
    for (;;) {
        if (!open() || area->eof()) break;
        counter.passed();
        if (scope.next >= 0 && visited >= scope.next) break;
        if (scope.lastRecno != 0 && area->recNo() > scope.lastRecno) {
            if (natural()) break;
            area->skip(1);
            continue;
        }
        if (!visit()) break;
        area->skip(1);
    }
    return visited;
}

}  // namespace xpp
