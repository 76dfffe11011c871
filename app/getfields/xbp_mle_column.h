// XbpMleColumn: the editable browse column of a memo field. Its cells show the memo's first line (40
// characters); its editor is a floating MemoEditDialog bound to the memo field itself, whose top-left corner
// is put at the cell's top-left corner. The window stays open where it is while the cursor leaves the cell
// in edit mode (a changed text is stored then) and hides only when the edit ends (killRead).
#pragma once

#include <memory>
#include <string>

#include "app/getfields/memo_edit_dialog.h"
#include "app/getfields/xbp_get_column.h"

namespace zy {

class XbpMleColumn : public XbpGetColumn {
  public:
    using XbpGetColumn::XbpGetColumn;
    XBP_CLASS(XbpMleColumn, XbpGetColumn);

    // bufferLength := 40; keeps the creator's data link in _dataLink and shows firstMemoLine() instead.
    void create() override;
    void hiliteRow(int nRowPos, bool lHilite, bool lFrame = false, bool lRepaint = true) override;
    // Line 1 of the memo at the width of bufferLength (word-wrapped, padded with blanks).
    std::string firstMemoLine() const;

    std::shared_ptr<MemoEditDialog> memoDialog() const { return MemoDlg; }
    std::shared_ptr<xpp::XbpWindow> editorWindow() const override { return MemoDlg; }

    // Makes the memo window: owner the first dialog above the column, parent that dialog's parent.
    void createXbp() override;

  protected:
    void setPosAndSize(int nRowPos) override;
    xpp::DataBound& editorData() const override { return *MemoDlg->MLE; }
    void clearEditor() override { MemoDlg->clear(); }
    void focusEditor() override;
    void releaseEditor() override;
    void storeChanged(int nRowPos) override;
    // The memo window's text area takes its keys in the window system: a first key is typed into it.
    bool editorTakesKeys() const override { return false; }
    // The text area: the keys typed into the browse while the window opens are typed there.
    xpp::XbpWindowRef keyTaker() const override { return MemoDlg ? MemoDlg->MLE : nullptr; }

    xpp::Value _dataLink;
    std::shared_ptr<MemoEditDialog> MemoDlg;
};

}  // namespace zy
