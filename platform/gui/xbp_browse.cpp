#include "platform/gui/xbp_browse.h"

#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gui/gui_internal.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_browse_widgets.h"
#include "platform/sys/events.h"

namespace xpp {

namespace {

int numberOr(const Value& v, int fallback) {
    return v.isNumber() ? int(v.num()) : fallback;
}

guiimpl::BrowseFrame* frameOf(QWidget* w) {
    return static_cast<guiimpl::BrowseFrame*>(w);
}

}  // namespace

XbpBrowse::~XbpBrowse() = default;

bool XbpBrowse::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpBrowse") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpBrowse::createWidget(QWidget* qtParent) {
    auto* f = new guiimpl::BrowseFrame(qtParent);
    auto post = poster();
    const bool soft = softTrack;
    QScrollBar* v = f->vbar();
    QObject::connect(v, &QScrollBar::actionTriggered, f, [post, v, soft](int action) {
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                post(EVENT_BROWSE_VSTEP, 1, false);
                break;
            case QAbstractSlider::SliderSingleStepSub:
                post(EVENT_BROWSE_VSTEP, -1, false);
                break;
            case QAbstractSlider::SliderPageStepAdd:
                post(EVENT_BROWSE_VSTEP, 1, true);
                break;
            case QAbstractSlider::SliderPageStepSub:
                post(EVENT_BROWSE_VSTEP, -1, true);
                break;
            case QAbstractSlider::SliderMove:
                // While the thumb is dragged the rows follow it only with soft tracking; a move without a
                // drag (the wheel over the bar) is done at once, so the rows follow the thumb.
                if (soft || !v->isSliderDown()) post(EVENT_BROWSE_THUMB, v->sliderPosition());
                break;
            default:
                break;
        }
    });
    QObject::connect(v, &QScrollBar::sliderReleased, f, [post, v, soft] {
        if (!soft) post(EVENT_BROWSE_THUMB, v->sliderPosition());
    });
    f->onWheelRows = [post](int rows) { post(EVENT_BROWSE_WHEEL, rows); };
    QScrollBar* h = f->hbar();
    QObject::connect(h, &QScrollBar::actionTriggered, f,
                     [post, h](int) { post(EVENT_BROWSE_HSCROLL, h->sliderPosition()); });
    return f;
}

QWidget* XbpBrowse::childContainer() const {
    QWidget* w = widget();
    return w ? frameOf(w)->host() : nullptr;
}

void XbpBrowse::create() {
    if (status() == XBP_STAT_CREATE) return;
    XbpWindow::create();
    for (auto& c : columns_) {
        c->attach(self<XbpBrowse>());
        c->create();
    }
    refreshAll();
}

void XbpBrowse::handKeysTo(const XbpWindowRef& editor, const std::vector<int>& firstKeys) {
    const XbpWindowRef was = std::exchange(keysTo_, editor).lock();
    // The window system's passing of the keys is its own record: an editor that takes its keys there is
    // typed into through it; any other hand-over ends a passing that may be on (none can be while the keys
    // were handed to an editor that takes them in its owner thread).
    if (editor && !editor->keysInOwnerThread())
        sendKeysTo(editor, firstKeys);
    else if (!was || !was->keysInOwnerThread())
        sendKeysTo(nullptr);
}

bool XbpBrowse::takeCommandKey(int nKey) {
    if (std::find(commandKeys.begin(), commandKeys.end(), nKey) == commandKeys.end()) return false;
    XbpWindow::handleEvent(EVENT_KEYBOARD, nKey, {});
    return true;
}

void XbpBrowse::destroy() {
    keysTo_.reset();
    columns_.clear();
    rows_.clear();
    XbpWindow::destroy();
}

XbpColumnRef XbpBrowse::addColumn(XbpColumnRef col) {
    return insColumn(colCount() + 1, std::move(col));
}

