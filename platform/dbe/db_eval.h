// DBEVAL: runs a block for the records of the current work area in a scope.
#pragma once

#include "platform/value/value.h"

namespace xpp {

// DBEVAL(action, for, while, next, record, rest) on the current area, with the scope rules of
// db_eval_scan.h: from the top when there is no WHILE, NEXT, RECORD or REST, else from the current record;
// `action` runs for every visited record whose FOR holds. It keeps skipping in the area where it started
// whatever area the blocks select, and that area is current again afterwards. The pointer is left where
// the scan stopped. Errors in the blocks propagate (the area stays usable). Raises 68 without a table and
// 2 for arguments of the wrong type or a FOR/WHILE that gives no logical. Answers the number of visited
// records.
long dbEval(const Value& action, const Value& forBlock = {}, const Value& whileBlock = {},
            const Value& next = {}, const Value& record = {}, const Value& rest = {});

}  // namespace xpp
