// Applying a dictionary to one table of a target folder: a missing table is created empty, a table whose
// structure differs is rebuilt in the stored structure keeping its own records, and the table's orders are
// built from their definitions.
//
// A rebuild never puts the table at risk: it fills a temporary table beside it from the table itself
// (deleted records with their marks), and only when every record arrived are the originals (table, memo
// files, and the index files the rebuild makes anew) moved aside, the new files moved in and the orders
// built; any failure on the way puts the originals back, and they are removed only at the end. A temporary
// or set-aside file that this run did not make is never touched: the table is then left alone.
#pragma once

#include <memory>
#include <string_view>

#include "app/tableeditor/dictionary/apply_definition.h"

namespace zy {

class ProgressBar;

enum class ApplyOutcome {
    Kept,     // the table exists with the stored structure (or could not be opened to compare) and stays
    Created,  // the table was missing and has been created empty
    Rebuilt,  // the table has been rebuilt in the stored structure with its records
    Skipped,  // the table was left alone; the user has been told why, and the run may go on
    Stopped,  // a step failed; the user has been told, the table is as it was, and the run must stop
};

struct ApplyTableResult {
    ApplyOutcome outcome = ApplyOutcome::Kept;
    bool indexed = false;  // every order of the definitions was built
};

// Applies `def` to the table of that file name in `applyDir`, in the calling thread's work areas (the
// current area is the same afterwards). `records`, when given, shows the records of the import and the
// keys of each order being built. Run-time errors go to the thread's handler; when it breaks, the table is
// put back as it was and the outcome is Stopped.
ApplyTableResult ApplyToTable(const ApplyTableDef& def, std::string_view applyDir,
                              const std::shared_ptr<ProgressBar>& records = {});

}  // namespace zy
