// XbpGetColumn: a browse column whose cells are edited in place. The column owns one entry field (XbpGet),
// made at the first edit and reused for every row: to edit a cell it lays the field exactly over the cell,
// loads the cell's value through the column's data link and gives it the focus; the field stores through the
// same link. Towards its field the column is the FieldController: it allows the focus, asks for the cursor
// at the start (setHome) and takes the keys the field does not use (keyBoard), which move the editor from
// cell to cell or end the edit.
//
// The browse's owner installs on the browse a key handler that hands the keys it does not use to the
// current column's keyBoard. All calls come from the thread that owns the browse.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/getfields/cell_edit_window.h"
#include "app/getfields/field_controller.h"
#include "app/getfields/xbp_get.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_column.h"

namespace zy {

class XbpGetColumn : public xpp::XbpColumn, public FieldController {
  public:
    // Init: edit mode off, setHome true; a browse as parent becomes `browser`.
    XbpGetColumn(xpp::XbpPartRef parent = {}, xpp::XbpPartRef owner = {}, xpp::Point pos = {},
                 xpp::Size size = {}, xpp::PresParams pp = {}, bool visible = true);
    XBP_CLASS(XbpGetColumn, XbpColumn);
    ~XbpGetColumn() override;

    // Maximum text length handed to the editor when it is made (nullopt: the editor's own). The column's
    // `picture`, when not empty, is handed to the editor too.
    std::optional<int> bufferLength;

    // Creates the column, hooks the cell area's double click and passes the column's input focus on to the
    // browse. Without a browse above the column it raises "Illegal parent defined for " + className() and
    // creation fails (the column is destroyed again).
    void create() override;
    void destroy() override;
    void resize(xpp::Size oldSize, xpp::Size newSize) override;
    // In edit mode the editor follows the cursor: entering opens it there, leaving stores a changed value
    // and hides it. Otherwise the column's own highlighting.
    void hiliteRow(int nRowPos, bool lHilite, bool lFrame = false, bool lRepaint = true) override;

    void _lbDblClick(xpp::Point aPos);
    // Opens the editor on visible row nRowPos (0: the cursor's row); nFirstKey, when given, is typed as the
    // first character into the emptied editor. Refused in a read-only table window, and where editRefused.
    XbpGetColumn& read(int nRowPos = 0, std::optional<int> nFirstKey = std::nullopt);
    // One key for the column: true when it acted on it as a close or movement key.
    bool keyBoard(int nKey);
    // Ends edit mode; the browse takes the keys back when the editor had them (not when the user had gone on
    // to another table window, where the keys stay).
    XbpGetColumn& killRead();
    // Stores the value typed into the open editor in the record its row shows, as leaving the cell does (an
    // impossible date or a value the field cannot hold is put back with its message), and ends edit mode.
    // Nothing when edit mode is off.
    XbpGetColumn& storeAndEnd();
    // The same for the calling thread's column in edit mode, if any: a command on the table runs on what the
    // user typed, before it moves the record pointer or reads the records.
    static void storeActiveEdit();

    bool preValidate(XbpGet&) override { return true; }
    bool postValidate() { return true; }
    bool keyboard(int nKey) override { return keyBoard(nKey); }
    // A key the window system delivered to the editor after the editor left its cell (the key was typed
    // before the cursor moved on): it goes to the browse, which hands it to the cell edited now or acts
    // on it itself, so that it lands where the keys typed before it went. A command key of the browse
    // (XbpBrowse::commandKeys) goes to the browse's key handling wherever the editor stands. True when
    // passed on.
    bool passOnKey(int nKey) override;
    // The editor open on its cell lost the focus to another window: the cell is stored as leaving it stores
    // it, once (the stored value is the editor's loaded value from then on, which Esc goes back to).
    bool focusLost(XbpGet& field) override { return editorFocusLost(field); }
    // The same for any editor of the column (a whole-number column's spin button); false when `editor` is
    // not the column's editor open on its cell.
    bool editorFocusLost(const xpp::XbpWindow& editor);
    // An impossible date is put back however the cell was left (a key, a click elsewhere): "Illegal data".
    void dateRefused(XbpGet& field) override;