XbpColumnRef XbpBrowse::insColumn(int nPos, XbpColumnRef col) {
    if (!col) return nullptr;
    nPos = std::clamp(nPos, 1, colCount() + 1);
    if (status() == XBP_STAT_CREATE) {
        col->attach(self<XbpBrowse>());
        col->create();
    }
    columns_.insert(columns_.begin() + (nPos - 1), col);
    if (colPos_ < 1) colPos_ = 1;
    if (status() == XBP_STAT_CREATE) refreshAll();
    return col;
}

XbpColumnRef XbpBrowse::getColumn(int nPos) const {
    return nPos >= 1 && nPos <= colCount() ? columns_[nPos - 1] : nullptr;
}

Value XbpBrowse::getData() const {
    const auto c = getColumn(colPos_);
    if (!c || !c->dataLink.isBlock()) return Value::array();
    return Value::array({c->dataLink.eval()});
}

XbpColumnRef XbpBrowse::delColumn(int nPos) {
    auto c = getColumn(nPos);
    if (!c) return nullptr;
    columns_.erase(columns_.begin() + (nPos - 1));
    for (auto& r : rows_)
        if (nPos <= int(r.size())) r.erase(r.begin() + (nPos - 1));
    c->hide();
    colPos_ = std::clamp(colPos_, 1, std::max(1, colCount()));
    frozen_ = std::min(frozen_, colCount());
    if (status() == XBP_STAT_CREATE) refreshAll();
    return c;
}

int XbpBrowse::setLeftFrozen(int n) {
    const int old = frozen_;
    frozen_ = std::clamp(n, 0, colCount());
    firstScroll_ = std::max(firstScroll_, frozen_ + 1);
    if (status() == XBP_STAT_CREATE) present();
    return old;
}

int XbpBrowse::firstCol() const {
    return std::max(firstScroll_, frozen_ + 1);
}

int XbpBrowse::lastCol() const {
    return lastShown_;
}

// ---- the data side

long XbpBrowse::skip(long n) {
    if (n == 0 || !skipBlock.isBlock()) return 0;
    const Value r = skipBlock(Value(double(n)));
    return r.isNumber() ? long(r.num()) : 0;
}

bool XbpBrowse::rereadSource() {
    if (!rereadBlock.isBlock()) return false;
    rereadBlock();
    return true;
}

bool XbpBrowse::atEnd() {
    if (!atEndBlock.isBlock()) return false;
    const Value r = atEndBlock();
    return r.isLogical() && r.log();
}

void XbpBrowse::evalRow(std::vector<XbpColumn::CellData>& out) {
    out.clear();
    out.reserve(columns_.size());
    for (auto& c : columns_) out.push_back(c->evalCell());
}

// Fills the page around the current row so that it stands in row `want` where the source allows, and leaves
// the source on it. One skip per row, plus two at most to come back.
void XbpBrowse::settle(int want) {
    if (atEnd() && skip(-1) == 0) {
        // Nothing above the end: the source has no rows to show.
        rows_.clear();
        rowIds_.clear();
        rowPos_ = 1;
        dirtyAll_ = dirtyCurrent_ = false;
        stored_ = false;
        return;
    }
    want = std::clamp(want, 1, rowCount_);
    const long back = -skip(-(want - 1));
    int cursor = int(back) + 1;
    auto fill = [&] {
        rows_.clear();
        rowIds_.clear();
        for (;;) {
            rows_.emplace_back();
            evalRow(rows_.back());
            rowIds_.push_back(phyPosBlock.isBlock() ? phyPosBlock() : Value());
            if (int(rows_.size()) >= rowCount_ || skip(1) != 1) break;
        }
        return int(rows_.size());
    };
    int n = fill();  // the source is on row n
    if (n < rowCount_ && back == want - 1) {
        // The end came before the page was full: show the rows above it where there are any.
        const long up = -skip(-(rowCount_ - 1));
        if (up > n - 1) {
            cursor = int(up) + 1 - (n - cursor);
            n = fill();
        } else {
            skip(up);  // back on row n
        }
    }
    skip(cursor - n);
    rowPos_ = cursor;
    dirtyAll_ = dirtyCurrent_ = false;
    stored_ = false;
}

