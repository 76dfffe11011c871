/*
 * Runs a one-line entry field whose keys are applied by the object, not left to the Qt widget.
 * onKeyboard saves the state before the key, lets applyKey change the widget, fires the `keyboard`
 * slot and passes an unused key to the parents; takeBackKey can then restore the saved state.
 * changed_ is kept by hand, so a method that edits the text has to set it. original_ holds the
 * text of the last setData for undo().
 */
#include "platform/gui/xbp_sle.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "platform/gui/entry_line.h"
#include "platform/gui/keys.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/unheld_text.h"
#include "platform/value/code_page.h"
#include "platform/value/one_line.h"

namespace xpp {

namespace {

QLineEdit* edit(QWidget* w) {
    return static_cast<QLineEdit*>(w);
}

// Pastes the clipboard's text over the marked text: its line breaks as blanks. A text holding characters the
// code page lacks is not pasted: they are answered (as unheldLetters shows them). GUI thread.
std::string pasteOneLine(QLineEdit* e) {
    // The whole text is checked before anything is inserted, so a refused paste leaves the field
    // and its marking as they were. insert() ignores the read-only state; callers test `editable`
    // first.
    const QString text = QApplication::clipboard()->text();
    std::string unheld = unheldLetters(text.toStdU32String());
    if (unheld.empty()) e->insert(guiimpl::toQt(lineBreaksAsBlanks(guiimpl::fromQt(text))));
    return unheld;
}

}  // namespace

QWidget* XbpSle::createWidget(QWidget* qtParent) {
    auto* e = new guiimpl::EntryLine(qtParent);
    e->setMaxLength(bufferLength > 0 ? bufferLength : kDefaultBufferLength);
    e->setReadOnly(!editable);
    e->setFocusPolicy(Qt::StrongFocus);
    // Cut and Paste in Qt's own menu would change the text without passing through applyKey, which
    // keeps changed_.
    e->setContextMenuPolicy(Qt::NoContextMenu);
    return e;
}

// Zero or less selects the default length. Qt cuts a text that is already longer: with a limit of
// 5, "abcdefg" becomes "abcde".
bool XbpSle::setBufferLength(int n) {
    bufferLength = n > 0 ? n : kDefaultBufferLength;
    return withWidget([&](QWidget* w) { edit(w)->setMaxLength(bufferLength); }) ||
           status() != XBP_STAT_CREATE;
}

bool XbpSle::setEditable(bool e) {
    editable = e;
    return withWidget([&](QWidget* w) { edit(w)->setReadOnly(!e); }) || status() != XBP_STAT_CREATE;
}

std::string XbpSle::editBuffer() const {
    return queryWidget(std::string(), [](QWidget* w) { return guiimpl::fromQt(edit(w)->text()); });
}

// The widget gets at most maxLength() characters, while original_ keeps the full text, so undo()
// after a larger setBufferLength can show more of it.
bool XbpSle::setData(const std::string& text) {
    changed_ = false;
    original_ = text;
    return withWidget([&](QWidget* w) {
        edit(w)->setText(guiimpl::toQt(text).left(edit(w)->maxLength()));
        // setText leaves the cursor at the end; a newly loaded text is shown from its start.
        edit(w)->setCursorPosition(0);
    });
}

bool XbpSle::undo() {
    const std::string keep = original_;
    return setData(keep);
}

bool XbpSle::setData() {
    if (!dataLink.isBlock()) return false;
    const Value v = dataLink();
    return setData(v.strOrEmpty());
}

std::string XbpSle::getData() {
    const std::string text = editBuffer();
    if (dataLink.isBlock()) dataLink(text);
    return text;
}

std::pair<int, int> XbpSle::queryMarked() const {
    return queryWidget(std::pair<int, int>{1, 1}, [](QWidget* w) {
        QLineEdit* e = edit(w);
        // A marking kept by the entry line takes precedence over the widget's present selection;
        // its positions count from 0.
        if (auto* line = dynamic_cast<guiimpl::EntryLine*>(e))
            if (const auto kept = line->keptMarking())
                return std::pair<int, int>{kept->first + 1, kept->second + 1};
        const int cursor = e->cursorPosition();
        if (!e->hasSelectedText()) return std::pair<int, int>{cursor + 1, cursor + 1};
        const int start = e->selectionStart(), end = e->selectionEnd();
        // Qt reports a selection from left to right, so the anchor is the end where the cursor is
        // not. Marking backwards from position 4 to 1 gives start 1, end 4 and cursor 1, answered
        // as {5, 2}.
        const int anchor = cursor == start ? end : start;
        return std::pair<int, int>{anchor + 1, cursor + 1};
    });
}

bool XbpSle::setMarked(std::pair<int, int> m) {
    return withWidget([&](QWidget* w) {
        QLineEdit* e = edit(w);
        // Otherwise queryMarked() would go on answering the kept marking instead of the new one.
        if (auto* line = dynamic_cast<guiimpl::EntryLine*>(e)) line->dropKeptMarking();
        const int len = int(e->text().size());
        const int a = std::clamp(m.first - 1, 0, len), b = std::clamp(m.second - 1, 0, len);
        if (a == b)
            e->setCursorPosition(a);
        else
            e->setSelection(a, b - a);
    });
}

int XbpSle::deleteMarked() {
    const int n = queryWidget(0, [](QWidget* w) {
        QLineEdit* e = edit(w);
        if (!e->hasSelectedText()) return 0;
        // Counted before del(), which empties the selection.
        const int count = int(e->selectedText().size());
        e->del();
        return count;
    });
    if (n > 0) changed_ = true;
    return n;
}

int XbpSle::copyMarked() {
    return queryWidget(0, [](QWidget* w) {
        QLineEdit* e = edit(w);
        if (!e->hasSelectedText()) return 0;
        QApplication::clipboard()->setText(e->selectedText());
        return int(e->selectedText().size());
    });
}

int XbpSle::pasteMarked() {
    if (!editable) return 0;
    std::string unheld;
    const int n = queryWidget(0, [&](QWidget* w) {
        QLineEdit* e = edit(w);
        // The length without the marked text, which the paste replaces. With "cd" marked in
        // "abcdef" this is 4; pasting "XYZ" gives length 7, so 3 are counted, or 2 if the buffer
        // holds just 6.
        const int before = int(e->text().size()) - int(e->selectedText().size());
        unheld = pasteOneLine(e);
        return unheld.empty() ? int(e->text().size()) - before : 0;
    });
    if (!unheld.empty()) {
        tellUnheldText(self<XbpWindow>(), unheld, true);
        return 0;
    }
    changed_ = true;
    return n;
}

bool XbpSle::clear() {
    const bool ok = withWidget([](QWidget* w) { edit(w)->clear(); });
    if (ok) changed_ = true;
    return ok;
}

// `n` counts from 1; lower values mean the first character. The cursor returns to its old place,
// but moving it ends a marking.
bool XbpSle::setFirstChar(int n) {
    return withWidget([&](QWidget* w) {
        QLineEdit* e = edit(w);
        const int keep = e->cursorPosition();
        e->setCursorPosition(int(e->text().size()));
        e->setCursorPosition(std::max(0, n - 1));
        if (keep != e->cursorPosition()) e->setCursorPosition(keep);
    });
}

// Answers whether the key belongs to the field, not whether it changed anything: Backspace in a
// read-only field does nothing, yet counts as used and does not go to the parents.
bool XbpSle::applyKey(int nKey) {
    bool used = true, edited = false;
    const bool canEdit = editable;
    std::string unheld;  // of a text refused by a paste
    withWidget([&](QWidget* w) {
        QLineEdit* e = edit(w);
        // Comparing the text before and after finds real edits, so a letter typed into a full
        // field with nothing marked does not set changed_.
        const QString before = e->text();
        switch (nKey) {
            case KEY_TAB:
                focusNeighbour(e, true);
                break;
            case KEY_SH_TAB:
                focusNeighbour(e, false);
                break;
            case KEY_BS:
                if (canEdit) e->backspace();
                break;
            case KEY_DEL:
                if (canEdit) e->del();
                break;
            case KEY_CTRL_BS:
                if (canEdit) {
                    if (!e->hasSelectedText()) e->cursorWordBackward(true);
                    e->del();
                }
                break;
            case KEY_LEFT:
            case KEY_SH_LEFT:
                e->cursorBackward(nKey == KEY_SH_LEFT);
                break;
            case KEY_RIGHT:
            case KEY_SH_RIGHT:
                e->cursorForward(nKey == KEY_SH_RIGHT);
                break;
            case KEY_HOME:
            case KEY_SH_HOME:
                e->home(nKey == KEY_SH_HOME);
                break;
            case KEY_END:
            case KEY_SH_END:
                e->end(nKey == KEY_SH_END);
                break;
            case KEY_CTRL_LEFT:
            case KEY_CTRL_LEFT + KEY_SHIFT:
                e->cursorWordBackward(nKey != KEY_CTRL_LEFT);
                break;
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_RIGHT + KEY_SHIFT:
                e->cursorWordForward(nKey != KEY_CTRL_RIGHT);
                break;
            case KEY_CTRL_INS:
            case keyCtrl('C'):
                e->copy();
                break;
            case KEY_SH_INS:
            case keyCtrl('V'):
                if (canEdit) unheld = pasteOneLine(e);
                break;
            case KEY_SH_DEL:
            case keyCtrl('X'):
                e->copy();
                if (canEdit) e->del();
                break;
            case keyCtrl('A'):
                e->selectAll();
                break;
            default:
                // Codes 32 to 255 except 127 are typed as one character of the code page,
                // replacing marked text; other codes are left to the parents.
                if (nKey >= 32 && nKey <= 255 && nKey != 127) {
                    if (canEdit) e->insert(guiimpl::toQt(std::string(1, char(nKey))));
                } else {
                    used = false;
                }
        }
        edited = e->text() != before;
    });
    if (edited) changed_ = true;
    if (!unheld.empty()) tellUnheldText(self<XbpWindow>(), unheld, true);
    return used;
}

bool XbpSle::takeBackKey() {
    const BeforeKey b = beforeKey_;
    const bool ok = withWidget([&](QWidget* w) {
        QLineEdit* e = edit(w);
        if (auto* line = dynamic_cast<guiimpl::EntryLine*>(e)) line->dropKeptMarking();
        // Setting an equal text would needlessly clear Qt's undo history.
        if (e->text() != guiimpl::toQt(b.text)) e->setText(guiimpl::toQt(b.text));
    });
    changed_ = b.changed;
    // The marking comes last, as setText moves the cursor to the end.
    return ok && setMarked(b.marked);
}

void XbpSle::onKeyboard(int nKey) {
    // Must be saved before applyKey, as takeBackKey restores text, marking and changed_ from here.
    // The slot runs after the key is applied and so sees the new text.
    beforeKey_ = {editBuffer(), queryMarked(), changed_};
    const bool used = applyKey(nKey);
    fire(keyboard, nKey);
    if (!used) passKeyToParents(nKey);
}

}  // namespace xpp
