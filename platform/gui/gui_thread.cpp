#include "platform/gui/gui_thread.h"

#include "platform/gui/activation_cause.h"
#include "platform/gui/gui_internal.h"
#include "platform/gui/shared_palette_style.h"
#include "platform/gui/shown_window_keys.h"
#include "platform/gui/thread_windows.h"
#include "platform/sys/thread.h"
#include "platform/sys/thread_id.h"
#include "platform/sys/tone.h"

#include <unistd.h>
#include <QApplication>
#include <QMetaObject>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace xpp {

namespace {

QtMessageHandler gQtDefaultHandler = nullptr;  // set once when the GUI thread starts

// Drops the offscreen platform's notes that it cannot do some window-system request; passes on the rest.
void filterQtMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type == QtWarningMsg && msg.startsWith(QLatin1String("This plugin does not support"))) return;
    if (gQtDefaultHandler) gQtDefaultHandler(type, ctx, msg);
}

// One blocking call into the GUI thread. The caller waits until the call has run, or until the GUI thread
// has stopped without running it; a call the GUI thread reaches after its caller gave up does not run.
struct GuiCall {
    std::mutex mu;
    std::condition_variable cv;
    bool started = false;
    bool done = false;
    bool abandoned = false;
};

// The one Qt application of the process, run by its own thread; program-wide by nature.
class GuiHost {
  public:
    GuiHost() {
        thread_ = std::thread([this] { run(); });
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return invoker_ != nullptr; });
    }

    // Ends the Qt application at program exit; every later runInGui does nothing, and calls waiting for the
    // GUI thread return. Called by the exit handler (the main thread).
    void shutdown() {
        {
            std::lock_guard lock(mu_);
            if (stopping_) return;
            stopping_ = true;
        }
        // exit(), not quit(): quit() first asks every window to close, and ours refuse (their owner thread
        // decides), which would keep the application running.
        if (isGuiThread()) {  // exit() called in the GUI thread: it cannot wait for itself
            QCoreApplication::exit(0);
            return;
        }
        QMetaObject::invokeMethod(
            invoker_, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return finished_; });
    }

    bool isGuiThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    bool stopped() {
        std::lock_guard lock(mu_);
        return stopping_ || finished_;
    }

    // Runs `fn` in the GUI thread and waits; false when the GUI thread stopped first (fn did not run).
    bool call(const std::function<void()>& fn) {
        auto c = std::make_shared<GuiCall>();
        {
            std::lock_guard lock(mu_);
            if (stopping_ || finished_) return false;
            waiting_.push_back(c);
        }
        QMetaObject::invokeMethod(
            invoker_,
            [c, &fn] {
                {
                    std::lock_guard lock(c->mu);
                    if (c->abandoned) return;
                    c->started = true;
                }
                fn();
                {
                    std::lock_guard lock(c->mu);
                    c->done = true;
                }
                c->cv.notify_all();
            },
            Qt::QueuedConnection);
        bool ran = false;
        {
            std::unique_lock lock(c->mu);
            c->cv.wait(lock, [&] { return c->done || c->abandoned; });
            ran = c->done;
        }
        std::lock_guard lock(mu_);
        std::erase(waiting_, c);
        return ran;
    }

    void post(std::function<void()> fn) {
        std::lock_guard lock(mu_);
        if (stopping_ || finished_) return;
        QMetaObject::invokeMethod(invoker_, std::move(fn), Qt::QueuedConnection);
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
        // The application owns its style.
        QApplication::setStyle(new guiimpl::SharedPaletteStyle);
        // Qt's start sets the C library's locale, a setting of the whole process, from the desktop's. Numbers
        // in files, keys and expressions are written and read with a point under every locale: the program's
        // own conversions never ask the C library's locale, and LC_NUMERIC is put back to "C" for any call
        // that would. Letters (LC_CTYPE) stay the desktop's, for its keyboard's compose and input methods.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(false);
        guiimpl::keepKeysInShownWindows();
        guiimpl::watchActivationCauses();
        // The pixmap cache is made now, before the exit handler is registered, so that the handler stops this
        // thread before the cache is destroyed at exit; its timer then belongs to a thread that has ended.
        QPixmap unused;
        QPixmapCache::find(QStringLiteral("zy-first"), &unused);
        auto* invoker = new QObject;
        {
            std::lock_guard lock(mu_);
            invoker_ = invoker;
        }
        cv_.notify_all();
        app->exec();
        // Qt's program-wide objects that keep timers are torn down at exit by the main thread: stop their
        // timers here, in the thread that started them.
        QPixmapCache::clear();
        std::vector<std::shared_ptr<GuiCall>> waiting;
        {
            std::lock_guard lock(mu_);
            finished_ = true;
            waiting = waiting_;
        }
        // Calls queued behind the quit never run: release their callers.
        for (const auto& c : waiting) {
            {
                std::lock_guard lock(c->mu);
                if (c->started) continue;
                c->abandoned = true;
            }
            c->cv.notify_all();
        }
        cv_.notify_all();
        // The thread does not end before the process does: its event dispatcher would go with it, and Qt's
        // reader of the X connection, which goes on running, wakes that dispatcher for every event the X
        // server still sends.
        std::unique_lock lock(mu_);
        for (;;) cv_.wait(lock);
    }

    std::thread thread_;
    std::mutex mu_;
    std::condition_variable cv_;
    QObject* invoker_ = nullptr;
    bool stopping_ = false;                          // shutdown() asked the application to quit
    bool finished_ = false;                          // the Qt application has returned
    std::vector<std::shared_ptr<GuiCall>> waiting_;  // calls whose callers wait
};

// Stops the GUI thread when the main thread's thread-local objects are destroyed: exit() does that before it
// destroys static objects or runs exit handlers. The main thread never ends otherwise.
struct StopAtMainThreadExit {
    ~StopAtMainThreadExit();
};

GuiHost& host();

StopAtMainThreadExit::~StopAtMainThreadExit() {
    host().shutdown();
}

void armMainThreadStop() {
    if (::getpid() != ::gettid()) return;
    thread_local StopAtMainThreadExit stopper;
    (void)stopper;
}

// Never deleted: objects destroyed late at exit may still ask for it, and then find it stopped.
GuiHost& host() {
    static GuiHost* h = [] {
        auto* created = new GuiHost;
        // For exit() from other threads; registered after the application and the Qt objects it made at once.
        std::atexit([] { host().shutdown(); });
        // Tones become the window system's beep once there is a GUI.
        setToneSounder([](int, int) { postToGui([] { QApplication::beep(); }); });
        // What the GUI layer noted of a thread (its focused control, the order its windows were active in)
        // goes with the thread.
        addThreadEndHook([] {
            const int id = threadId();
            guiimpl::forgetFocus(id);
            postToGui([id] { guiimpl::forgetActivations(id); });
        });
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
    armMainThreadStop();
    if (h.isGuiThread()) {
        fn();
        return;
    }
    std::exception_ptr failure;
    h.call([&] {
        try {
            fn();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) std::rethrow_exception(failure);
}

void postToGui(std::function<void()> fn) {
    host().post(std::move(fn));
}

}  // namespace xpp
