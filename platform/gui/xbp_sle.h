// XbpSle: a single-line entry field. Keys are handled in the owner thread: onKeyboard() applies the key to
// the edit buffer (the default handling below), then runs the `keyboard` slot, which so sees the text after
// the key; keys the field does not use then go to its parent windows' onKeyboard(). A subclass that overrides
// onKeyboard() replaces the default handling and may call XbpSle::onKeyboard() for it.
//
// Default keys: characters (insert; replace the marked text; refused when the buffer is full), Backspace,
// Delete, Ctrl+Backspace (word left), Left/Right/Home/End (+Shift marks), Ctrl+Left/Right (words),
// Ctrl+Insert or Ctrl+C (copy), Shift+Insert or Ctrl+V (paste), Shift+Delete or Ctrl+X (cut), Ctrl+A (mark
// all), Tab and Shift+Tab (focus to the next / previous control in creation order).
#pragma once

#include <string>
#include <utility>

#include "platform/gui/data_bound.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpSle : public XbpWindow, public DataBound {
  public:
    using XbpWindow::XbpWindow;
    XBP_CLASS(XbpSle, XbpWindow);

    static constexpr int kDefaultBufferLength = 32;

    // Configuration, read by create() (bufferLength and editable also at run time through their setters).
    int bufferLength = kDefaultBufferLength;  // the most characters the buffer holds
    bool editable = true;
    // Set when the user changes the text; cleared by setData.
    bool changed() const override { return changed_; }
    void setChanged(bool c) { changed_ = c; }

    bool setBufferLength(int n);
    bool setEditable(bool e);

    // The text in the field now, untrimmed.
    std::string editBuffer() const;
    // setData(text): puts `text` (cut to bufferLength) into the field without running the data link.
    virtual bool setData(const std::string& text);
    // setData(): reads the value through the data link (text; NIL as "") and shows it.
    bool setData() override;
    // getData(): the text; when there is a data link it is written through it first.
    virtual std::string getData();
    // Shows the text of the last setData again.
    bool undo() override;

    // {start, end} from 1: `end` is the cursor, one past the last marked character when marking went right;
    // start == end when nothing is marked.
    std::pair<int, int> queryMarked() const;
    bool setMarked(std::pair<int, int> marked);
    // Deletes the marked text; returns the number of characters deleted.
    int deleteMarked();
    int copyMarked();   // to the clipboard; returns the number of characters copied
    int pasteMarked();  // replaces the marked text with the clipboard's; returns the characters inserted
    bool clear();
    bool setFirstChar(int n);  // scrolls so that character n is visible

    void onKeyboard(int nKey) override;

    // The field as it was before the key that onKeyboard() handles now (or handled last): its text, marked
    // range and changed flag. A keyboard slot that refuses the key puts it back with takeBackKey(), so that a
    // refused key leaves the text and the cursor as they were, whatever the field's own handling did.
    struct BeforeKey {
        std::string text;
        std::pair<int, int> marked{1, 1};
        bool changed = false;
    };
    bool takeBackKey();

  protected:
    QWidget* createWidget(QWidget* qtParent) override;
    bool handlesKeysItself() const override { return true; }
    // Applies one key to the field (GUI work); false for keys the field does not use.
    bool applyKey(int nKey);
    Value getDataValue() override { return getData(); }

  private:
    bool changed_ = false;
    std::string original_;  // the text of the last setData
    BeforeKey beforeKey_;
};

}  // namespace xpp
