#include "platform/dbe/build_workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace xpp {

namespace {

// Program-wide by nature: a setting of the process, read by builds on any thread.
std::atomic<int> gFixedWorkers{0};

constexpr std::uint64_t kRecordsPerWorker = 16384;

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

int buildWorkers(std::uint64_t records) {
    const int fixed = gFixedWorkers.load(std::memory_order_relaxed);
    // A fixed number is taken as far as there are records; the machine's cores as far as the work pays.
    const std::uint64_t called =
        fixed > 0 ? records : records / kRecordsPerWorker + (records % kRecordsPerWorker != 0);
    const int wanted = fixed > 0 ? fixed : usableCores();
    return int(std::max<std::uint64_t>(1, std::min<std::uint64_t>(std::uint64_t(wanted), called)));
}

void setBuildWorkers(int workers) {
    gFixedWorkers.store(std::max(0, workers), std::memory_order_relaxed);
}

}  // namespace xpp
