/*
 * Shows a multi-line text in a Qt plain text editor and moves it between that widget and the
 * program. Text goes in through toEditor and comes out through fromEditor, because the editor
 * breaks lines with LF and callers use CR LF. The text, the marking and the changed flag live in
 * the widget; the object itself keeps the text of the last setData for undo(). The overloads
 * without a text argument exchange the data with dataLink.
 */
#include "platform/gui/xbp_mle.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "platform/gui/gui_internal.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/unheld_text.h"
#include "platform/value/code_page.h"

namespace xpp {

namespace {

// The flag is a property of the widget, so the textChanged handler can set it without touching the
// XbpMle object.
constexpr const char* kChangedProp = "xbpChanged";

QPlainTextEdit* edit(QWidget* w) {
    return static_cast<QPlainTextEdit*>(w);
}

// CR LF must be replaced before the single CR, or each pair would become two line breaks:
// "a\r\nb\rc" becomes "a\nb\nc".
QString toEditor(const std::string& text) {
    QString q = guiimpl::toQt(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(u'\r', u'\n');
    return q;
}

std::string fromEditor(QString q) {
    q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return guiimpl::fromQt(q);
}

// The text area. While Tab moves the focus, Ctrl+Tab types the tab (or nothing, in a text that holds
// none); Ctrl+Shift+Tab types nothing.
class MleEdit : public QPlainTextEdit {
  public:
    MleEdit(QWidget* parent, bool ctrlTabTypesTab)
        : QPlainTextEdit(parent), ctrlTabTypesTab_(ctrlTabTypesTab) {}

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
        if (tab && tabChangesFocus() && (e->modifiers() & Qt::ControlModifier)) {
            const bool plain =
                e->key() == Qt::Key_Tab && !(e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier));
            // insertPlainText also works on a read-only editor, so the read-only state has to be
            // tested here.
            if (plain && ctrlTabTypesTab_ && !isReadOnly()) insertPlainText(QStringLiteral("\t"));
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

    // A text pasted or dropped: refused whole when it holds characters the code page lacks (its owner tells
    // the user which).
    void insertFromMimeData(const QMimeData* source) override {
        if (source && source->hasText()) {
            const std::string unheld = unheldLetters(source->text().toStdU32String());
            if (!unheld.empty()) {
                guiimpl::postToXbpOf(this, EVENT_UNHELD_TEXT, Value(unheld), Value(true));
                return;
            }
        }
        QPlainTextEdit::insertFromMimeData(source);
    }

  private:
    const bool ctrlTabTypesTab_;
};

}  // namespace

QWidget* XbpMle::createWidget(QWidget* qtParent) {
    auto* e = new MleEdit(qtParent, ctrlTabTypesTab);
    e->setReadOnly(!editable);
    e->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (wordWrap) e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setTabChangesFocus(ignoreTab);
    e->setFocusPolicy(Qt::StrongFocus);
    // textChanged also fires for changes made by the program, so code that loads a text has to
    // reset the flag afterwards.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] { e->setProperty(kChangedProp, true); });
    return e;
}

// Holds `to` weakly, so the link does not keep that control alive. Without a widget of its own the
// call returns false, with the reference already stored.
bool XbpMle::tabLeadsTo(const XbpWindowRef& to) {
    tabLeadsTo_ = to;
    return guiCall([&] {
        QWidget* from = widget();
        if (!from) return false;
        guiimpl::setTabTarget(from, to ? to->widget() : nullptr);
        return true;
    });
}

// Before create() the stored value is enough, as createWidget reads it; that counts as success.
bool XbpMle::setEditable(bool e) {
    editable = e;
    return withWidget([&](QWidget* w) { edit(w)->setReadOnly(!e); }) || status() != XBP_STAT_CREATE;
}

bool XbpMle::changed() const {
    return queryWidget(false, [](QWidget* w) { return w->property(kChangedProp).toBool(); });
}

void XbpMle::setChanged(bool c) {
    withWidget([&](QWidget* w) { w->setProperty(kChangedProp, c); });
}

std::string XbpMle::editBuffer() const {
    return queryWidget(std::string(), [](QWidget* w) { return fromEditor(edit(w)->toPlainText()); });
}

bool XbpMle::setData(const std::string& text) {
    original_ = text;
    return withWidget([&](QWidget* w) {
        edit(w)->setPlainText(toEditor(text));
        // Must follow setPlainText, whose textChanged signal has just set the flag.
        w->setProperty(kChangedProp, false);
    });
}

bool XbpMle::setData() {
    if (!dataLink.isBlock()) return false;
    const Value v = dataLink();
    return setData(v.strOrEmpty());
}

std::string XbpMle::getData() {
    const std::string text = editBuffer();
    if (dataLink.isBlock()) dataLink(text);
    return text;
}

// Leaves original_ alone, so undo() can bring the text back.
bool XbpMle::clear() {
    return withWidget([](QWidget* w) { edit(w)->clear(); });
}

bool XbpMle::undo() {
    const std::string keep = original_;
    const bool ok = setData(keep);
    return ok;
}

// Answers {anchor, cursor}, both from 1 and equal when nothing is marked. A line break counts as
// one position here but as two characters in editBuffer(): in "ab", break, "cd" the c is position
// 4 here and the fifth character there.
std::pair<int, int> XbpMle::queryMarked() const {
    return queryWidget(std::pair<int, int>{1, 1}, [](QWidget* w) {
        const QTextCursor c = edit(w)->textCursor();
        return std::pair<int, int>{c.anchor() + 1, c.position() + 1};
    });
}

bool XbpMle::setMarked(std::pair<int, int> m) {
    return withWidget([&](QWidget* w) {
        QTextCursor c = edit(w)->textCursor();
        // characterCount() includes the closing paragraph mark, so an empty text gives 0.
        const int len = edit(w)->document()->characterCount() - 1;
        c.setPosition(std::clamp(m.first - 1, 0, len));
        c.setPosition(std::clamp(m.second - 1, 0, len), QTextCursor::KeepAnchor);
        edit(w)->setTextCursor(c);
    });
}

}  // namespace xpp