void XbpBrowse::leaveCell() {
    hilite(false);
    if (stored_) settle(rowPos_);
}

int XbpBrowse::rowOf(const Value& id) const {
    if (id.isNil()) return 0;
    for (std::size_t i = 0; i < rowIds_.size(); ++i)
        if (rowIds_[i].isNumber() && id.isNumber() ? rowIds_[i].num() == id.num() : false) return int(i) + 1;
    return 0;
}

std::optional<double> XbpBrowse::rowShows(int nRow) const {
    if (nRow < 1 || nRow > int(rowIds_.size()) || !rowIds_[std::size_t(nRow - 1)].isNumber())
        return std::nullopt;
    return rowIds_[std::size_t(nRow - 1)].num();
}

const XbpColumn::CellData* XbpBrowse::cellData(int nRow, int nCol) const {
    if (nRow < 1 || nRow > int(rows_.size())) return nullptr;
    const auto& r = rows_[nRow - 1];
    return nCol >= 1 && nCol <= int(r.size()) ? &r[nCol - 1] : nullptr;
}

void XbpBrowse::rereadCursorCell(const XbpColumn& column, int nFrom, int nTo) {
    if (rowPos_ < nFrom || rowPos_ > nTo || rowPos_ < 1 || rowPos_ > int(rows_.size())) return;
    auto& row = rows_[std::size_t(rowPos_ - 1)];
    for (std::size_t c = 0; c < columns_.size() && c < row.size(); ++c)
        if (columns_[c].get() == &column) row[c] = column.evalCell();
}

std::vector<std::string> XbpBrowse::rowTexts(int nRow) const {
    std::vector<std::string> out;
    for (int c = 1; c <= colCount(); ++c) {
        const auto* d = cellData(nRow, c);
        out.push_back(d ? d->text : std::string());
    }
    return out;
}

std::pair<int, int> XbpBrowse::cellColors(int nRow, int nCol) const {
    const auto* d = cellData(nRow, nCol);
    return d ? std::pair<int, int>{d->fg, d->bg} : std::pair<int, int>{0, 0};
}

// ---- the GUI side

void XbpBrowse::measure() {
    const Value font = [&] {
        for (const auto& [k, v] : presParams)
            if (k == PP_COL_DA_COMPOUNDNAME) return v;
        return Value();
    }();
    const std::string f = font.isString() ? font.str() : setFontCompoundName();
    int rh = 0;
    for (const auto& [k, v] : presParams)
        if (k == PP_COL_DA_ROWHEIGHT && v.isNumber()) rh = int(v.num());
    rowHeight_ = rh > 0 ? rh : queryWidget(0, [&](QWidget* w) {
                                   return guiimpl::fontRowHeight(frameOf(w)->host(), f);
                               }) + 4;
    bool anyHeading = false, anyFooting = false;
    for (auto& c : columns_) {
        anyHeading = anyHeading || !c->headingText().empty();
        anyFooting = anyFooting || !c->footingText().empty();
    }
    headH_ = anyHeading ? rowHeight_ + 4 : 0;
    footH_ = anyFooting ? rowHeight_ + 4 : 0;
    // The horizontal bar takes its height from the rows' room: it is set before the rows are counted.
    placeBars();
    const Size host = queryWidget(Size{}, [](QWidget* w) {
        QWidget* h = frameOf(w)->host();
        return Size{h->width(), h->height()};
    });
    rowCount_ = std::max(1, (host.height - headH_ - footH_) / std::max(1, rowHeight_));
}

