#include "platform/gui/activation_cause.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>

#include "platform/gui/app_event_filter.h"

namespace xpp::guiimpl {

namespace {

// Set on a top-level window the program shows or activates, until it is active.
constexpr const char* kByProgramProp = "xbpActivatedByProgram";

class ActivationCauses : public QObject {
  public:
    using QObject::QObject;

    static ActivationCauses& instance() { return appEventFilter<ActivationCauses>(); }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (!o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Show && !w->isActiveWindow()) {
            w->setProperty(kByProgramProp, true);
        } else if (e->type() == QEvent::WindowActivate) {
            // Kept for the window deactivated now, which may hear of it after this one.
            lastActivated_ = w;
            lastByProgram_ = w->property(kByProgramProp).toBool();
            w->setProperty(kByProgramProp, QVariant());
        }
        return false;
    }

    bool takenByUser(const QWidget* from) const {
        const QWidget* now = QApplication::activeWindow();
        // No window of the program is active after it while it is still shown: the keyboard went to another
        // program's window (a click on it, a key of the window manager), which the program never asks for.
        if (!now) return from && from->isVisible();
        if (now == from || !now->isVisible()) return false;
        return now == lastActivated_ ? !lastByProgram_ : !now->property(kByProgramProp).toBool();
    }

  private:
    QPointer<QWidget> lastActivated_;  // the window activated last, and whether the program made it so
    bool lastByProgram_ = false;
};

}  // namespace

void watchActivationCauses() {
    ActivationCauses::instance();
}

void noteProgramActivation(QWidget* top) {
    if (top && !top->isActiveWindow()) top->setProperty(kByProgramProp, true);
}

bool keyboardTakenByUser(const QWidget* from) {
    return ActivationCauses::instance().takenByUser(from);
}

}  // namespace xpp::guiimpl
