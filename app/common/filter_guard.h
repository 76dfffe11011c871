// Moves of a table, or of a browse over it, under the filter the user typed.
#pragma once

#include <functional>

#include "platform/value/value.h"

namespace zy {

// Runs `move`, a move of the current area. The area's filter was tried on one record when it was set and
// may fail on a record the move comes to: the move ends there, the filter is removed and the user is told
// which text failed and where, as the stopped runs tell it ("Can't evaluate expression (Filter) on record
// 6: <error>. The filter is removed."); so is a memo the filter reads that its memo file holds damaged ("The
// memo in field NOTES of record 3 of <table> is damaged: <fault> in <memo file>. The filter is removed.").
// Every other error of the move goes to the error handler in force, as without a filter, and the filter
// stays; a break of that handler passes on. Without a filter the move runs
// as it is. Answers whether the move ran through.
bool MoveUnderFilter(const std::function<void()>& move);

// The same for a browse's navigation block: answers the move's result, or `fallback` when the filter failed
// (the browse shows the whole table from its next refresh on).
xpp::Value FilterGuarded(const xpp::Value& fallback, const std::function<xpp::Value()>& move);

}  // namespace zy