bool XbpBrowse::placeBars() {
    const int hostWidth = queryWidget(0, [](QWidget* w) { return frameOf(w)->host()->width(); });
    int total = 0;
    for (const auto& c : columns_) total += c->width();
    const bool needH = hScroll && total > hostWidth && colCount() > frozen_;
    const bool changed = needH != hBarShown_;
    hBarShown_ = needH;
    withWidget([&](QWidget* w) { frameOf(w)->setBars(vScroll, needH); });
    return changed;
}

void XbpBrowse::layout() {
    // The horizontal bar is set first: a column placed over it would hide its footing there. When it comes
    // or goes here, the rows are counted and read again for the room they now have.
    if (placeBars()) {
        measure();
        settle(rowPos_);
    }
    const Size host = queryWidget(Size{}, [](QWidget* w) {
        QWidget* h = frameOf(w)->host();
        return Size{h->width(), h->height()};
    });
    // Keep the cursor's column in view.
    firstScroll_ = std::max(firstScroll_, frozen_ + 1);
    if (colPos_ > frozen_) {
        if (colPos_ < firstScroll_) firstScroll_ = colPos_;
        int frozenW = 0;
        for (int i = 1; i <= frozen_; ++i) frozenW += columns_[i - 1]->width();
        auto fits = [&] {
            int x = frozenW;
            for (int i = firstScroll_; i <= colPos_; ++i) x += columns_[i - 1]->width();
            return x <= host.width;
        };
        while (firstScroll_ < colPos_ && !fits()) ++firstScroll_;
    }
    // Room left on the right (the browse was made wider) brings back the columns scrolled out on the left.
    {
        int frozenW = 0, restW = 0;
        for (int i = 1; i <= frozen_; ++i) frozenW += columns_[i - 1]->width();
        for (int i = firstScroll_; i <= colCount(); ++i) restW += columns_[i - 1]->width();
        while (firstScroll_ > frozen_ + 1 &&
               frozenW + restW + columns_[firstScroll_ - 2]->width() <= host.width) {
            --firstScroll_;
            restW += columns_[firstScroll_ - 1]->width();
        }
    }
    // The columns in view, left to right: each starts where the one before it ends.
    struct Place {
        XbpColumn* column;
        int x, width;
    };
    std::vector<Place> places;
    int x = 0;
    lastShown_ = 0;
    bool placed = false;  // a column moved, changed its size, showed or hid
    for (int i = 1; i <= colCount(); ++i) {
        auto& c = columns_[i - 1];
        const bool inView = (i <= frozen_ || i >= firstScroll_) && x < host.width;
        if (!inView) {
            if (c->placedVisible_) {
                c->hide();
                placed = true;
            }
            c->placedVisible_ = false;
            continue;
        }
        places.push_back({c.get(), x, c->width()});
        lastShown_ = i;
        x += c->width();
    }
    // Every column in view is laid out from one row geometry, read from the rows' room as it is now: its top
    // at the room's top, its height the room's. Where a column stands is read back, not remembered: the room
    // changes height with the horizontal bar, and a column that was out of view, or that the room's own
    // resizing moved, stands elsewhere than where it was last put.
    int roomHeight = host.height;
    withWidget([&](QWidget* w) {
        roomHeight = frameOf(w)->host()->height();
        for (const Place& p : places) {
            QWidget* cw = p.column->widget();
            if (!cw) continue;
            const QRect want(p.x, 0, p.width, roomHeight);
            if (cw->geometry() != want) {
                cw->setGeometry(want);
                placed = true;
            }
            guiimpl::setChildBottom(cw, 0);
            if (cw->isHidden()) {
                cw->show();
                placed = true;
            }
        }
    });
    for (const Place& p : places) {
        XbpColumn& c = *p.column;
        const Size old = c.placedSize_;
        const Size now{p.width, roomHeight};
        c.placedVisible_ = true;
        c.placedSize_ = now;
        if (old != now || c.placedBands_ != std::pair<int, int>{headH_, footH_}) {
            c.placedBands_ = {headH_, footH_};
            c.resize(old, now);
        }
    }
    const int nScroll = colCount() - frozen_;
    const int first = firstScroll_;
    withWidget([&](QWidget* w) {
        auto* f = frameOf(w);
        f->hbar()->setRange(frozen_ + 1, std::max(frozen_ + 1, frozen_ + nScroll));
        f->hbar()->setValue(first);
        if (placed) f->redrawStrips();
    });
}

