// XbpMleColumn: the editable browse column of a memo field. Its cells show the memo's first line (40
// characters); its editor is a floating MemoEditDialog bound to the memo field itself, whose top-left corner
// is put at the cell's top-left corner. The window stays open where it is while the cursor leaves the cell
// in edit mode (a changed text is stored then); it belongs to the record it shows, so it moves to the cell
// the cursor enters in this column and hides when the edit ends (killRead), also when the cursor enters a
// cell of another column.
// A memo that cannot be read whole (a damaged memo file) shows as kDamagedMemo and is told once per record
// when it is first shown; an edit of it is refused with a message, so that nothing is written over it or in
// its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/getfields/memo_edit_dialog.h"
#include "app/getfields/xbp_get_column.h"
#include "platform/sys/error.h"

namespace zy {

class XbpMleColumn : public XbpGetColumn {
  public:
    using XbpGetColumn::XbpGetColumn;
    XBP_CLASS(XbpMleColumn, XbpGetColumn);

    // bufferLength := 40; keeps the creator's data link in _dataLink and shows firstMemoLine() instead.
    void create() override;
    void hiliteRow(int nRowPos, bool lHilite, bool lFrame = false, bool lRepaint = true) override;
    // Line 1 of the memo at the width of bufferLength (word-wrapped, padded with blanks); kDamagedMemo for
    // a damaged memo.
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
    // The memo window stays where it is while the cursor leaves its cell for another row of the column,
    // which it then moves to; the cursor entering another column ends it.
    bool staysOffCell() const override { return true; }
    // The memo window's text area takes its keys in the window system: a first key is typed into it.
    bool editorTakesKeys() const override { return false; }
    // The text area: the keys typed into the browse while the window opens are typed there.
    xpp::XbpWindowRef keyTaker() const override { return MemoDlg ? MemoDlg->MLE : nullptr; }

    // A damaged memo on the current record: refused, and told.
    bool editRefused() override;

    xpp::Value _dataLink;
    std::shared_ptr<MemoEditDialog> MemoDlg;

  private:
    // Reads the current record's memo into `memo`; the damage met instead, if any.
    std::optional<xpp::ErrorRef> readMemo(xpp::Value& memo) const;
    // Tells the damage `e` of the current record's memo; `refused`: an edit of it was refused.
    void tellDamage(const xpp::Error& e, bool refused) const;

    mutable std::set<std::uint32_t> toldRecords_;  // records whose damaged memo was told as it showed
};

}  // namespace zy
