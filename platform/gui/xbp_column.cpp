/*
 * Works out what a browse column shows and passes it to the screen as complete sets of cells.
 * evalCell() turns the data link's value into text and colours, dataCells() gathers the rows the
 * browse holds, and sendCells() gives them to the cell groups, which keep a copy and update their
 * widget. Mouse presses go the other way: a cell group turns the position into a row and column
 * and hands the browse a click event. Nothing is sent until the column has both a browse and its
 * groups, so create() comes first.
 */
#include "platform/gui/xbp_column.h"

#include <algorithm>

#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_browse_widgets.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/transform.h"

namespace xpp {

namespace {

int numberOr(const Value& v, int fallback) {
    return v.isNumber() ? int(v.num()) : fallback;
}

std::string textOf(const Value& v, const std::string& picture) {
    // The picture takes precedence over the value's type, but a NIL skips it and shows as an empty
    // cell.
    if (!picture.empty() && !v.isNil()) return transform(v, picture);
    if (v.isString()) return v.str();
    if (v.isNumber()) return str(v);
    if (v.isDate()) return dtoc(v.date());
    if (v.isLogical()) return v.log() ? "T" : "F";
    if (v.isNil()) return "";
    return var2char(v);
}

}  // namespace

// ---- XbpCellGroup

bool XbpCellGroup::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpCellGroup") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpCellGroup::createWidget(QWidget* qtParent) {
    auto* w = new guiimpl::CellStrip(qtParent);
    w->cells = cells_;
    return w;
}

void XbpCellGroup::setCells(Cells c) {
    // Copied before the lambda moves `c` away; numRows(), cellRect() and cellFromPos() answer from
    // this copy without asking the widget for its cells.
    cells_ = c;
    withWidget([&](QWidget* w) {
        static_cast<guiimpl::CellStrip*>(w)->cells = std::move(c);
        w->update();
    });
}

int XbpCellGroup::numRows() const {
    const int h = currentSize().height;
    // At least 1, as the height is divided by it. A row cut off at the bottom does not count:
    // height 100 with rows of 16 gives 6.
    const int rh = std::max(1, cells_.rowHeight);
    return cells_.centred ? 1 : h / rh;
}

Value XbpCellGroup::cellRect(int nRow) const {
    const Size s = currentSize();
    const int rh = std::max(1, cells_.rowHeight);
    if (nRow < 1 || nRow > numRows()) return Value::array();
    if (cells_.centred) return Value::array({0, 0, s.width, s.height});
    // Rows count from the top while y grows upwards. With height 100 and rows of 16, row 1 spans y
    // 84 to 100 and row 2 spans 68 to 84.
    const int top = s.height - (nRow - 1) * rh;
    return Value::array({0, top - rh, s.width, top});
}

int XbpCellGroup::cellFromPos(Point p) const {
    const Size s = currentSize();
    if (p.x < 0 || p.x >= s.width || p.y < 0 || p.y >= s.height) return 0;
    if (cells_.centred) return 1;
    // The inverse of cellRect(): with height 100 and rows of 16, y 84 gives row 1 and y 83 gives
    // row 2. At y 3 the result is 7, beyond the 6 full rows, so the answer is 0.
    const int row = (s.height - 1 - p.y) / std::max(1, cells_.rowHeight) + 1;
    return row <= numRows() ? row : 0;
}

void XbpCellGroup::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    const bool press = nEvent == EVENT_LB_DOWN || nEvent == EVENT_LB_DBLCLICK;
    // onMouse() receives only the position, so the record shown at the press is kept here for it
    // and dropped once the event is done.
    if (press) pressShown_ = mp2;
    XbpWindow::handleEvent(nEvent, mp1, mp2);
    if (press) pressShown_ = Value();
}

void XbpCellGroup::onMouse(int nEvent, Point p) {
    auto col = std::dynamic_pointer_cast<XbpColumn>(setParent());
    auto b = col ? col->browser() : nullptr;
    if (b && col->dataArea().get() == this && (nEvent == EVENT_LB_DOWN || nEvent == EVENT_LB_DBLCLICK)) {
        const int row = cellFromPos(p);
        // Stays 0 when the browse no longer lists this column, and the press is then not passed
        // on.
        int nCol = 0;
        for (int i = 1; i <= b->colCount(); ++i)
            if (b->getColumn(i) == col) nCol = i;
        if (row > 0 && nCol > 0) {
            // Set just around the event, so that a later click not coming from the screen does not
            // pick up this record.
            b->clickShown(pressShown_);
            b->handleEvent(nEvent == EVENT_LB_DOWN ? EVENT_BROWSE_CLICK : EVENT_BROWSE_DBLCLICK, row, nCol);
            b->clickShown(Value());
        }
    }
    XbpWindow::onMouse(nEvent, p);
}

std::string XbpCellGroup::getCell(int nRow) const {
    return nRow >= 1 && nRow <= int(cells_.texts.size()) ? cells_.texts[nRow - 1] : std::string();
}