void XbpBrowse::present() {
    if (status() != XBP_STAT_CREATE) return;
    layout();
    std::vector<std::pair<std::shared_ptr<XbpCellGroup>, XbpCellGroup::Cells>> batch;
    for (int i = 1; i <= colCount(); ++i) {
        auto& c = columns_[i - 1];
        if (!c->dataArea()) continue;
        batch.emplace_back(c->dataArea(), c->dataCells());
        batch.emplace_back(c->heading(), c->captionCells(true));
        batch.emplace_back(c->footing(), c->captionCells(false));
    }
    int lo = numberOr(firstPosBlock.isBlock() ? firstPosBlock() : Value(), 0);
    int hi = numberOr(lastPosBlock.isBlock() ? lastPosBlock() : Value(), 100);
    if (hi < lo) std::swap(lo, hi);
    const int pos = posBlock.isBlock() ? int(std::lround(posBlock().isNumber() ? posBlock().num() : lo)) : lo;
    // A strip whose cells are what it shows already (the captions, mostly) is not repainted.
    std::erase_if(batch, [](const auto& item) { return item.first->cells_ == item.second; });
    for (auto& [g, cells] : batch) g->cells_ = cells;
    runInGui([&] {
        for (auto& [g, cells] : batch)
            if (auto* w = static_cast<guiimpl::CellStrip*>(g->widget())) {
                w->cells = std::move(cells);
                w->update();
            }
        if (QWidget* w = widget()) {
            QScrollBar* v = frameOf(w)->vbar();
            v->setRange(lo, hi);
            v->setPageStep(std::max(1, (hi - lo) / 10));
            if (!v->isSliderDown() || softTrack) v->setValue(std::clamp(pos, lo, hi));
        }
    });
}

int XbpBrowse::scrollValue() const {
    return queryWidget(0, [](QWidget* w) { return frameOf(w)->vbar()->value(); });
}

std::pair<int, int> XbpBrowse::scrollRange() const {
    return queryWidget(std::pair<int, int>{0, 0}, [](QWidget* w) {
        return std::pair<int, int>{frameOf(w)->vbar()->minimum(), frameOf(w)->vbar()->maximum()};
    });
}

// Tells the columns under the cursor that it enters (on) or leaves (off) them.
void XbpBrowse::hilite(bool on) {
    if (cursorMode == XBPBRW_CURSOR_NONE || rows_.empty()) return;
    for (int i = 1; i <= colCount(); ++i) {
        if (cursorMode != XBPBRW_CURSOR_ROW && i != colPos_) continue;
        columns_[i - 1]->hiliteRow(rowPos_, on, false, on);
    }
}

void XbpBrowse::stabilize() {
    settle(rowPos_);
    present();
    hilite(true);
    fire(stableBlock);
}

void XbpBrowse::afterMove() {
    present();
    hilite(true);
    fire(stableBlock);
}

// ---- moves

void XbpBrowse::showPage(const ShownPage& page) {
    hilite(false);
    rows_ = page.rows;
    rowIds_ = page.rowIds;
    rowPos_ = std::clamp(page.rowPos, 1, std::max(1, int(rows_.size())));
    hitTop_ = page.hitTop;
    hitBottom_ = page.hitBottom;
    dirtyAll_ = dirtyCurrent_ = false;
    stored_ = false;
    if (goPhyPosBlock.isBlock() && rowPos_ <= int(rowIds_.size())) goPhyPosBlock(rowIds_[rowPos_ - 1]);
    afterMove();
}

