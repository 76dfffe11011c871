// Filters of the current work area: records for which the filter is false are invisible to skip, top,
// bottom, DbSkipper, DBEVAL, locate, import and export (GOTO still reaches them).
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// DBSETFILTER(block, text): the filter is evaluated with the area current on every record a move
// considers; a result that is not logical raises a run-time error (genCode 2) from that move. The pointer
// does not move; clients get NOTIFY_TABLE_CHANGED. Raises 68 without a table and 2 when `block` is no
// block.
void dbSetFilter(const Value& block, std::string_view text = {});
// DBFILTER(): the filter's text; "" when there is none (or when the area is not in use).
std::string dbFilter();
// DBCLEARFILTER(): removes the filter; clients get NOTIFY_TABLE_CHANGED. Nothing when there is none.
void dbClearFilter();

}  // namespace xpp
