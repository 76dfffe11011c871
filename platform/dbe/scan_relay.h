// A move that runs on a thread of its own as part of the calling thread's work (pack writes its records
// there while the orders are built here) reports through a relay: the calling thread's watch, which alone may
// show progress, hears the side's reports along with its own, and its stop reaches the side at the side's
// next report.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/dbe/scan_watch.h"

namespace xpp {

class ScanRelay {
  public:
    // Made on the calling thread, under its watch (if any). While it lives, that thread's reports reach its
    // watch together with the side's reports gathered since; a watch that answers false stops both.
    ScanRelay();
    ~ScanRelay();
    ScanRelay(const ScanRelay&) = delete;
    ScanRelay& operator=(const ScanRelay&) = delete;

    // The side's part, made on the side thread for the length of its move: the move's reports go to the
    // relay, and it stops (ScanStopped) at its first report after the calling thread's watch stopped the
    // run. Its end tells the relay that the side is done, however it ended.
    class Side {
      public:
        explicit Side(ScanRelay& relay);
        ~Side();
        Side(const Side&) = delete;
        Side& operator=(const Side&) = delete;

      private:
        ScanRelay& relay_;
        std::optional<ScanWatch> watch_;
    };

    // On the calling thread, its own part done: hands the side's reports to the watch as they come until
    // the side is done. Raises ScanStopped when the watch answers false; the side then stops at its next
    // report.
    void awaitSide();

  private:
    bool deliver(std::uint32_t own);
    bool heardFromSide(std::uint32_t passed);
    void sideEnded();

    ScanWatch* outer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t unheard_ = 0;  // records the side reported that the watch has not heard yet
    bool ended_ = false;
    bool stopped_ = false;
    std::optional<ScanWatch> here_;
};

}  // namespace xpp
