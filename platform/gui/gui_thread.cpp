#include "platform/gui/gui_thread.h"

#include "platform/sys/tone.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace xpp {

namespace {

QtMessageHandler gQtDefaultHandler = nullptr;  // set once when the GUI thread starts

// Drops the offscreen platform's notes that it cannot do some window-system request; passes on the rest.
void filterQtMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type == QtWarningMsg && msg.startsWith(QLatin1String("This plugin does not support"))) return;
    if (gQtDefaultHandler) gQtDefaultHandler(type, ctx, msg);
}

// The one Qt application of the process, run by its own thread; program-wide by nature.
class GuiHost {
  public:
    GuiHost() {
        thread_ = std::thread([this] { run(); });
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return invoker_ != nullptr; });
    }

    // Ends the Qt application at program exit; every later runInGui does nothing.
    void shutdown() {
        {
            std::lock_guard lock(mu_);
            if (stopped_) return;
            stopped_ = true;
        }
        QMetaObject::invokeMethod(
            invoker_, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        thread_.join();
    }

    bool isGuiThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    bool stopped() {
        std::lock_guard lock(mu_);
        return stopped_;
    }

    QObject* invoker() const { return invoker_; }

  private:
    void run() {
        static int argc = 1;
        static char name[] = "zyutility";
        static char* argv[] = {name, nullptr};
        gQtDefaultHandler = qInstallMessageHandler(filterQtMessages);
        // Neither the application nor its windows are deleted at exit: by then Qt's own program-wide objects
        // may already be gone, and the process ends anyway.
        auto* app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        auto* invoker = new QObject;
        {
            std::lock_guard lock(mu_);
            invoker_ = invoker;
        }
        cv_.notify_all();
        app->exec();
    }

    std::thread thread_;
    std::mutex mu_;
    std::condition_variable cv_;
    QObject* invoker_ = nullptr;
    bool stopped_ = false;
};

// Never deleted: objects destroyed late at exit may still ask for it, and then find it stopped.
GuiHost& host() {
    static GuiHost* h = [] {
        auto* created = new GuiHost;
        std::atexit([] { host().shutdown(); });
        // Tones become the window system's beep once there is a GUI.
        setToneSounder([](int, int) { postToGui([] { QApplication::beep(); }); });
        return created;
    }();
    return *h;
}

}  // namespace

bool isGuiThread() {
    return host().isGuiThread();
}

void runInGui(const std::function<void()>& fn) {
    GuiHost& h = host();
    if (h.isGuiThread()) {
        fn();
        return;
    }
    if (h.stopped()) return;
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        h.invoker(),
        [&] {
            try {
                fn();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
}

void postToGui(std::function<void()> fn) {
    GuiHost& h = host();
    if (h.stopped()) return;
    QMetaObject::invokeMethod(h.invoker(), std::move(fn), Qt::QueuedConnection);
}

}  // namespace xpp