XbpBrowse& XbpBrowse::refreshAll() {
    if (status() != XBP_STAT_CREATE) {
        dirtyAll_ = true;
        return *this;
    }
    measure();
    hilite(false);
    rereadSource();
    stabilize();
    return *this;
}

XbpBrowse& XbpBrowse::refreshCurrent() {
    if (status() != XBP_STAT_CREATE) return *this;
    rereadSource();
    if (!stored_ && rowPos_ >= 1 && rowPos_ <= int(rows_.size())) {
        evalRow(rows_[rowPos_ - 1]);
        for (auto& c : columns_) c->refreshRows(rowPos_, rowPos_);
        hilite(true);
    } else {
        stabilize();
    }
    return *this;
}

XbpBrowse& XbpBrowse::rereadCursorRow() {
    if (status() != XBP_STAT_CREATE || !rereadSource()) return *this;
    if (rowPos_ < 1 || rowPos_ > int(rows_.size())) return *this;
    std::vector<XbpColumn::CellData> fresh;
    evalRow(fresh);
    auto& row = rows_[std::size_t(rowPos_ - 1)];
    const auto same = [](const XbpColumn::CellData& a, const XbpColumn::CellData& b) {
        return a.text == b.text && a.fg == b.fg && a.bg == b.bg;
    };
    // The strips are sent again only when the row shows something else now.
    if (std::equal(fresh.begin(), fresh.end(), row.begin(), row.end(), same)) return *this;
    row = std::move(fresh);
    for (auto& c : columns_) c->refreshRows(rowPos_, rowPos_);
    return *this;
}

void XbpBrowse::refreshLater() {
    if (refreshAsked_ || status() != XBP_STAT_CREATE) return;
    refreshAsked_ = postAppEvent(EVENT_BROWSE_REFRESH, {}, {}, self<XbpBrowse>());
}

XbpBrowse& XbpBrowse::forceStable() {
    if (status() == XBP_STAT_CREATE && (dirtyAll_ || dirtyCurrent_)) refreshAll();
    return *this;
}

XbpBrowse& XbpBrowse::down() {
    leaveCell();
    rereadSource();
    hitTop_ = false;
    hitBottom_ = skip(1) != 1;
    settle(hitBottom_ ? rowPos_ : rowPos_ + 1);
    afterMove();
    return *this;
}

XbpBrowse& XbpBrowse::up() {
    leaveCell();
    rereadSource();
    hitBottom_ = false;
    hitTop_ = skip(-1) != -1;
    settle(hitTop_ ? rowPos_ : rowPos_ - 1);
    afterMove();
    return *this;
}

XbpBrowse& XbpBrowse::pageDown() {
    leaveCell();
    rereadSource();
    hitTop_ = false;
    const long moved = skip(rowCount_);
    hitBottom_ = moved < rowCount_;
    settle(hitBottom_ ? rowCount_ : rowPos_);
    afterMove();
    return *this;
}

XbpBrowse& XbpBrowse::pageUp() {
    leaveCell();
    rereadSource();
    hitBottom_ = false;
    const long moved = -skip(-rowCount_);
    hitTop_ = moved < rowCount_;
    settle(hitTop_ ? 1 : rowPos_);
    afterMove();
    return *this;
}

XbpBrowse& XbpBrowse::goTop() {
    leaveCell();
    rereadSource();
    if (goTopBlock.isBlock()) goTopBlock();
    hitTop_ = true;
    hitBottom_ = false;
    settle(1);
    afterMove();
    return *this;
}

XbpBrowse& XbpBrowse::goBottom() {
    leaveCell();
    rereadSource();
    if (goBottomBlock.isBlock()) goBottomBlock();
    hitBottom_ = true;
    hitTop_ = false;
    settle(rowCount_);
    afterMove();
    return *this;
}

XbpBrowse& XbpBrowse::goPosition(double n) {
    leaveCell();
    rereadSource();
    if (goPosBlock.isBlock()) goPosBlock(Value(n));
    hitTop_ = hitBottom_ = false;
    settle(1);
    afterMove();
    return *this;
}

