// Moves of a table under the filter the user typed.
#pragma once

#include <functional>

namespace zy {

// Runs `move`, a move of the current area. The area's filter was tried on one record when it was set and
// may fail on a record the move comes to: the move ends there, the filter is removed and the user is told
// which text failed and where, as the stopped runs tell it ("Can't evaluate expression (Filter) on record
// 6: <error>. The filter is removed."). Without a filter the move runs as it is. Answers whether the move
// ran through.
bool MoveUnderFilter(const std::function<void()>& move);

}  // namespace zy
