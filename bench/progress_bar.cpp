// A record loop of 1,000,000 steps that counts on a shown progress bar (offscreen), against the same loop
// with a bare counter. The bar wakes its painter once per 1 % of the range, which paints from its own
// thread. Target: under 0.1 s more than the bare loop on one core (run it with `taskset -c 0`).
#include <chrono>
#include <cstdio>

#include "app/common/progress_bar.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/sys/program_exit.h"

using namespace xpp;

namespace {

constexpr int kRecords = 1000000;

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// What the loop does per record besides counting, so that the compiler keeps the loop.
volatile double gSink = 0;

double bareLoop() {
    const auto start = std::chrono::steady_clock::now();
    double counter = 0;
    for (int i = 0; i < kRecords; ++i) {
        counter += 1;
        gSink = counter;
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

double barLoop(zy::ProgressBar& bar) {
    bar.minimum(1);
    bar.maximum(kRecords);
    bar.current(1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRecords; ++i) {
        bar.increment();
        gSink = i;
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main() {
    auto dlg = std::make_shared<XbpDialog>(XbpPartRef{}, XbpPartRef{}, Point{100, 100}, Size{400, 120});
    dlg->title = "Progress";
    dlg->create();
    auto bar = std::make_shared<zy::ProgressBar>(dlg->drawingArea(), XbpPartRef{}, Point{10, 40},
                                                 Size{300, 22}, PresParams{}, false);
    bar->create();
    double bare = 1e9, withBar = 1e9;
    for (int run = 0; run < 3; ++run) {
        bare = std::min(bare, bareLoop());
        withBar = std::min(withBar, barLoop(*bar));
    }
    std::printf(
        "1,000,000 records: bare loop %.4f s, with a shown progress bar %.4f s, extra %.4f s "
        "(target under 0.1 s)\n",
        bare, withBar, withBar - bare);
    bar->destroy();
    dlg->destroy();
    xpp::quit();
}
