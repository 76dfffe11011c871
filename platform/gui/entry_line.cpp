#include "platform/gui/entry_line.h"

namespace xpp::guiimpl {

void EntryLine::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    cursorAfterText();
}

void EntryLine::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    cursorAfterText();
}

void EntryLine::cursorAfterText() {
    if (hasSelectedText()) return;
    const QString shown = text();
    qsizetype end = shown.size();
    while (end > 0 && shown[end - 1] == u' ') --end;
    if (cursorPosition() > end) setCursorPosition(int(end));
}

}  // namespace xpp::guiimpl
