#include "platform/gui/xbp_spinbutton.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include "platform/gui/key_translate.h"

namespace xpp {

namespace {

constexpr const char* kChangedProp = "xbpChanged";

// A typed whole number: an optional sign, then digits (leading zeros and blanks around allowed).
struct Typed {
    bool number = false;   // sign and digits
    bool partial = false;  // nothing yet, or a sign alone: more is to come
    bool negative = false;
    QString digits;  // without leading zeros
};

Typed readTyped(const QString& text) {
    Typed t;
    QString s = text.trimmed();
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+')) {
        t.negative = s[0] == u'-';
        s.remove(0, 1);
    }
    if (s.isEmpty()) {
        t.partial = true;
        return t;
    }
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > '9') return t;
    int first = 0;
    while (first < s.size() - 1 && s[first] == u'0') ++first;
    t.digits = s.mid(first);
    t.number = true;
    return t;
}

// The typed number held within [lo, hi]: a number past a limit is that limit, however many digits it has.
double heldWithin(const Typed& t, double lo, double hi) {
    if (t.digits.size() > 18) return t.negative ? lo : hi;  // beyond every 64-bit limit
    const double v = double(t.digits.toLongLong()) * (t.negative ? -1 : 1);
    return std::clamp(v, lo, hi);
}

// Whole numbers in a double spin box: exact up to 2^53, more than the 64-bit limits the program uses. Typing
// takes any number, also one past a limit (which Qt would refuse digit by digit, so that 9999 under a limit
// of 3000 became 999): the number is held to the limit when it is read. Until then the field shows it as
// typed, also once it is left, its window is left or Enter is pressed in it, so that the window can tell
// the user that the typed number does not fit instead of taking the limit silently.
//
// A number marked whole (markAll, Ctrl+A) is replaced by the next character typed, also when the mark was
// dropped in between: the line drops its mark and leaves its cursor before the number when the focus leaves
// it for a moment, and the characters typed next would then stand before the old number. A click into the
// line or a key that moves its cursor keeps the number.
class SpinBox : public QDoubleSpinBox {
  public:
    explicit SpinBox(QWidget* parent) : QDoubleSpinBox(parent) { lineEdit()->installEventFilter(this); }
    // The widget's own handling of a key press, past the event filters.
    void press(QKeyEvent* e) { keyPressEvent(e); }
    void markAll() {
        selectAll();
        replaceNext_ = true;
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && shownPastLimits()) {
            e->ignore();  // on to the window, as the spin box passes Enter on
            return;
        }
        if (e->matches(QKeySequence::SelectAll)) {
            markAll();
            e->accept();
            return;
        }
        if (replaceNext_ && typesText(e)) {
            if (!lineEdit()->hasSelectedText() || lineEdit()->selectedText() != lineEdit()->text())
                lineEdit()->setText(QString());  // the mark was dropped: the number is replaced all the same
        }
        if (!isModifierOnly(e)) replaceNext_ = false;
        QDoubleSpinBox::keyPressEvent(e);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == lineEdit() && e->type() == QEvent::MouseButtonPress) replaceNext_ = false;
        return QDoubleSpinBox::eventFilter(watched, e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        if (!shownPastLimits()) {
            QDoubleSpinBox::focusOutEvent(e);
            return;
        }
        // The text's cursor stops blinking; the line's own fixup on leaving is passed over.
        keepAsTyped_ = true;
        static_cast<QObject*>(lineEdit())->event(e);
        keepAsTyped_ = false;
        QWidget::focusOutEvent(e);  // the number is left as typed
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange && !isActiveWindow() && shownPastLimits()) {
            QWidget::changeEvent(e);  // the window is left: the number stays as typed
            return;
        }
        QDoubleSpinBox::changeEvent(e);
    }

  public:
    QValidator::State validate(QString& text, int&) const override {
        const Typed t = readTyped(text);
        if (t.partial) return QValidator::Intermediate;
        if (!t.number) return QValidator::Invalid;
        const double v = heldWithin(t, minimum(), maximum());
        return t.digits.size() <= 18 && v == double(t.digits.toLongLong()) * (t.negative ? -1 : 1)
                   ? QValidator::Acceptable
                   : QValidator::Intermediate;
    }

    void fixup(QString& text) const override {
        if (keepAsTyped_) return;
        const Typed t = readTyped(text);
        if (t.number) text = textFromValue(heldWithin(t, minimum(), maximum()));
    }

    double valueFromText(const QString& text) const override {
        const Typed t = readTyped(text);
        return t.number ? heldWithin(t, minimum(), maximum()) : value();
    }

  private:
    static bool typesText(const QKeyEvent* e) {
        return !e->text().isEmpty() && e->text()[0].isPrint() &&
               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
    static bool isModifierOnly(const QKeyEvent* e) {
        const int k = e->key();
        return k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta ||
               k == Qt::Key_AltGr;
    }

    bool keepAsTyped_ = false;  // set while the field is left with a number past a limit
    bool replaceNext_ = false;  // the number was marked whole: the next character typed replaces it
    // The field shows a whole number that lies past a limit.
    bool shownPastLimits() const {
        const Typed t = readTyped(text());
        return t.number &&
               (t.digits.size() > 18 ||
                heldWithin(t, minimum(), maximum()) != double(t.digits.toLongLong()) * (t.negative ? -1 : 1));
    }
};

SpinBox* spin(QWidget* w) {
    return static_cast<SpinBox*>(w);
}

}  // namespace

QWidget* XbpSpinbutton::createWidget(QWidget* qtParent) {
    auto* s = new SpinBox(qtParent);
    // Digits and signs as the program reads them, whatever the desktop's language writes numbers with.
    s->setLocale(QLocale::c());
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

bool XbpSpinbutton::markAll() {
    return withWidget([](QWidget* w) { spin(w)->markAll(); });
}

bool XbpSpinbutton::clear() {
    return withWidget([](QWidget* w) { spin(w)->setValue(spin(w)->minimum()); });
}

std::optional<std::string> XbpSpinbutton::typedBeyondLimits() const {
    const QString shown = queryWidget(QString(), [](QWidget* w) { return spin(w)->text(); });
    const Typed t = readTyped(shown);
    if (!t.number) return std::nullopt;
    const std::string text = (t.negative && t.digits != u"0" ? "-" : "") + t.digits.toStdString();
    if (t.digits.size() > 19) return text;  // beyond every 64-bit limit
    const __int128 magnitude = __int128(t.digits.toULongLong());
    const __int128 v = t.negative ? -magnitude : magnitude;
    const __int128 lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (v >= lo && v <= hi) return std::nullopt;
    return text;
}

bool XbpSpinbutton::applyKey(int nKey) {
    if (nKey == 0) return false;
    bool used = false;
    withWidget([&](QWidget* w) {
        const auto e = guiimpl::keyEventFor(nKey);
        e->setAccepted(true);
        spin(w)->press(e.get());
        used = e->isAccepted();
    });
    return used;
}

void XbpSpinbutton::onKeyboard(int nKey) {
    const bool used = keysInOwner && applyKey(nKey);
    XbpWindow::onKeyboard(nKey);
    if (keysInOwner && !used) passKeyToParents(nKey);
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