bool XbpBrowse::setColPos(int n) {
    if (n < 1 || n > colCount()) return false;
    leaveCell();
    colPos_ = n;
    if (rereadSource()) settle(rowPos_);
    afterMove();
    return true;
}

XbpBrowse& XbpBrowse::left() {
    if (colPos_ > 1) setColPos(colPos_ - 1);
    return *this;
}

XbpBrowse& XbpBrowse::right() {
    if (colPos_ < colCount()) setColPos(colPos_ + 1);
    return *this;
}

XbpBrowse& XbpBrowse::firstColumn() {
    setColPos(1);
    return *this;
}

XbpBrowse& XbpBrowse::lastColumn() {
    setColPos(colCount());
    return *this;
}

// The view moves one column; the cursor moves with it where it stands in the scrolling part.
XbpBrowse& XbpBrowse::panLeft() {
    if (firstScroll_ > frozen_ + 1) {
        leaveCell();
        --firstScroll_;
        if (colPos_ > firstScroll_) --colPos_;
        afterMove();
    }
    return *this;
}

XbpBrowse& XbpBrowse::panHome() {
    leaveCell();
    firstScroll_ = frozen_ + 1;
    if (colPos_ > frozen_) colPos_ = firstScroll_;
    afterMove();
    return *this;
}

void XbpBrowse::moveCursorTo(int nRow, int nCol) {
    // The click aimed at the record its row showed on the screen; a write on leaving the cell may move the
    // rows, and so may a reread since the click (the window it activated reads its rows again).
    const Value shown = std::exchange(clickShown_, Value());
    if (nRow < 1 || nRow > int(rows_.size()) || nCol < 1 || nCol > colCount()) return;
    const Value target = shown.isNumber()              ? shown
                         : nRow <= int(rowIds_.size()) ? rowIds_[std::size_t(nRow - 1)]
                                                       : Value();
    if (nRow == rowPos_ && nCol == colPos_ && (target.isNil() || rowOf(target) == nRow)) return;
    hilite(false);
    if (stored_) {
        settle(rowPos_);
        if (const int now = rowOf(target); now > 0) {
            nRow = now;
        } else if (!target.isNil() && goPhyPosBlock.isBlock()) {
            // The write took the rows far away: back to the clicked record, on the row it was clicked in.
            const Value edited = phyPosBlock.isBlock() ? phyPosBlock() : Value();
            goPhyPosBlock(target);
            const Value at = phyPosBlock.isBlock() ? phyPosBlock() : Value();
            const bool reached = at.isNumber() && target.isNumber() && at.num() == target.num();
            if (!reached) goPhyPosBlock(edited);  // it cannot be reached: the cursor stays on the edit
            settle(reached ? nRow : rowPos_);
            nRow = rowPos_;
        } else {
            nRow = rowPos_;  // gone from view: the cursor stays on the edited record
        }
    }
    const bool reread = rereadSource();
    skip(nRow - rowPos_);
    rowPos_ = nRow;
    colPos_ = nCol;
    if (!target.isNil() && phyPosBlock.isBlock() && goPhyPosBlock.isBlock()) {
        const Value at = phyPosBlock();
        if (!(at.isNumber() && target.isNumber() && at.num() == target.num())) {
            // The source changed under the rows shown (another window or program wrote to the table): the
            // click still acts on the record its row showed, and the rows are read again around it.
            goPhyPosBlock(target);
            settle(nRow);
        }
    }
    // The rows show the records as the source holds them now, the clicked one among them.
    if (reread) settle(rowPos_);
    afterMove();
}

bool XbpBrowse::disable() {
    return XbpWindow::disable();
}

bool XbpBrowse::enable() {
    return XbpWindow::enable();
}

// ---- events

