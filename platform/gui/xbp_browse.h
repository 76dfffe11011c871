// XbpBrowse: a table of rows driven by navigation blocks. The browse never holds the data: it stabilises in
// its owner thread, where it moves the data source with the blocks, evaluates each column's cells with the
// source on the row and hands the row texts and colours to the GUI thread. Keys, clicks, double clicks and
// the scroll bars come back as events to the owner thread.
//
// Between calls the data source stands on the cursor's row. Work per page: one skip per row plus the cells'
// blocks. The vertical scroll bar shows posBlock() within firstPosBlock()..lastPosBlock(), so a source of any
// size scrolls without being walked.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/xbp_column.h"

namespace xpp {

enum BrowseCursorMode : int {
    XBPBRW_CURSOR_NONE = 0,
    XBPBRW_CURSOR_CELL = 1,
    XBPBRW_CURSOR_ROW = 3,
};

// The browse's own events (owner thread).
enum BrowseEvent : int {
    EVENT_BROWSE_THUMB = 1048700,    // mp1 = scroll bar value
    EVENT_BROWSE_VSTEP = 1048701,    // mp1 = rows (+ down, - up), mp2 = .T. for pages
    EVENT_BROWSE_HSCROLL = 1048702,  // mp1 = first scrolling column shown
    EVENT_BROWSE_CLICK = 1048703,    // mp1 = visible row, mp2 = column number; a click on a cell
    EVENT_BROWSE_DBLCLICK = 1048704,
    EVENT_BROWSE_WHEEL = 1048705,    // mp1 = rows the wheel turned over the rows (+ down, - up)
    EVENT_BROWSE_REFRESH = 1048706,  // refreshAll and forceStable, asked for by refreshLater
};

class XbpBrowse : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    ~XbpBrowse() override;
    std::string className() const override { return "XbpBrowse"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Navigation blocks (evaluated in the owner thread). skipBlock(n) moves by up to n rows and returns the
    // number moved; goTopBlock/goBottomBlock; phyPosBlock the row's identity (record number); posBlock the
    // relative position in firstPosBlock()..lastPosBlock(); goPosBlock(n) goes to a relative position.
    Value skipBlock, goTopBlock, goBottomBlock, phyPosBlock, posBlock, goPosBlock, firstPosBlock,
        lastPosBlock;
    // goPhyPosBlock(id) puts the source on the row whose phyPosBlock value is `id`. A click aims at the
    // record its row shows: when a write on leaving the cell has moved the rows away from it, the browse
    // goes back to that record with this block.
    Value goPhyPosBlock;
    // Answers .T. while the source stands at its end, past its last row (where a source without rows
    // stands after goTopBlock). With it the end is no row of its own and a source without rows shows none;
    // without it the end shows as a row like the others (a table's phantom record).
    Value atEndBlock;
    // Evaluated at the start of every move and refresh, before the browse reads a row: a source whose rows
    // others change (a shared table) reads them afresh from there, so that each move shows the rows as the
    // source holds them then. With it a click and a move to another column read the rows again too. NIL:
    // the rows are read as the skips give them.
    Value rereadBlock;
    // Runs after every move or refresh, once the browse is stable (mp1, mp2 NIL).
    Callback stableBlock;
    // Enter or a double click on a row: mp1 = the row's phyPosBlock value (NIL without the block).
    Callback itemSelected;

    int cursorMode = XBPBRW_CURSOR_CELL;
    bool softTrack =
        true;             // read by create(): the source follows the thumb while dragged (false: on release)
    bool hScroll = true;  // a horizontal scroll bar when the columns are wider than the browse
    bool vScroll = true;
    // True: Tab and Shift+Tab are keys of the browse's own (its key handler moves from cell to cell with
    // them); they never move the focus to the window's next control. False: they do, as in any control.
    bool keepTabs = false;

    void create() override;
    void destroy() override;

    // Columns. REQUIRES: the column was made with this browse as parent. addColumn creates it (when the
    // browse is created; otherwise create() does) and returns it.
    XbpColumnRef addColumn(XbpColumnRef col);
    XbpColumnRef insColumn(int nPos, XbpColumnRef col);
    XbpColumnRef getColumn(int nPos) const;  // nullptr when out of range
    // getData(): an array whose first element is the current column's value on the cursor row (its data link
    // evaluated with the source where it stands); an empty array without a current column or data link.
    Value getData() const;
    XbpColumnRef delColumn(int nPos);
    int colCount() const { return int(columns_.size()); }
    const std::vector<XbpColumnRef>& columns() const { return columns_; }

    // Cursor and view. Row and column numbers count from 1.
    int rowPos() const { return rowPos_; }
    int colPos() const { return colPos_; }
    bool setColPos(int n);
    int rowCount() const { return rowCount_; }  // visible rows
    int firstCol() const;                       // first scrolling column shown
    int lastCol() const;                        // last column shown, at least partly
    int setLeftFrozen(int n);                   // the first n columns stay in view; returns the old number
    int leftFrozen() const { return frozen_; }

    // Moves (each ends stable, then runs stableBlock).
    XbpBrowse& up();
    XbpBrowse& down();
    XbpBrowse& pageUp();
    XbpBrowse& pageDown();
    XbpBrowse& goTop();
    XbpBrowse& goBottom();
    XbpBrowse& left();
    XbpBrowse& right();
    XbpBrowse& firstColumn();
    XbpBrowse& lastColumn();
    XbpBrowse& panLeft();
    XbpBrowse& panHome();
    // Goes to relative position n (goPosBlock) with the cursor in the first row.
    XbpBrowse& goPosition(double n);

    // Rereads every visible row (refreshAll) or the cursor's row (refreshCurrent) on the next stabilisation;
    // forceStable stabilises now. The browse stabilises by itself after each move.
    XbpBrowse& refreshAll();
    XbpBrowse& refreshCurrent();
    // With a rereadBlock: reads the cursor's row again from the source as it holds it now and shows it, the
    // cursor staying in its cell (neither leaving nor entering it), for an editor about to open there.
    // Nothing without one.
    XbpBrowse& rereadCursorRow();
    // Tells the browse that a column has just written the cursor's record: its place among the rows (in the
    // order, the scope or the filter the blocks follow) may have changed. Before the cursor leaves the cell
    // the rows are read again around that record, so that every later move, click and write acts on the
    // record that its row shows.
    void recordStored() { stored_ = true; }
    XbpBrowse& forceStable();
    // Rereads every row once the owner thread handles its next events: for a source that changed in the
    // middle of work that must not be disturbed (records appended one by one). Asking again before then
    // adds nothing.
    void refreshLater();

    // Keys typed into the browse while one of its cells is edited belong to that cell: from now on the
    // browse hands each key event it receives to `editor` as it comes, in turn with the keys typed into the
    // editor itself, and does nothing else with it. nullptr: the browse takes its keys again. A key the
    // editor passes up to its parents (onKeyboard) is the browse's own as before.
    // An editor that takes its keys in the window system (a multi-line edit in a window of its own) is
    // typed into there instead: `firstKeys`, then the keys typed into the browse since, then every key typed
    // into the browse until nullptr, also those the window system delivers here after that editor has the
    // input focus (they were typed before it had; XbpWindow::sendKeysTo).
    void handKeysTo(const XbpWindowRef& editor, const std::vector<int>& firstKeys = {});
    XbpWindowRef keysHandedTo() const { return keysTo_.lock(); }
    // Keys the browse's own key handling acts on whatever its cells do (its owner's commands): an editor
    // open on one of its cells leaves them to the browse instead of using them itself (takeCommandKey).
    std::vector<int> commandKeys;
    // When `nKey` is one of commandKeys: the browse's key handling (onKeyboard, then its keyboard slot) acts
    // on it, whoever the keys are handed to, and the result is true. Else false, and nothing is done.
    bool takeCommandKey(int nKey);

    bool disable() override;
    bool enable() override;

    // The page the browse shows: its rows as shown, the records they show and the cursor's row.
    struct ShownPage {
        std::vector<std::vector<XbpColumn::CellData>> rows;
        std::vector<Value> rowIds;
        int rowPos = 1;
        bool hitTop = false, hitBottom = false;
    };
    ShownPage shownPage() const { return {rows_, rowIds_, rowPos_, hitTop_, hitBottom_}; }
    // Shows `page`, taken before with shownPage, again as it was (after a move that its user stopped half
    // way): its rows, the cursor on its row, and the source on the cursor's record (goPhyPosBlock); then
    // stableBlock runs as after a move. REQUIRES: the columns and the visible rows are those of then.
    void showPage(const ShownPage& page);

    // The cells of visible row `nRow` as shown, one per column ("" beyond the rows).
    std::vector<std::string> rowTexts(int nRow) const;
    // The colours of a cell as shown {fg, bg}.
    std::pair<int, int> cellColors(int nRow, int nCol) const;
    // The number of visible rows that hold data.
    int rowsShown() const { return int(rows_.size()); }
    // The vertical scroll bar's value and range as shown.
    int scrollValue() const;
    std::pair<int, int> scrollRange() const;

    void onKeyboard(int nKey) override;
    virtual void onItemSelected();
    // The mouse wheel turned over the rows by `nRows` (positive: down): moves the cursor as the arrow keys
    // do, one row at a time, stopping at either end.
    virtual void wheel(int nRows);
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

    QWidget* childContainer() const override;

    // Internal: the row data of column `col` (from 1) for XbpColumn::refreshRows.
    const XbpColumn::CellData* cellData(int nRow, int nCol) const;
    // Internal: the record (phyPosBlock) visible row `nRow` shows; none without one.
    std::optional<double> rowShows(int nRow) const;
    // Internal: the record that the row of the click about to be handled showed on the screen when it was
    // clicked (NIL: unknown). The click acts on that record, also when the rows were read again between the
    // click and its handling (the window it activated rereads them).
    void clickShown(const Value& id) { clickShown_ = id; }
    // Internal: reads `column`'s cell of the cursor's row again from the data source, which stands on that
    // row, when the cursor's row lies in nFrom..nTo (for XbpColumn::refreshRows). Other rows keep their data.
    void rereadCursorCell(const XbpColumn& column, int nFrom, int nTo);
    int rowHeight() const { return rowHeight_; }
    int headingHeight() const { return headH_; }
    int footingHeight() const { return footH_; }

  protected:
    void releaseCallbacks() override {
        stableBlock = nullptr;
        itemSelected = nullptr;
        XbpWindow::releaseCallbacks();
    }
    QWidget* createWidget(QWidget* qtParent) override;
    bool handlesKeysItself() const override { return true; }
    bool tabMovesFocus() const override { return !keepTabs; }
    void onResize(Size oldSize, Size newSize) override;

  private:
    long skip(long n);
    // Evaluates rereadBlock; false without one.
    bool rereadSource();
    bool atEnd();
    void settle(int wantRow);
    void evalRow(std::vector<XbpColumn::CellData>& out);
    void present();  // hands rows, cursor and scroll bar to the GUI
    void hilite(bool on);
    void layout();
    // Shows the horizontal scroll bar when the columns are wider than the browse, hides it otherwise;
    // true when that changed.
    bool placeBars();
    void measure();
    void stabilize();
    void afterMove();
    void refit();
    void moveCursorTo(int nRow, int nCol);
    // Leaves the cursor's cell (the column may store its edit), then rereads the rows around the cursor's
    // record when it was written.
    void leaveCell();
    // The visible row that shows the record `id` (phyPosBlock), 0 when none does.
    int rowOf(const Value& id) const;

    std::vector<XbpColumnRef> columns_;
    std::vector<std::vector<XbpColumn::CellData>> rows_;
    std::vector<Value> rowIds_;  // phyPosBlock of each row in rows_ (NIL without the block)
    Value clickShown_;           // see clickShown; taken by the click's handling
    int rowPos_ = 1;
    int colPos_ = 1;
    int frozen_ = 0;
    int firstScroll_ = 1;  // first scrolling column shown
    int lastShown_ = 0;
    int rowCount_ = 1;
    int rowHeight_ = 16;
    int headH_ = 0, footH_ = 0;
    bool dirtyAll_ = true, dirtyCurrent_ = false;
    bool hitTop_ = false, hitBottom_ = false;
    bool settling_ = false;
    bool stored_ = false;
    bool refreshAsked_ = false;
    bool hBarShown_ = false;
    std::weak_ptr<XbpWindow> keysTo_;
};

}  // namespace xpp
