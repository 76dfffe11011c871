// Another window of the program beside a table window, as the utility window stands beside the table editor:
// made in the calling thread or, as the utility window runs, in a thread of its own that handles its events
// until the object ends. It holds one entry field over most of its client part, where keys typed after a
// click into it land.
#pragma once

#include <atomic>
#include <future>
#include <memory>

#include "platform/gui/create_control.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/events.h"
#include "platform/sys/thread.h"

namespace zytest {

class OtherWindow {
  public:
    explicit OtherWindow(bool ownThread) {
        if (!ownThread) {
            made_ = make();
            return;
        }
        std::promise<void> made;
        thread_ = std::make_shared<xpp::Thread>();
        thread_->start([this, &made] {
            auto m = make();
            made_ = m;
            made.set_value();
            while (!stop_) {
                xpp::Value mp1, mp2;
                xpp::EventTargetRef target;
                const int ev = xpp::appEvent(mp1, mp2, target, 1);
                if (target) target->handleEvent(ev, mp1, mp2);
            }
            m.dialog->destroy();
        });
        made.get_future().wait();
    }
    ~OtherWindow() {
        if (!thread_) {
            made_.dialog->destroy();
            return;
        }
        stop_ = true;
        thread_->synchronize(0);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    xpp::XbpDialog& dialog() const { return *made_.dialog; }
    // The entry field; what it holds is read with editBuffer() from any thread.
    xpp::XbpSle& field() const { return *made_.field; }

  private:
    struct Made {
        std::shared_ptr<xpp::XbpDialog> dialog;
        std::shared_ptr<xpp::XbpSle> field;
    };
    static Made make() {
        auto d = std::make_shared<xpp::XbpDialog>(xpp::XbpPartRef{}, xpp::XbpPartRef{}, xpp::Point{0, 0},
                                                  xpp::Size{200, 120}, xpp::PresParams{}, true);
        d->title = "Utility";
        d->create();
        auto f = xpp::createControl<xpp::XbpSle>(d->drawingArea(), xpp::Point{8, 8}, xpp::Size{170, 60});
        return {d, f};
    }
    Made made_;
    std::shared_ptr<xpp::Thread> thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace zytest