void XbpBrowse::onItemSelected() {
    if (rows_.empty()) return;  // no row to choose
    fire(itemSelected, phyPosBlock.isBlock() ? phyPosBlock() : Value());
}

void XbpBrowse::onKeyboard(int nKey) {
    switch (nKey) {
        case KEY_DOWN:
            down();
            break;
        case KEY_UP:
            up();
            break;
        case KEY_PGDN:
            pageDown();
            break;
        case KEY_PGUP:
            pageUp();
            break;
        case KEY_CTRL_PGUP:
            goTop();
            break;
        case KEY_CTRL_PGDN:
            goBottom();
            break;
        case KEY_LEFT:
            left();
            break;
        case KEY_RIGHT:
            right();
            break;
        case KEY_HOME:
            firstColumn();
            break;
        case KEY_END:
            lastColumn();
            break;
        case KEY_ENTER:
            onItemSelected();
            break;
        default:
            break;
    }
    XbpWindow::onKeyboard(nKey);
}

void XbpBrowse::onResize(Size oldSize, Size newSize) {
    if (status() == XBP_STAT_CREATE) refit();
    XbpWindow::onResize(oldSize, newSize);
}

// A new size: the rows are counted for the room they have now and read again around the cursor's record,
// and the columns are laid out for it. The cursor stays in its cell, neither leaving nor entering it, so
// that a column editing there goes on with its edit as it stands (the column lays its editor over the cell
// again when its size changes); where fewer rows leave the cursor's row out of view, the record's highlight
// goes with it to the row where it now stands.
void XbpBrowse::refit() {
    const int was = rowPos_;
    measure();
    settle(rowPos_);
    if (rowPos_ != was)
        for (auto& c : columns_)
            if (c->hiliteRow_ == was) c->hiliteRow_ = rowPos_;
    present();
}

void XbpBrowse::wheel(int nRows) {
    for (int n = nRows; n != 0; n += n > 0 ? -1 : 1) {
        n > 0 ? down() : up();
        if (n > 0 ? hitBottom_ : hitTop_) break;
    }
}

void XbpBrowse::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    switch (nEvent) {
        case EVENT_KEYBOARD:
            if (auto editor = keysTo_.lock();
                editor && editor->status() == XBP_STAT_CREATE && editor->keysInOwnerThread()) {
                editor->handleEvent(nEvent, mp1, mp2);
                return;
            }
            XbpWindow::handleEvent(nEvent, mp1, mp2);
            break;
        case EVENT_BROWSE_THUMB:
            if (mp1.isNumber()) goPosition(mp1.num());
            break;
        case EVENT_BROWSE_VSTEP: {
            const bool page = mp2.isLogical() && mp2.log();
            const bool forward = mp1.isNumber() && mp1.num() > 0;
            if (page)
                forward ? pageDown() : pageUp();
            else
                forward ? down() : up();
            break;
        }
        case EVENT_BROWSE_REFRESH:
            refreshAsked_ = false;
            if (status() == XBP_STAT_CREATE) refreshAll().forceStable();
            break;
        case EVENT_BROWSE_WHEEL:
            wheel(numberOr(mp1, 0));
            break;
        case EVENT_BROWSE_HSCROLL:
            if (mp1.isNumber()) {
                leaveCell();
                firstScroll_ = std::clamp(int(mp1.num()), frozen_ + 1, std::max(frozen_ + 1, colCount()));
                if (colPos_ > frozen_ && colPos_ < firstScroll_) colPos_ = firstScroll_;
                afterMove();
            }
            break;
        case EVENT_BROWSE_CLICK:
            moveCursorTo(numberOr(mp1, 0), numberOr(mp2, 0));
            break;
        case EVENT_BROWSE_DBLCLICK:
            moveCursorTo(numberOr(mp1, 0), numberOr(mp2, 0));
            onItemSelected();
            break;
        default:
            XbpWindow::handleEvent(nEvent, mp1, mp2);
    }
}

}  // namespace xpp
