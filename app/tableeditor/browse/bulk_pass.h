// The scope passes that the bulk commands share: a first pass that chooses the records of a For, While,
// Next and Rest scope, and a work pass that locks and changes exactly those records, with the bulk dialog's
// progress bar following the work; past a moment the dialog's Esc, close box and "Close" stop them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/tableeditor/core/scope_group.h"
#include "app/tableeditor/core/stop_request.h"

namespace zy {

class ProgressBar;

// Says "Warning!  Scope or filter set." when the current area has a filter or a scope; the run goes on.
void WarnScopeOrFilter();

// How a work pass ended: whether it ran to its end (not after a break, which is not passed on) or its user
// stopped it, how many records it changed of how many it chose, and the records it left because another
// user held them locked.
struct BulkPassResult {
    bool completed = false;
    bool stopped = false;
    bool chose = false;  // the first pass ran through and chose `chosen` records
    std::uint32_t chosen = 0;
    std::uint32_t changed = 0;    // records `work` ran on
    std::uint32_t left = 0;       // records left locked
    std::uint32_t firstLeft = 0;  // the first of them in the pass's order; 0 when none
};

// Runs the two passes on the current area with its notifications suspended. The first pass visits the
// scope (from the top without While, Next or Rest, else from the current record) and keeps the number of
// every record whose For holds; `bar` (the bulk dialog's progress bar; null: none) advances once per
// visited record, then its range becomes 1 to one more than their count and it shows.
// The work pass then visits exactly those records, advancing the bar, and runs `work` on each one that
// RecLock locks (the others, held by another user, are left alone and counted). Afterwards, also when the
// error handler broke off a pass or a write: every area is committed and unlocked, the notifications resume,
// the bar hides, the pointer goes back to `nRecord` and the focused browse is refreshed. A For or While that
// fails on a record (it does not evaluate, or gives no logical value), or a write that the system refuses (in
// the pass or in the commit), stops the passes there, and then the user is told which text and where, or
// which file and why; what was written before stays.
// When the passes run longer than a moment, the bar shows (during the first pass over the table's record
// count) and `stop` is asked at every report of the passes' moves (every ScanCounter::kEvery records); a
// yes stops the passes there: the records changed before stay changed, and the run ends as above.
BulkPassResult RunBulkPass(const ScopeClauses& clauses, std::uint32_t nRecord, ProgressBar* bar,
                           const std::function<void()>& work, const StopControls& stop = {});

// Tells the user how a run ended, under `title`: "Finished" when the pass ran to its end and changed every
// chosen record; "Finished, but 1 record was locked and not updated (the first is record 4)" when it left
// records locked by another user; after a break, only the records left (the break has been told). A stopped
// run says how far it went: "Stopped: 120 of 5000 records were updated", with the records left locked after
// it ("; 1 record was locked and not updated (the first is record 4)"); stopped while the records were being
// chosen: "Stopped: no record was updated".
void TellBulkEnd(const BulkPassResult& result, const std::string& title);

}  // namespace zy
