#include "platform/dbe/db_eval_scan.h"

#include "platform/dbe/db_eval_area.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

[[noreturn]] void raiseArgument(std::string_view operation, const Value& v) {
    ErrorRef e = makeError(XPP_ERR_ARG_TYPE, 0, "Parameter has a wrong data type", std::string(operation),
                           Value::array({v}));
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

long countArgument(const Value& v, std::string_view operation) {
    if (v.isNil()) return 0;
    if (!v.isNumber()) raiseArgument(operation, v);
    double d = v.num();
    return d > 0 ? long(d) : 0;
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
    s.record = std::uint32_t(countArgument(record, operation));
    if (!rest.isNil()) {
        if (!rest.isLogical()) raiseArgument(operation, rest);
        s.rest = rest.log();
    }
    return s;
}

long scanArea(WorkArea& start, const ScanScope& scope, std::string_view operation,
              const std::function<ScanStep()>& onMatch) {
    AreaRef ref(start);
    long visited = 0;
    // One visit of the current record; false ends the scan.
    auto visit = [&](WorkArea& area) -> bool {
        makeCurrent(area);
        if (!scope.whileBlock.isNil()) {
            bool ok = evalCondition(scope.whileBlock, operation);
            if (!ref.get()) return false;
            if (!ok) return false;
        }
        ++visited;
        makeCurrent(area);
        bool match = scope.forBlock.isNil() || evalCondition(scope.forBlock, operation);
        if (!ref.get()) return false;
        if (match) {
            makeCurrent(area);
            ScanStep step = onMatch();
            if (!ref.get() || step == ScanStep::Stop) return false;
        }
        return true;
    };
    auto natural = [&](WorkArea& area) {
        OrderHooks* h = area.orderHooks();
        return !(h && h->controlling());
    };

    if (scope.record != 0) {
        start.goTo(scope.record);
        WorkArea* a = ref.get();
        if (a && !a->eof() && a->recordVisible()) visit(*a);
        return visited;
    }
    if (scope.fromTop()) {
        start.goTop();
    } else if (!start.eof() && !start.recordVisible()) {
        start.skip(1);  // the current record is hidden now (filter or deleted set after positioning)
    }
    for (;;) {
        WorkArea* a = ref.get();
        if (!a || a->eof()) break;
        if (scope.next > 0 && visited >= scope.next) break;
        if (scope.lastRecno != 0 && a->recNo() > scope.lastRecno) {
            if (natural(*a)) break;
            a->skip(1);
            continue;
        }
        if (!visit(*a)) break;
        if (WorkArea* b = ref.get()) b->skip(1);
    }
    return visited;
}

}  // namespace xpp
