// Filling the temporary table of a rebuild with the records of the table it replaces.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbe/vfp_values.h"

namespace zy {

class ProgressBar;

// Appends every record of `file` (deleted ones with their marks, whatever the thread's deleted setting) to
// the empty table `temp`, both through `engine`, advancing `bar` (when given) once per record. True only
// when the import walked to the end, appended `expected` records and met no run-time error on the way,
// whatever the thread's handler answered to it; a break from the handler goes on to the caller. The records
// keep their numbers, and the autoincrement fields named in `counters` count on from there (dbKeepCounters).
// `temp` is closed again in every case.
bool ImportForApply(const std::string& file, const std::string& temp, const std::string& engine,
                    std::uint32_t expected, const std::vector<xpp::FieldCounter>& counters,
                    const std::shared_ptr<ProgressBar>& bar);

}  // namespace zy
