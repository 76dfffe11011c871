// Applying a dictionary to the tables of a target folder: a missing table is created empty, a table whose
// structure differs is rebuilt in the stored structure keeping its own records, and the table's orders are
// built from their definitions (apply_change.h says how each is made so that it can be taken back).
//
// Nothing here shows a window or a box: what the user is to be told comes back as notes, and the caller's
// window says it. No run-time error met on the way ends the program: an error the handler may answer goes to
// it as everywhere, every other one stops the run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/tableeditor/dictionary/apply_change.h"
#include "app/tableeditor/dictionary/apply_definition.h"

namespace zy {

class ProgressBar;

// One run of a dictionary over the folder `applyDir`, its tables applied one after the other in the calling
// thread's work areas (the current area is the same after each). Until finish(), the originals of every
// table the run changed are kept, so that a stop on any table puts every table of the run back as it was.
// `records`, when given, shows the records of each import and the keys of each order being built.
class ApplyRun {
  public:
    explicit ApplyRun(std::string applyDir, std::shared_ptr<ProgressBar> records = {});
    // A run that neither finished nor stopped (a break left it) puts every table back.
    ~ApplyRun();
    ApplyRun(const ApplyRun&) = delete;
    ApplyRun& operator=(const ApplyRun&) = delete;

    // Applies `def` to its table. On Stopped every table of the run is back as it was already, and the notes
    // end with why the run stopped and what could not go back; no further table may be applied then.
    ApplyTableResult apply(const ApplyTableDef& def);
    // The run's changes are final: the kept originals go. Answers what would not go.
    std::vector<std::string> finish();

  private:
    ApplyTableResult applyIn(const ApplyTableDef& def, const std::string& name);
    std::vector<std::string> putBackAll();

    const std::string applyDir_;
    const std::shared_ptr<ProgressBar> records_;
    std::vector<std::unique_ptr<ApplyChange>> changes_;  // each table's, in the run's order
};

// Applies `def` to the table of that file name in `applyDir` as a run of its own, finished at once.
ApplyTableResult ApplyToTable(const ApplyTableDef& def, std::string_view applyDir,
                              const std::shared_ptr<ProgressBar>& records = {});

}  // namespace zy
