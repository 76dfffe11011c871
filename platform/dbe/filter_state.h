// What a work area lets through beyond SET DELETED: the user's filter (DBSETFILTER) and the scope that a
// selective relation without an order puts on its child. Both live beside the area and are combined into
// the area's single filter hook.
#pragma once

#include <functional>
#include <string>

#include "platform/dbe/work_area.h"
#include "platform/value/value.h"

namespace xpp {

// Makes `block` (with its `text`) the area's filter; NIL removes it.
void setAreaFilter(WorkArea& area, const Value& block, std::string text);
Value areaFilterBlock(const WorkArea& area);  // NIL when none
// Sets (or, with an empty function, removes) the relation scope of a child area. The predicate is asked
// with the candidate record loaded in the child.
void setRelationScope(WorkArea& area, std::function<bool(WorkArea&)> scope);
bool hasRelationScope(const WorkArea& area);

}  // namespace xpp