    // Edit mode.
    bool active() const { return active_; }
    // The browse the column belongs to (nullptr once destroyed or before it is found).
    std::shared_ptr<xpp::XbpBrowse> browser() const { return browser_.lock(); }
    // The cell editor as an entry field (nullptr until the first opening, and in the derived columns).
    std::shared_ptr<XbpGet> editor() const { return xbpGet; }
    // The cell editor as a window (nullptr until the first opening).
    virtual std::shared_ptr<xpp::XbpWindow> editorWindow() const { return xbpGet; }

    // The column of the calling thread that opened its editor last and has not ended its edit mode.
    static std::shared_ptr<XbpGetColumn> activeColumn();

  protected:
    virtual void createXbp();
    // Ends edit mode; `focusBrowse`: the column's browse takes the keys back from the editor.
    XbpGetColumn& endEdit(bool focusBrowse);
    // Whether the thread's control with the keys is the editor or in it (the memo window's text area).
    bool editorHasKeys() const;
    virtual void setPosAndSize(int nRowPos);
    // The editor's value operations (load, changed, store, undo) and the rest of what the column asks of
    // it; the derived columns answer them with their own editors. REQUIRES: editorWindow() is set.
    virtual xpp::DataBound& editorData() const { return *xbpGet; }
    virtual void clearEditor() { xbpGet->Clear(); }
    virtual void focusEditor();
    // The editor has just been loaded with the cell's value and shown: an entry field puts its cursor before
    // the first character with nothing marked.
    virtual void editorOpened();
    // Detaches the editor from the column, destroys and drops it (when there is one).
    virtual void releaseEditor();
    // Stores a changed value of the editor on visible row nRowPos, or puts back one its field refuses.
    // REQUIRES: editorWindow() is set.
    virtual void storeChanged(int nRowPos);
    // Whether the editor handles its keys in this thread (an entry field, a spin button). Then, while it is
    // open on a cell, the browse hands it every key typed into the browse, and a first key is typed into it
    // at once: the keys typed before and after the editor took the focus form one stream, in order.
    virtual bool editorTakesKeys() const { return true; }
    // The control of the editor that the browse hands its keys to while the editor is open on a cell.
    virtual xpp::XbpWindowRef keyTaker() const { return editorWindow(); }
    // Whether the cell of the current record may not be edited; a column that refuses has told the user why.
    virtual bool editRefused() { return false; }
    // The editor has left its cell (hidden, or edit mode ended): the browse takes its keys again.
    void leftCell();
    // The cursor enters this column: an editor of another column of the browse left on the screen off its
    // cell (staysOffCell) ends.
    void endEditorLeftOpen();
    // Whether the editor stays on the screen while the cursor is off its cell in edit mode (the memo
    // window): it then ends when the cursor enters another column, since it belongs to the record it shows.
    virtual bool staysOffCell() const { return false; }
    // The editor has just been given the focus: it takes it now, before any key is handed to it.
    virtual void editorTookFocus() {
        if (xbpGet) xbpGet->takeFocusNow();
    }

    std::shared_ptr<XbpGet> xbpGet;

  private:
    bool readOnlyWindow() const;
    // After a movement: finish the browse's repainting and, when the cursor left this column, post Enter
    // to the browse so that the column now current opens its editor.
    void afterMove(const std::shared_ptr<xpp::XbpBrowse>& b);
    // The cursor to the next cell (from the last column to the first field of the next row) or the previous
    // one (from the first field to the last column of the row above); `open`: the editor follows it there.
    void nextCell(const std::shared_ptr<xpp::XbpBrowse>& b, bool open);
    void previousCell(const std::shared_ptr<xpp::XbpBrowse>& b, bool open);
    // Takes the data link from the hidden cell editor.
    void Unlink();

    bool active_ = false;
    bool onCell_ = false;  // the editor is open on the cursor's cell
    std::weak_ptr<xpp::XbpBrowse> browser_;
};

}  // namespace zy
