// Which key and FOR expressions order builds hand to worker threads.
#pragma once

#include "platform/value/value.h"

namespace xpp {

class WorkArea;

// Whether `block` may be evaluated on workers' views of `area`: it reads nothing but the record (see
// readsRecordOnly), and each name it reads is a field of the area kept in the record itself (no memo).
bool runsOnWorkers(const Block& block, const WorkArea& area);

}  // namespace xpp