bool XbpCellGroup::setCell(int nRow, const std::string& text) {
    if (nRow < 1) return false;
    if (auto col = std::dynamic_pointer_cast<XbpColumn>(setParent())) {
        if (col->heading().get() == this || col->footing().get() == this) {
            if (nRow != 1) return false;
            // Goes through the column because sendCells() rebuilds the caption from the column's
            // text and would overwrite a change made only in the cells.
            col->heading().get() == this ? col->setHeading(text) : col->setFooting(text);
            return true;
        }
    }
    if (nRow > int(cells_.texts.size())) return false;
    Cells c = cells_;
    c.texts[std::size_t(nRow - 1)] = text;
    setCells(std::move(c));
    return true;
}

// ---- XbpColumn

XbpColumn::~XbpColumn() = default;

bool XbpColumn::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpColumn") || XbpWindow::isDerivedFrom(name);
}

void XbpColumn::attach(const std::shared_ptr<XbpBrowse>& b) {
    browse_ = b;
}

Value XbpColumn::columnPP(int id) const {
    Value found;
    // The loop runs to the end, so the last pair with this id wins. A column whose own value is
    // NIL falls back to the browse.
    for (const auto& [k, v] : presParams)
        if (k == id) found = v;
    if (!found.isNil()) return found;
    if (auto b = browser())
        for (const auto& [k, v] : b->presParams)
            if (k == id) found = v;
    return found;
}

std::string XbpColumn::headingText() const {
    // The flag, not the text, decides: after setHeading("") the heading stays empty even if a
    // caption parameter exists.
    if (headingSet_) return headingText_;
    const Value v = columnPP(PP_COL_HA_CAPTION);
    return v.strOrEmpty();
}

std::string XbpColumn::footingText() const {
    if (footingSet_) return footingText_;
    const Value v = columnPP(PP_COL_FA_CAPTION);
    return v.strOrEmpty();
}

void XbpColumn::setHeading(const std::string& text) {
    headingText_ = text;
    headingSet_ = true;
    sendCells(true);
}

void XbpColumn::setFooting(const std::string& text) {
    footingText_ = text;
    footingSet_ = true;
    sendCells(true);
}

int XbpColumn::width() const {
    return width_;
}

void XbpColumn::setWidth(int pixels) {
    width_ = std::max(1, pixels);
    if (auto b = browser()) b->refreshAll().forceStable();
}

