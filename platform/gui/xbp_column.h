// XbpColumn: one column of an XbpBrowse, with three cell groups: the heading, the data area (one cell per
// visible row) and the footing. The browse asks the column for its cells' values (dataLink, evaluated in the
// owner thread with the data source on the row) and colours (colorBlock) and hands the texts to the GUI.
//
// Column subclasses may override hiliteRow, refreshRows and resize; an editable column places an entry
// field (parent: dataArea()) at dataArea()->cellRect(row).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpBrowse;

// Column presentation parameters. A column's own pair wins over the browse's; unset ones take defaults.
enum ColumnPresParam : int {
    PP_COL_DA_FGCLR = 101,          // cell text colour
    PP_COL_DA_BGCLR = 102,          // cell background colour
    PP_COL_DA_HILITE_FGCLR = 103,   // cursor cell text colour
    PP_COL_DA_HILITE_BGCLR = 104,   // cursor cell background colour
    PP_COL_DA_COMPOUNDNAME = 105,   // cell font
    PP_COL_DA_ROWHEIGHT = 106,      // row height in pixels
    PP_COL_DA_COLWIDTH = 108,       // column width in pixels
    PP_COL_DA_CELLALIGNMENT = 109,  // accepted, no effect
    PP_COL_DA_STYLE_FIRST = 110,    // 110..116: frame and style values, accepted, no effect
    PP_COL_DA_STYLE_LAST = 116,
    PP_COL_HA_FGCLR = 117,         // heading text colour
    PP_COL_HA_BGCLR = 118,         // heading background colour
    PP_COL_HA_COMPOUNDNAME = 119,  // heading font
    PP_COL_HA_FRAMELAYOUT = 120,   // accepted, no effect
    PP_COL_HA_HEIGHT = 121,        // heading height in pixels
    PP_COL_HA_STYLE = 122,         // accepted, no effect
    PP_COL_HA_CAPTION = 123,       // heading text
    PP_COL_FA_FGCLR = 124,         // footing text colour
    PP_COL_FA_BGCLR = 125,         // footing background colour
    PP_COL_FA_COMPOUNDNAME = 126,  // footing font
    PP_COL_FA_FRAMELAYOUT = 127,   // accepted, no effect
    PP_COL_FA_HEIGHT = 128,        // footing height in pixels
    PP_COL_FA_STYLE = 129,         // accepted, no effect
    PP_COL_FA_CAPTION = 130,       // footing text
};

// Cell types of a cell group: every group of this platform shows texts.
enum CellType : int { XBPCOL_TYPE_TEXT = 4 };

// One cell group of a column: a strip of cells drawn one under the other (lower-left origin, y up).
class XbpCellGroup : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    std::string className() const override { return "XbpCellGroup"; }
    bool isDerivedFrom(std::string_view name) const override;

    int type = XBPCOL_TYPE_TEXT;  // what the cells show

    // The rectangle of the cell in row `nRow` (from 1 at the top) as {left, bottom, right, top} in this
    // group's pixels; an empty array when the row does not exist.
    Value cellRect(int nRow) const;
    // The row under {x, y} (this group's pixels); 0 when no row is there.
    int cellFromPos(Point p) const;
    // The number of cells the group shows.
    int numRows() const;
    // The text of cell `nRow` as it is shown ("" when none).
    std::string getCell(int nRow) const;
    // Shows `text` in cell `nRow`; false when the row does not exist. A column's heading or footing keeps
    // the text as its caption (it stays when the column is laid out again); a data cell shows it until the
    // browse refreshes its rows.
    bool setCell(int nRow, const std::string& text);

    // GUI side (internal): the group's cells.
    struct Cells {
        std::vector<std::string> texts;
        std::vector<std::pair<int, int>> colors;  // {fg, bg} colour numbers per cell
        std::optional<int> fill;  // the colour of the strip below its last cell (none: the first cell's)
        int rowHeight = 16;
        int hiliteRow = 0;  // the row drawn as cursor, 0 none
        int hiliteFg = 0, hiliteBg = 9;
        bool frameOnly = false;  // the cursor drawn as a frame (the browse lost the focus)
        std::string font;
        bool centred = false;
        // Data cells: the record (the browse's phyPosBlock) each row shows; none for a caption or a row
        // without a record.
        std::vector<std::optional<double>> shows;
        bool operator==(const Cells&) const = default;
    };
    void setCells(Cells c);

  protected:
    QWidget* createWidget(QWidget* qtParent) override;

    void onMouse(int nEvent, Point p) override;

  public:
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

  private:
    friend class XbpBrowse;
    Cells cells_;       // owner-thread copy of what the GUI shows
    Value pressShown_;  // while a press is handled: what its row showed on the screen (its event's mp2)
};

