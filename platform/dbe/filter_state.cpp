/*
 * Keeps, per thread and area, a filter block with its text and a relation scope, and folds both
 * into the one filter function an area has. Each setter changes its own part of the state and then
 * calls install(), which builds the function anew from both, so replacing one part leaves the
 * other in force.
 */
#include "platform/dbe/filter_state.h"

#include "platform/dbe/db_eval_area.h"
#include "platform/sys/release_at_end.h"

namespace xpp {

namespace {

struct FilterState {
    Value block;
    std::string text;
    std::function<bool(WorkArea&)> relationScope;
};

// Per thread, like the work areas they belong to.
thread_local AreaStateMap<FilterState> filters;

void install(WorkArea& area) {
    FilterState* st = filters.find(area);
    // With neither part left, the hook is removed and the entry erased, so records are no longer
    // tested.
    if (!st || (st->block.isNil() && !st->relationScope)) {
        area.setFilter(nullptr);
        if (st) filters.erase(area);
        return;
    }
    WorkArea* self = &area;
    // The hook holds its own copies, so a change to the state takes effect only through another
    // install().
    Value block = st->block;
    std::function<bool(WorkArea&)> scope = st->relationScope;
    area.setFilter(
        [self, block, scope]() -> bool {
            // The scope is asked first: a record outside it never reaches the user's block.
            if (scope && !scope(*self)) return false;
            if (block.isNil()) return true;
            // The filter names the area's fields: evaluate it with the area current.
            WorkAreas& areas = WorkAreas::forThisThread();
            int saved = areas.currentNumber();
            areas.select(self->number());
            const ReleaseAtEnd back([&areas, saved] { areas.select(saved); });
            return evalCondition(block, "DBSETFILTER");
        },
        st->text);
}

}  // namespace

void setAreaFilter(WorkArea& area, const Value& block, std::string text) {
    FilterState& st = filters.at(area);
    st.block = block;
    st.text = block.isNil() ? std::string() : std::move(text);
    install(area);
}

Value areaFilterBlock(const WorkArea& area) {
    FilterState* st = filters.find(area);
    return st ? st->block : Value();
}

void setRelationScope(WorkArea& area, std::function<bool(WorkArea&)> scope) {
    filters.at(area).relationScope = std::move(scope);
    install(area);
}

bool hasRelationScope(const WorkArea& area) {
    FilterState* st = filters.find(area);
    return st && st->relationScope;
}

}  // namespace xpp
