// MemoEditDialog: the floating memo editor of a memo column (XbpMleColumn). A small window holding a
// multi-line text area bound to the memo field and the buttons "~Ok" (store, then end the edit) and "~Undo"
// (the text area's own undo, then end the edit). The window is hidden, never destroyed, when the edit ends;
// its close box ends the edit without storing. It works for its column (`controller`): movement keys and
// the keys it does not handle go to the column's keyBoard.
#pragma once

#include <memory>
#include <string>

#include "app/getfields/memo_edit_dialog_layout.h"

namespace zy {

class XbpGetColumn;

class MemoEditDialog : public MemoEdit_Layout {
  public:
    MemoEditDialog(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {},
                   xpp::Size aSize = {}, xpp::PresParams aPP = {}, bool lVisible = false);
    XBP_CLASS(MemoEditDialog, MemoEdit_Layout);

    std::weak_ptr<XbpGetColumn> controller;  // the memo column the window edits for
    int bufferLength = 66;

    // The text area's data link (read and assign).
    xpp::Value dataLink() const;
    void dataLink(const xpp::Value& bLink);
    // The text area's changed flag; assigning anything but a logical changes nothing.
    bool changed() const;
    void changed(const xpp::Value& lChanged);

    // Shows the window when hidden; loads the text through the data link, or takes cText when given.
    bool setData();
    bool setData(const std::string& cText);
    // Stores the text through the data link, marks it unchanged and repaints the browse's cursor row.
    std::string getData();
    // Stores the text through the data link and marks it unchanged, for a caller that repaints the row
    // itself (the column, while the cursor leaves the cell: a repaint then would open the cell again).
    std::string storeText();
    std::string editBuffer() const;
    bool clear();
    bool undo();
    bool setMarked(std::pair<int, int> aMarked);

    // The window's keys (Alt+F4, Alt+Up, Alt+Down, Alt+O, Alt+U); others go to the column's keyBoard and,
    // when it does not act on them, to the window's default handling.
    void keyboard(int nKey);
    void onKeyboard(int nKey) override;

    std::shared_ptr<xpp::XbpPushButton> okButton() const { return btnOk; }
    std::shared_ptr<xpp::XbpPushButton> undoButton() const { return bntUndo; }

  protected:
    // The layout, then "~Ok" stores and ends the edit, "~Undo" undoes and ends it, and MLE follows the
    // window's size.
    void createLayout() override;

  private:
    void endEdit();
    // "~Ok" and Alt+O: stores the text, ends the edit, then repaints the row.
    void storeAndEnd();
    // The window's focus goes on to the text area while shown, else to the column's browse.
    void passFocus();
    xpp::Value pendingLink_;  // the data link assigned before the text area exists
};

}  // namespace zy
