#include "platform/dbe/scan_relay.h"

#include <algorithm>
#include <utility>

namespace xpp {

ScanRelay::ScanRelay() : outer_(ScanWatch::current()) {
    if (outer_) here_.emplace([this](std::uint32_t passed) { return deliver(passed); });
}

ScanRelay::~ScanRelay() = default;

ScanRelay::Side::Side(ScanRelay& relay) : relay_(relay) {
    if (relay_.outer_) watch_.emplace([this](std::uint32_t passed) { return relay_.heardFromSide(passed); });
}

ScanRelay::Side::~Side() {
    watch_.reset();
    relay_.sideEnded();
}

bool ScanRelay::deliver(std::uint32_t own) {
    if (!outer_) return true;  // no watch: the side reported nothing
    std::uint64_t side = 0;
    {
        std::lock_guard lock(mutex_);
        side = std::exchange(unheard_, 0);
    }
    // The side's records go to the watch in reports of ScanCounter::kEvery, as its moves made them.
    bool goOn = false;
    try {
        goOn = own == 0 || outer_->ask(own);
        while (goOn && side > 0) {
            const auto n = std::uint32_t(std::min<std::uint64_t>(side, ScanCounter::kEvery));
            side -= n;
            goOn = outer_->ask(n);
        }
    } catch (...) {
        // A watch that failed ends the run as well: the side need not go on.
        std::lock_guard lock(mutex_);
        stopped_ = true;
        throw;
    }
    if (!goOn) {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    return goOn;
}

bool ScanRelay::heardFromSide(std::uint32_t passed) {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    unheard_ += passed;
    changed_.notify_all();
    return true;
}

void ScanRelay::sideEnded() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

void ScanRelay::awaitSide() {
    for (;;) {
        bool ended = false;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return unheard_ > 0 || ended_; });
            ended = ended_;
        }
        if (!deliver(0)) throw ScanStopped();
        if (ended) return;
    }
}

}  // namespace xpp
