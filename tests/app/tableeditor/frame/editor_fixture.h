// A table editor running in a thread of its own, as the utility window starts it, and the means to look at
// it from the test: its main window, and code run inside its thread.
#pragma once

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/tableeditor/core/xbp_main_dialog.h"
#include "app/tableeditor/frame/db_app_sys.h"
#include "app/tableeditor/frame/kestrix.h"
#include "platform/gui/gui_internal.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/sys/events.h"
#include "platform/sys/thread.h"
#include "support/gui_driver.h"

namespace zytest {

// The editor main windows on screen now.
inline std::vector<std::shared_ptr<zy::XbpMainDialog>> EditorWindows() {
    std::vector<std::shared_ptr<zy::XbpMainDialog>> found;
    xpp::runInGui([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto main = std::dynamic_pointer_cast<zy::XbpMainDialog>(xpp::guiimpl::xbpOf(w)))
                if (main->status() == xpp::XBP_STAT_CREATE) found.push_back(main);
    });
    return found;
}

// Runs `fn` in the thread that owns `w`, taken from that thread's queue like any event; waits for it.
// False when it did not run within the driver's bound.
inline bool RunInOwner(const xpp::XbpWindowRef& w, std::function<void()> fn) {
    struct Probe : xpp::EventTarget {
        int owner = 0;
        std::function<void()> fn;
        std::promise<void> done;
        std::string className() const override { return "Probe"; }
        void handleEvent(int, const xpp::Value&, const xpp::Value&) override {
            fn();
            done.set_value();
        }
        int ownerThread() const override { return owner; }
    };
    auto probe = std::make_shared<Probe>();
    probe->owner = w->ownerThread();
    probe->fn = std::move(fn);
    auto future = probe->done.get_future();
    if (!xpp::postAppEvent(xpp::EVENT_USER, {}, {}, probe)) return false;
    return future.wait_for(std::chrono::milliseconds(xpp::test::GuiDriver::kBoundMs)) ==
           std::future_status::ready;
}

// Posts `fn` to the thread that owns `w`, to run there like any event, and returns at once: for a procedure
// that runs a modal loop of its own (the test then waits for its window). False when it could not be posted.
inline bool PostToOwner(const xpp::XbpWindowRef& w, std::function<void()> fn) {
    struct Runner : xpp::EventTarget {
        int owner = 0;
        std::function<void()> fn;
        std::string className() const override { return "Runner"; }
        void handleEvent(int, const xpp::Value&, const xpp::Value&) override { fn(); }
        int ownerThread() const override { return owner; }
    };
    auto runner = std::make_shared<Runner>();
    runner->owner = w->ownerThread();
    runner->fn = std::move(fn);
    return xpp::postAppEvent(xpp::EVENT_USER, {}, {}, runner);
}

// One editor: Kestrix(dir, owner, dbe) in a new thread; `main` its main window, set once the editor's loop
// runs.
class EditorThread {
  public:
    EditorThread(xpp::Value dir, xpp::Value owner, xpp::Value dbe) {
        const auto before = EditorWindows();
        thread_ = std::make_shared<xpp::Thread>();
        thread_->start([dir, owner, dbe] { zy::Kestrix(dir, owner, dbe); });
        xpp::test::GuiDriver::pumpUntil([&] {
            for (const auto& w : EditorWindows()) {
                bool known = false;
                for (const auto& b : before) known = known || b == w;
                if (!known && w->ownerThread() == thread_->threadID() && w->isVisible()) main = w;
            }
            return main != nullptr;
        });
        // The window shows before the settings are applied: wait until the editor's loop takes events.
        if (main) RunInOwner(main, [] {});
    }
    ~EditorThread() {
        if (thread_->active() && main) xpp::postAppEvent(xpp::EVENT_CLOSE, {}, {}, main);
        thread_->synchronize(xpp::test::GuiDriver::kBoundMs / 10);
    }
    EditorThread(const EditorThread&) = delete;
    EditorThread& operator=(const EditorThread&) = delete;

    // True once the editor's thread has ended (waits up to the driver's bound).
    bool ended() { return thread_->synchronize(xpp::test::GuiDriver::kBoundMs / 10); }
    bool running() const { return thread_->active(); }
    int threadId() const { return thread_->threadID(); }

    std::shared_ptr<zy::XbpMainDialog> main;

  private:
    std::shared_ptr<xpp::Thread> thread_;
};

}  // namespace zytest