class XbpColumn : public XbpWindow {
  public:
    // The parent is the browse (or NIL: addColumn makes the browse the parent).
    using XbpWindow::XbpWindow;
    ~XbpColumn() override;
    std::string className() const override { return "XbpColumn"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Configuration.
    Value dataLink;    // block: the cell's value with the source on the row
    // block called with the cell's value: {fg, bg} colour numbers (NIL each for the defaults), and a text
    // third where the cell shows that text in place of its value's
    Value colorBlock;
    std::string picture;  // transform picture of the cell texts; "" the value's default text

    void create() override;
    void destroy() override;

    std::shared_ptr<XbpCellGroup> heading() const { return heading_; }
    std::shared_ptr<XbpCellGroup> dataArea() const { return dataArea_; }
    std::shared_ptr<XbpCellGroup> footing() const { return footing_; }
    std::shared_ptr<XbpBrowse> browser() const { return browse_.lock(); }

    // Heading and footing text (PP 123 / 130, settable at run time).
    std::string headingText() const;
    std::string footingText() const;
    void setHeading(const std::string& text);
    void setFooting(const std::string& text);
    // The width in pixels (PP 108, otherwise measured from the heading and the first cells).
    int width() const;
    void setWidth(int pixels);

    // Called by the browse when the cursor enters (lHilite) or leaves the column's cell in visible row
    // `nRowPos`. The default draws or removes the cursor; lFrame draws it as a frame.
    virtual void hiliteRow(int nRowPos, bool lHilite, bool lFrame = false, bool lRepaint = true);
    // Redraws the visible rows from `nFrom` to `nTo` with the browse's current row data, the cursor's row
    // (where the data source stands) read again through the data link first.
    virtual void refreshRows(int nFrom, int nTo);
    // Called by the browse when the column's size changes.
    virtual void resize(Size oldSize, Size newSize);

    // The column's presentation parameter `id`, falling back to the browse's; NIL when neither sets it.
    Value columnPP(int id) const;

    // The cell's text and colours for the current position of the data source (owner thread).
    struct CellData {
        std::string text;
        int fg = 0, bg = 0;
    };
    CellData evalCell() const;

  protected:
    QWidget* createWidget(QWidget* qtParent) override;

  private:
    friend class XbpBrowse;
    void attach(const std::shared_ptr<XbpBrowse>& b);
    void sendCells(bool withHeadings);
    XbpCellGroup::Cells dataCells() const;
    XbpCellGroup::Cells captionCells(bool heading) const;

    std::weak_ptr<XbpBrowse> browse_;
    std::shared_ptr<XbpCellGroup> heading_, dataArea_, footing_;
    int width_ = 0;
    std::string headingText_, footingText_;
    bool headingSet_ = false, footingSet_ = false;
    int hiliteRow_ = 0;
    bool hiliteFrame_ = false;
    // The size the browse last gave the column and the bands it laid its cells out for (to lay the cells out
    // again only when either changes), and whether it is in view.
    Size placedSize_;
    std::pair<int, int> placedBands_{-1, -1};
    bool placedVisible_ = true;
};

using XbpColumnRef = std::shared_ptr<XbpColumn>;

}  // namespace xpp
