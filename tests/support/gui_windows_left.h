// The windows a test left open: noted when the scope starts, and closed as the user would close them when a
// fixture's TearDown asks, so that a failed case (one that stopped with a dialog showing) never leaves a
// window that a later case would take for its own or that keeps the thread it runs in from ending.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp::test {

class WindowsLeftOpen {
  public:
    // Notes the top-level windows showing now: they are never closed.
    WindowsLeftOpen();

    // Closes every top-level window shown since the scope began and showing still, except `keep` (what the
    // fixture closes itself, an editor's main window): message boxes with their escape button, windows with
    // their close box, over and over, since a window waiting on a modal one takes its close only once that
    // one ended. Handles this thread's events meanwhile, up to the driver's bound. Returns the titles of the
    // windows it found left open, each named once on the error stream.
    std::vector<std::string> closeLeft(const std::vector<XbpWindowRef>& keep = {});

  private:
    std::vector<std::weak_ptr<XbpWindow>> before_;
};

}  // namespace xpp::test
