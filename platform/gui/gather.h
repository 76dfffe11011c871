// GATHER: writes the values of a form's data-bound controls through their data links.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/data_bound.h"

namespace xpp {

// Asks each control of the list, in order, for its data, which a control with a data link writes through
// it (entry fields, a combo box's entry part, multi-line edits, check boxes, spin buttons). Null entries and
// controls without a data link are passed over. A run-time error of a data link goes to the caller's error
// handler; the controls after it are then not asked.
void gather(const std::vector<std::shared_ptr<DataBound>>& controls);

}  // namespace xpp
