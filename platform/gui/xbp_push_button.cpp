/*
 * Shows a push button with either a text or a picture and turns a press into EVENT_ACTIVATE. The
 * click handler in the widget merely posts that event; handleEvent later takes it and runs
 * onActivate(), which fires the `activate` slot. Enter joins the same path by calling click().
 */
#include "platform/gui/xbp_push_button.h"

#include <QKeyEvent>
#include <QPushButton>

#include "platform/gui/pictures.h"
#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

// Each branch clears what the other one sets, so a change from picture to text leaves no old icon
// behind. A caption that is neither number nor string gives a blank button.
void showCaption(QPushButton* b, const Value& caption) {
    if (caption.isNumber()) {
        b->setText(QString());
        b->setIcon(guiimpl::pictureIcon(int(caption.num())));
        b->setIconSize(QSize(24, 24));
    } else {
        b->setIcon(QIcon());
        b->setText(caption.isString() ? guiimpl::mnemonicToQt(caption.str()) : QString());
    }
}

// Enter typed on the button presses it, as Space does, and goes no further: the window never takes it for
// its own.
class PushButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so that one is masked out; Ctrl+Enter
        // and the like go to the base class.
        if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A held key repeats; the repeats are swallowed, so one long press activates once.
            if (!e->isAutoRepeat()) click();
            e->accept();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

}  // namespace

bool XbpPushButton::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpPushButton") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpPushButton::createWidget(QWidget* qtParent) {
    auto* b = new PushButton(qtParent);
    b->setAutoDefault(false);
    showCaption(b, caption);
    QObject::connect(b, &QPushButton::clicked, b, [post = poster()] { post(EVENT_ACTIVATE); });
    return b;
}

bool XbpPushButton::setCaption(const Value& c) {
    caption = c;
    return withWidget([&](QWidget* w) { showCaption(static_cast<QPushButton*>(w), c); });
}

void XbpPushButton::onActivate() {
    fire(activate);
}

void XbpPushButton::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    if (nEvent == EVENT_ACTIVATE)
        onActivate();
    else
        XbpWindow::handleEvent(nEvent, mp1, mp2);
}

}  // namespace xpp
