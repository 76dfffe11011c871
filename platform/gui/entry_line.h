// The widget of every single-line entry field (XbpSle, a combo box's entry part). Internal: GUI thread only.
#pragma once

#include <QLineEdit>

namespace xpp::guiimpl {

// A line edit where a click past the last character that is no blank puts the cursor right after that
// character, as a click past the end of a text does: the blanks that pad a field to its width are no place to
// type at. A click that marks text (a drag, Shift) keeps its marking.
class EntryLine : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void cursorAfterText();
};

}  // namespace xpp::guiimpl
