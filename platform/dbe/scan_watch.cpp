#include "platform/dbe/scan_watch.h"

#include <utility>

namespace xpp {

namespace {

// The innermost watch of the calling thread; a thread's watches live on its stack.
thread_local ScanWatch* tWatch = nullptr;

}  // namespace

ScanWatch::ScanWatch(Fn watch) : watch_(std::move(watch)), outer_(tWatch) {
    tWatch = this;
}

ScanWatch::~ScanWatch() {
    tWatch = outer_;
}

ScanWatch* ScanWatch::current() {
    return tWatch;
}

bool scanWatched() {
    return tWatch != nullptr;
}

void ScanCounter::report() {
    const std::uint32_t n = count_;
    count_ = 0;
    if (tWatch && !tWatch->ask(n)) throw ScanStopped();
}

}  // namespace xpp
