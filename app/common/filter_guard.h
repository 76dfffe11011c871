// Moves of a browse over a work area whose filter the user typed.
#pragma once

#include <functional>

#include "platform/value/value.h"

namespace zy {

// Runs `move`, a move of a browse's navigation block in the current work area, and answers its result. A
// filter the user typed may fail on a record that the move comes to (it was tried on one record only when
// it was set): the move ends there, the filter is removed, the user is told on which record it failed, and
// `fallback` is answered; the browse shows the whole table from its next refresh on. Without a filter the
// move runs as it is.
xpp::Value FilterGuarded(const xpp::Value& fallback, const std::function<xpp::Value()>& move);

}  // namespace zy
