/*
 * An application-wide event filter, installed and deleted in the GUI thread, raises an atomic
 * counter that other threads can read.
 */
#include "support/gui_key_arrivals.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

#include "platform/gui/gui_thread.h"

namespace xpp::test {

namespace {

class ArrivalFilter : public QObject {
  public:
    ArrivalFilter(QObject* owner, std::shared_ptr<std::atomic<int>> count)
        : QObject(owner), count_(std::move(count)) {}

  private:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Qt passes a window's key press on to a widget, so counting at the QWindow alone gives 1
        // per press; spontaneous() leaves out events the program sent itself.
        if (e->type() == QEvent::KeyPress && e->spontaneous() && qobject_cast<QWindow*>(o)) ++*count_;
        return false;
    }
    std::shared_ptr<std::atomic<int>> count_;
};

}  // namespace

KeyArrivals::KeyArrivals() {
    filter_ = guiCall([this]() -> QObject* {
        auto* f = new ArrivalFilter(qApp, count_);
        qApp->installEventFilter(f);
        return f;
    });
}

KeyArrivals::~KeyArrivals() {
    guiCall([this] { delete filter_; });
}

}  // namespace xpp::test
