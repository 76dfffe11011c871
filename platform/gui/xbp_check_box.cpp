/*
 * Keeps a button's on/off state in step between the program, the Qt widget and a data link. A
 * click travels from Qt's signal through the event poster to handleEvent(), which marks the state
 * changed before the slot runs. In the other direction setData() stores the state, makes it the
 * new base for undo() and shows it in the widget.
 */
#include "platform/gui/xbp_check_box.h"

#include <QCheckBox>
#include <QRadioButton>

#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

// The cast is unchecked: it holds because both createWidget() functions here build a
// QAbstractButton, and an override has to do the same.
QAbstractButton* button(QWidget* w) {
    return static_cast<QAbstractButton*>(w);
}

// A radio button that the program may select beside its siblings: only the user's click (or Space) selects it
// and clears the other radio buttons of its parent.
class RadioButton : public QRadioButton {
  public:
    // Qt's own exclusivity would also act on setChecked() and so clear siblings that the program
    // selected.
    explicit RadioButton(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

  protected:
    void nextCheckState() override {
        // Set rather than toggled, so a second click leaves the button selected.
        setChecked(true);
        if (!parentWidget()) return;
        for (auto* other : parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != this) other->setChecked(false);
    }
};

}  // namespace

QWidget* XbpCheckBox::createWidget(QWidget* qtParent) {
    auto* b = new QCheckBox(qtParent);
    b->setText(caption.isString() ? guiimpl::mnemonicToQt(caption.str()) : QString());
    b->setChecked(selection);
    // Qt emits clicked for the user's action but not for setChecked(), so setData() posts no
    // event.
    QObject::connect(b, &QCheckBox::clicked, b, [post = poster()](bool on) { post(EVENT_SELECTED, on); });
    return b;
}

bool XbpCheckBox::setCaption(const Value& c) {
    caption = c;
    return withWidget(
        [&](QWidget* w) { button(w)->setText(c.isString() ? guiimpl::mnemonicToQt(c.str()) : QString()); });
}

bool XbpCheckBox::checked() const {
    return queryWidget(selection, [](QWidget* w) { return button(w)->isChecked(); });
}

bool XbpCheckBox::getData() {
    const bool on = checked();
    if (dataLink.isBlock()) dataLink(on);
    return on;
}

bool XbpCheckBox::setData(bool on) {
    selection = on;
    original_ = on;
    changed_ = false;
    return withWidget([&](QWidget* w) { button(w)->setChecked(on); });
}

bool XbpCheckBox::setData() {
    if (!dataLink.isBlock()) return false;
    const Value v = dataLink();
    // A link value that is not logical, NIL included, counts as not selected.
    return setData(v.isLogical() && v.log());
}

bool XbpCheckBox::undo() {
    return setData(original_);
}

void XbpCheckBox::onSelected(bool state) {
    fire(selected, state);
}

void XbpCheckBox::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    if (nEvent == EVENT_SELECTED) {
        // Set before the slot runs, so the slot sees changed() as true, and a setData() inside it
        // can clear the mark again.
        changed_ = true;
        onSelected(mp1.isLogical() && mp1.log());
    } else {
        XbpWindow::handleEvent(nEvent, mp1, mp2);
    }
}

bool XbpRadioButton::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpRadioButton") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpRadioButton::createWidget(QWidget* qtParent) {
    auto* b = new RadioButton(qtParent);
    b->setText(caption.isString() ? guiimpl::mnemonicToQt(caption.str()) : QString());
    b->setChecked(selection);
    QObject::connect(b, &QRadioButton::clicked, b, [post = poster()](bool on) { post(EVENT_SELECTED, on); });
    return b;
}

}  // namespace xpp
