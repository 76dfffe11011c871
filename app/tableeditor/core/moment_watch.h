// The watch every long run of the table editor's thread lives under: for a moment it runs unseen; past the
// moment it shows its progress and asks, at each report of its moves, whether its user stopped it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/dbe/scan_watch.h"

namespace zy {

// How long a run goes on before it shows its progress and may be stopped, in seconds of the program's clock.
inline constexpr double kLongRunMoment = 0.5;

// While it lives, the moves of the calling thread report to it (xpp::ScanWatch). Within kLongRunMoment of
// its making every report lets the run go on; the first report past it calls `show`, and that report and
// every later one call `stopAsked`: a yes stops the run there (xpp::ScanStopped).
class MomentWatch {
  public:
    MomentWatch(std::function<void()> show, std::function<bool()> stopAsked);
    MomentWatch(const MomentWatch&) = delete;
    MomentWatch& operator=(const MomentWatch&) = delete;

    // Whether the moment passed and the run showed itself.
    bool shown() const { return shown_; }

  private:
    bool report();

    std::function<void()> show_;
    std::function<bool()> stopAsked_;
    double started_;
    bool shown_ = false;
    xpp::ScanWatch watch_;
};

}  // namespace zy
