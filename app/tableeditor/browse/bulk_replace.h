// Bulk replace: one field of many records of the focused table set to one computed value.
#pragma once

#include <cstdint>
#include <string>

#include "app/tableeditor/core/stop_request.h"

namespace zy {

class ProgressBar;

// Replaces the field of the focused browse's column in the records that the clauses choose (see
// RunBulkPass; `bar`, the dialog's progress bar, follows the passes; null: none) by the value of `obj`,
// computed once on the current record. Ends silently for a blank `obj` or a column without a field; ends
// with its message when a clause cannot be evaluated or the value's type is not the field's; asks "FIELD
// with VALUE?" first. Says how the pass ended (TellBulkEnd): "Finished", and how many records another user
// held locked, or how far a run that `stop` stopped went. A run-time error goes to the error
// handler; a break in the passes ends them (their own clean-up done), one before them is passed on. The
// texts are as the table takes them (TypedTextsToTable): the value is stored as it comes.
void ReplaceData(const std::string& obj, const std::string& cFor, const std::string& cWhile,
                 std::int64_t nNext, bool lRest, ProgressBar* bar, const StopControls& stop = {});

}  // namespace zy
