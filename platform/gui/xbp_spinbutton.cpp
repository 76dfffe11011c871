#include "platform/gui/xbp_spinbutton.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include "platform/gui/key_translate.h"

namespace xpp {

namespace {

constexpr const char* kChangedProp = "xbpChanged";

// Whole numbers in a double spin box: exact up to 2^53, more than the 64-bit limits the program uses.
class SpinBox : public QDoubleSpinBox {
  public:
    using QDoubleSpinBox::QDoubleSpinBox;
    // The widget's own handling of a key press, past the event filters.
    void press(QKeyEvent* e) { keyPressEvent(e); }
};

SpinBox* spin(QWidget* w) {
    return static_cast<SpinBox*>(w);
}

}  // namespace

QWidget* XbpSpinbutton::createWidget(QWidget* qtParent) {
    auto* s = new SpinBox(qtParent);
    s->setDecimals(0);
    s->setRange(double(std::min(min_, max_)), double(std::max(min_, max_)));
    s->setValue(double(std::clamp(original_, std::min(min_, max_), std::max(min_, max_))));
    s->setAccelerated(fastSpin);
    s->setKeyboardTracking(false);
    s->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(s, &QDoubleSpinBox::valueChanged, s, [s, post = poster()](double v) {
        s->setProperty(kChangedProp, true);
        post(EVENT_SELECTED, v);
    });
    return s;
}

bool XbpSpinbutton::setNumLimits(std::int64_t minimum, std::int64_t maximum) {
    min_ = minimum;
    max_ = maximum;
    const double lo = double(std::min(minimum, maximum)), hi = double(std::max(minimum, maximum));
    return withWidget([&](QWidget* w) {
               const QSignalBlocker quiet(w);
               spin(w)->setRange(lo, hi);
           }) ||
           status() != XBP_STAT_CREATE;
}

std::int64_t XbpSpinbutton::getData() {
    const std::int64_t v = queryWidget(original_, [](QWidget* w) {
        spin(w)->interpretText();  // text typed and not yet taken counts
        return std::int64_t(std::llround(spin(w)->value()));
    });
    if (dataLink.isBlock()) dataLink(double(v));
    return v;
}

bool XbpSpinbutton::setData(std::int64_t value) {
    original_ = value;
    return withWidget([&](QWidget* w) {
        const QSignalBlocker quiet(w);
        spin(w)->setValue(double(value));
        w->setProperty(kChangedProp, false);
    });
}

bool XbpSpinbutton::setData() {
    if (!dataLink.isBlock()) return false;
    const Value v = dataLink();
    return setData(v.isNumber() ? std::int64_t(std::llround(v.num())) : 0);
}

bool XbpSpinbutton::changed() const {
    return queryWidget(false, [](QWidget* w) {
        spin(w)->interpretText();  // text typed and not yet taken counts
        return w->property(kChangedProp).toBool();
    });
}

void XbpSpinbutton::setChanged(bool c) {
    withWidget([&](QWidget* w) { w->setProperty(kChangedProp, c); });
}

bool XbpSpinbutton::undo() {
    return setData(original_);
}

bool XbpSpinbutton::clear() {
    return withWidget([](QWidget* w) { spin(w)->setValue(spin(w)->minimum()); });
}

bool XbpSpinbutton::applyKey(int nKey) {
    if (nKey == 0) return false;
    return withWidget([&](QWidget* w) { spin(w)->press(guiimpl::keyEventFor(nKey).get()); });
}

void XbpSpinbutton::onKeyboard(int nKey) {
    if (keysInOwner) applyKey(nKey);
    XbpWindow::onKeyboard(nKey);
}

void XbpSpinbutton::onSelected(std::int64_t value) {
    fire(selected, double(value));
}

void XbpSpinbutton::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    if (nEvent == EVENT_SELECTED && mp1.isNumber())
        onSelected(std::int64_t(std::llround(mp1.num())));
    else
        XbpWindow::handleEvent(nEvent, mp1, mp2);
}

}  // namespace xpp
