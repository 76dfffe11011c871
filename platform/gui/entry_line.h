// The widget of every single-line entry field (XbpSle, a combo box's entry part). Internal: GUI thread only.
#pragma once

#include <QLineEdit>
#include <optional>
#include <utility>

namespace xpp::guiimpl {

// A line edit where a click past the last character that is no blank puts the cursor right after that
// character, as a click past the end of a text does: the blanks that pad a field to its width are no place to
// type at. A click that marks text (a drag, Shift) keeps its marking.
//
// The line keeps its marking while it has not the focus, as an entry field does: the focus given back to it
// by the program or the window system finds the cursor and the marked text where they were. The focus moved
// into it by the user (a click, Tab, a shortcut) places the cursor as that move does.
class EntryLine : public QLineEdit {
  public:
    explicit EntryLine(QWidget* parent = nullptr);

    // While the line has not the focus: the marking it had when it lost it, {anchor, cursor} counted from 0
    // before the first character; none once its text, cursor or marking was changed since.
    std::optional<std::pair<int, int>> keptMarking() const { return hasFocus() ? std::nullopt : kept_; }
    void dropKeptMarking() { kept_.reset(); }

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

  private:
    void cursorAfterText();
    std::pair<int, int> marking() const;

    std::optional<std::pair<int, int>> kept_;
};

}  // namespace xpp::guiimpl
