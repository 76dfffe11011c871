/*
 * Holds one process-wide pause length in an atomic and puts the calling thread to sleep for it;
 * relaxed order is enough because the number guards no other data.
 */
#include "platform/dbe/order_write_pause.h"

#include <atomic>
#include <thread>

namespace xpp {

namespace {

// Program-wide test switch (see setOrderWritePauseForTesting), in microseconds.
std::atomic<long long> writePause{0};

}  // namespace

void setOrderWritePauseForTesting(std::chrono::microseconds pause) {
    writePause.store(pause.count(), std::memory_order_relaxed);
}

void pauseAfterOrderWrite() {
    const long long us = writePause.load(std::memory_order_relaxed);
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

}  // namespace xpp
