/*
 * Keeps a line's marking across a loss of focus and moves the cursor out of trailing blanks after
 * a click. focusOutEvent stores anchor and cursor; focusInEvent takes them out again and restores
 * them, unless the user's own move placed the cursor. A change signalled in between discards them.
 */
#include "platform/gui/entry_line.h"

#include <QFocusEvent>

namespace xpp::guiimpl {

EntryLine::EntryLine(QWidget* parent) : QLineEdit(parent) {
    const auto drop = [this] { kept_.reset(); };
    connect(this, &QLineEdit::textChanged, this, drop);
    connect(this, &QLineEdit::cursorPositionChanged, this, drop);
    connect(this, &QLineEdit::selectionChanged, this, drop);
}

void EntryLine::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    cursorAfterText();
}

void EntryLine::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    cursorAfterText();
}

std::pair<int, int> EntryLine::marking() const {
    const int cursor = cursorPosition();
    if (!hasSelectedText()) return {cursor, cursor};
    const int start = selectionStart(), end = selectionEnd();
    // The anchor is the end where the cursor is not: characters 2 to 5 marked with the cursor at 2
    // give {5, 2}.
    return {cursor == start ? end : start, cursor};
}

void EntryLine::focusOutEvent(QFocusEvent* e) {
    // The line edit drops its marking here and leaves the cursor at the marking's end.
    const std::pair<int, int> was = marking();
    QLineEdit::focusOutEvent(e);
    // Stored after the base handler: the signals of its own changes run `drop`, which would clear
    // the value.
    kept_ = was;
}

void EntryLine::focusInEvent(QFocusEvent* e) {
    const std::optional<std::pair<int, int>> kept = std::exchange(kept_, std::nullopt);
    QLineEdit::focusInEvent(e);
    switch (e->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            return;
        default:
            break;
    }
    if (!kept) return;
    const auto [anchor, cursor] = *kept;
    // A negative length marks leftwards, so {5, 2} becomes setSelection(5, -3) and the cursor is
    // at 2 again.
    if (anchor == cursor)
        setCursorPosition(cursor);
    else
        setSelection(anchor, cursor - anchor);
}

void EntryLine::cursorAfterText() {
    if (hasSelectedText()) return;
    const QString shown = text();
    qsizetype end = shown.size();
    while (end > 0 && shown[end - 1] == u' ') --end;
    if (cursorPosition() > end) setCursorPosition(int(end));
}

}  // namespace xpp::guiimpl
