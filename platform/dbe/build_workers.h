// How many threads an order build evaluates keys and sorts on.
#pragma once

#include <cstdint>

namespace xpp {

// Threads for a build over `records` records: the cores this process may run on, never more than the records
// call for (one per 16,384 records), and one on a one-core machine.
int buildWorkers(std::uint64_t records);

// Program-wide: fixes the number of threads of every build from now on (1: the one-core path); 0 (the
// default) goes back to the machine's cores. A fixed number is limited by the records only (one per
// record), so that tests can split small tables. For tests and benchmarks.
void setBuildWorkers(int workers);

}  // namespace xpp
