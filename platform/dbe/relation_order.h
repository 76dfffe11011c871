// What relations need of the order layer: positioning a child through its orders. The order layer installs
// its functions once at start-up (program-wide); without them, or for a child without orders, a relation
// positions its child by record number.
#pragma once

#include "platform/dbe/work_area.h"
#include "platform/value/value.h"

namespace xpp {

struct RelationOrderOps {
    // Seeks `key` in the child's order named by `tag`: NIL is the controlling order; a text names a tag,
    // and a text of digits or a number that names no tag is an order position. Not found: end of file.
    // With `scope` true the child is also limited to the records whose key equals `key` (top and bottom
    // scope). Answers false, moving nothing, when the child has no order to seek in.
    bool (*seek)(WorkArea& child, const Value& tag, const Value& key, bool scope) = nullptr;
    // Removes the scope a selective seek set.
    void (*unscope)(WorkArea& child) = nullptr;
};

void setRelationOrderOps(const RelationOrderOps& ops);
const RelationOrderOps& relationOrderOps();

}  // namespace xpp
