// Bulk delete and recall: the deletion mark set on, or taken from, many records of the focused table.
#pragma once

#include <cstdint>
#include <string>

#include "app/tableeditor/core/stop_request.h"

namespace zy {

class ProgressBar;

// Marks deleted (lDelete) or recalls the records that the clauses choose (see RunBulkPass; `bar`, the
// dialog's progress bar, follows the passes; null: none), after the question "Bulk delete records?" /
// "Bulk recall records?". Ends with its message when a clause cannot be evaluated; says how the pass ended
// (TellBulkEnd): "Finished", and how many records another user held locked. A run-time error goes to the
// error handler; a break in the passes ends them (their own clean-up done), one before them is passed on.
void DeleteRecallData(bool lDelete, const std::string& cFor, const std::string& cWhile, std::int64_t nNext,
                      bool lRest, ProgressBar* bar, const StopControls& stop = {});

}  // namespace zy