QWidget* XbpColumn::createWidget(QWidget* qtParent) {
    auto* w = new QWidget(qtParent);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

void XbpColumn::create() {
    if (status() == XBP_STAT_CREATE) return;
    if (!browser()) attach(std::dynamic_pointer_cast<XbpBrowse>(setParent()));
    // The window comes before the groups, which are created as its children.
    XbpWindow::create();
    auto me = self<XbpColumn>();
    heading_ = std::make_shared<XbpCellGroup>(me, me);
    dataArea_ = std::make_shared<XbpCellGroup>(me, me);
    footing_ = std::make_shared<XbpCellGroup>(me, me);
    heading_->tabStop = dataArea_->tabStop = footing_->tabStop = false;
    heading_->create();
    dataArea_->create();
    footing_->create();
    const int w = numberOr(columnPP(PP_COL_DA_COLWIDTH), 0);
    if (w > 0) {
        width_ = w;
    } else {
        // Wide enough for the heading, the footing and the first cell.
        std::string sample =
            std::max(headingText(), footingText(), [](auto& a, auto& b) { return a.size() < b.size(); });
        if (dataLink.isBlock()) {
            // Evaluates the data link wherever the data source stands at this moment.
            const std::string cell = evalCell().text;
            if (cell.size() > sample.size()) sample = cell;
        }
        const Value font = columnPP(PP_COL_DA_COMPOUNDNAME);
        const std::string f = font.isString() ? font.str() : setFontCompoundName();
        // In the font the cells are drawn in: the column's own, else its window's.
        width_ = queryWidget(0, [&](QWidget* w) { return guiimpl::fontTextWidth(w, f, sample + "XX"); });
        width_ = std::clamp(width_, 16, 4000);
    }
}

void XbpColumn::destroy() {
    // With the groups gone, sendCells() returns early, so a late setHeading() only stores its
    // text.
    heading_.reset();
    dataArea_.reset();
    footing_.reset();
    XbpWindow::destroy();
}

XbpColumn::CellData XbpColumn::evalCell() const {
    CellData d;
    const Value v = dataLink.isBlock() ? dataLink() : Value();
    d.text = textOf(v, picture);
    d.fg = numberOr(columnPP(PP_COL_DA_FGCLR), CLR_BLACK);
    d.bg = numberOr(columnPP(PP_COL_DA_BGCLR), CLR_WHITE);
    if (colorBlock.isBlock()) {
        // The block gets the raw value, not the formatted text. Each element counts only if its
        // type fits: {NIL, 4} keeps the text colour and changes the background.
        const Value c = colorBlock(v);
        if (c.isArray()) {
            const auto& a = *c.arr();
            if (!a.empty() && a[0].isNumber()) d.fg = int(a[0].num());
            if (a.size() > 1 && a[1].isNumber()) d.bg = int(a[1].num());
            // A text third: what the cell shows in place of its value's text (a NULL, say).
            if (a.size() > 2 && a[2].isString()) d.text = a[2].str();
        }
    }
    return d;
}

XbpCellGroup::Cells XbpColumn::dataCells() const {
    XbpCellGroup::Cells cells;
    auto b = browser();
    if (!b) return cells;
    const Value font = columnPP(PP_COL_DA_COMPOUNDNAME);
    cells.rowHeight = b->rowHeight();
    cells.font = font.isString() ? font.str() : setFontCompoundName();
    cells.hiliteFg = numberOr(columnPP(PP_COL_DA_HILITE_FGCLR), CLR_WHITE);
    cells.hiliteBg = numberOr(columnPP(PP_COL_DA_HILITE_BGCLR), CLR_DARKBLUE);
    cells.hiliteRow = hiliteRow_;
    cells.frameOnly = hiliteFrame_;
    int col = 0;
    for (int i = 1; i <= b->colCount(); ++i)
        if (b->getColumn(i).get() == this) col = i;
    const int bg = numberOr(columnPP(PP_COL_DA_BGCLR), CLR_WHITE);
    for (int r = 1; r <= b->rowCount(); ++r) {
        // The three lists grow together, one entry per visible row, so index r - 1 means the same
        // row in each.
        cells.shows.push_back(b->rowShows(r));
        if (const CellData* d = b->cellData(r, col)) {
            cells.texts.push_back(d->text);
            cells.colors.push_back({d->fg, d->bg});
        } else {
            cells.texts.emplace_back();
            // A row without data is painted in the background colour alone.
            cells.colors.push_back({bg, bg});
        }
    }
    if (cells.colors.empty()) cells.colors.push_back({bg, bg});
    cells.fill = bg;
    return cells;
}

XbpCellGroup::Cells XbpColumn::captionCells(bool heading) const {
    XbpCellGroup::Cells c;
    auto b = browser();
    const Value f = columnPP(heading ? PP_COL_HA_COMPOUNDNAME : PP_COL_FA_COMPOUNDNAME);
    c.font = f.isString() ? f.str() : setFontCompoundName();
    c.rowHeight = b ? b->rowHeight() : 16;
    // Centred makes the group a single cell filling its whole height, whatever the row height.
    c.centred = true;
    c.texts = {heading ? headingText() : footingText()};
    c.colors = {{numberOr(columnPP(heading ? PP_COL_HA_FGCLR : PP_COL_FA_FGCLR), CLR_BLACK),
                 numberOr(columnPP(heading ? PP_COL_HA_BGCLR : PP_COL_FA_BGCLR), CLR_PALEGRAY)}};
    return c;
}

void XbpColumn::sendCells(bool withHeadings) {
    if (!browser() || !dataArea_) return;
    dataArea_->setCells(dataCells());
    if (!withHeadings) return;
    heading_->setCells(captionCells(true));
    footing_->setCells(captionCells(false));
}

void XbpColumn::hiliteRow(int nRowPos, bool lHilite, bool lFrame, bool lRepaint) {
    // Stored even without a repaint; the cursor then appears with the next sendCells().
    hiliteRow_ = lHilite ? nRowPos : 0;
    hiliteFrame_ = lFrame;
    if (lRepaint) sendCells(false);
}

void XbpColumn::refreshRows(int nFrom, int nTo) {
    // A value just stored through the data link shows at once in the cursor's row.
    if (auto b = browser()) b->rereadCursorCell(*this, nFrom, nTo);
    // The row range limits only the rereading above; the strip always gets all its rows.
    sendCells(false);
}

void XbpColumn::resize(Size, Size newSize) {
    auto b = browser();
    const int hh = b ? b->headingHeight() : 0;
    const int fh = b ? b->footingHeight() : 0;
    // Bands are stacked from the bottom: with height 200, heading 20 and footing 18, the footing
    // takes y 0 to 18, the data 18 to 180 and the heading 180 to 200. A column too low for both
    // captions gets a data area of height 0.
    const int dh = std::max(0, newSize.height - hh - fh);
    if (footing_) footing_->setPosAndSize({0, 0}, {newSize.width, fh});
    if (dataArea_) dataArea_->setPosAndSize({0, fh}, {newSize.width, dh});
    if (heading_) heading_->setPosAndSize({0, fh + dh}, {newSize.width, hh});
    if (footing_) fh > 0 ? footing_->show() : footing_->hide();
    if (heading_) hh > 0 ? heading_->show() : heading_->hide();
    sendCells(true);
}

}  // namespace xpp
