/*
 * Sends keys, clicks, wheel turns and thumb drags to an XbpBrowse and checks the rows, columns and
 * pixels that result. The data stays outside the browse: navigation blocks move a source, and a
 * column's data link reads the cell at the source's current position, so the tests compare the
 * browse's cursor with where the source stands. One part binds the blocks to a list in memory, the
 * other to a table file in a temporary directory. After input a test pumps events until a
 * condition holds or lets them settle, and only then reads the state.
 */
#include "platform/gui/xbp_browse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dbe/dbe.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_sle.h"
#include "platform/sys/settings.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"
#include "support/temp_dir.h"

namespace xpp::test {
namespace {

using D = GuiDriver;

// A list of texts browsed through navigation blocks; `pos` is the row the source stands on (0-based).
struct ArraySource {
    // The blocks made by bind() capture this object's address, so it has to stay in place for as
    // long as the browse may call them.
    std::vector<std::string> rows;
    long pos = 0;
    int skips = 0;  // skip blocks evaluated

    // An empty list gives 0, as a list of one row does. That keeps the upper bound of the clamps
    // below from falling under the lower one.
    long last() const { return rows.empty() ? 0 : long(rows.size()) - 1; }
    void bind(XbpBrowse& b) {
        // The result is the signed count of rows really moved, which is how the browse learns that
        // it met an end. With 100 rows and pos 97, a skip of 5 is clamped from 102 to 99 and
        // returns 2; a further skip returns 0.
        b.skipBlock = makeBlock([this](std::span<const Value> a) {
            ++skips;
            const long n = a.empty() ? 0 : long(a[0].num());
            const long to = std::clamp(pos + n, 0L, last());
            const long moved = to - pos;
            pos = to;
            return Value(double(moved));
        });
        b.goTopBlock = makeBlock([this](std::span<const Value>) { return pos = 0, Value(); });
        b.goBottomBlock = makeBlock([this](std::span<const Value>) { return pos = last(), Value(); });
        // Positions handed out are 1-based, so itemSelected reports 6 for pos 5. An empty list
        // still answers 1.
        b.phyPosBlock = makeBlock([this](std::span<const Value>) { return Value(double(pos + 1)); });
        // Percentage of the way to the last row. The test for 0 avoids a division by zero for
        // lists of no rows or one row.
        b.posBlock = makeBlock([this](std::span<const Value>) {
            return Value(last() == 0 ? 0.0 : std::round(100.0 * double(pos) / double(last())));
        });
        // Inverse of posBlock, up to rounding: with 100 rows, 50 gives 50 * 99 / 100 = 49.5, which
        // lround takes to pos 50, the row with the text "row 51".
        b.goPosBlock = makeBlock([this](std::span<const Value> a) {
            pos = std::clamp(long(std::lround(a[0].num() * double(last()) / 100.0)), 0L, last());
            return Value();
        });
    }
    // The bound check matters for an empty list, where pos is 0 and there is no element 0 to read.
    Value cell() const { return pos < long(rows.size()) ? Value(rows[std::size_t(pos)]) : Value(""); }
};

// Makes a column without adding it to the browse, so a caller can still append presentation
// parameters before addColumn(). With width 0 no width parameter is passed and the column is
// measured from its values.
std::shared_ptr<XbpColumn> textColumn(const std::shared_ptr<XbpBrowse>& b, const std::string& heading,
                                      std::function<Value()> value, int width = 0) {
    const PresParams pp = width ? PresParams{{PP_COL_HA_CAPTION, heading}, {PP_COL_DA_COLWIDTH, width}}
                                : PresParams{{PP_COL_HA_CAPTION, heading}};
    auto c = std::make_shared<XbpColumn>(b, XbpPartRef{}, Point{}, Size{}, pp);
    // The link ignores its arguments, so it only reads. It takes no row number either: the value
    // belongs to whatever row the source stands on when the link is evaluated.
    c->dataLink = makeBlock([value](std::span<const Value>) { return value(); });
    return c;
}

// Dialog, browse and list source with a number column and a text column. The blocks and callbacks
// capture this object and src, so it must not be copied or moved. src is declared first and
// therefore destroyed after dlg and browse.
struct ArrayBrowse {
    ArraySource src;
    DialogScope dlg{{420, 320}, {50, 50}, "Browse", {}, DLG_BORDER_NONE};
    std::shared_ptr<XbpBrowse> browse;
    int stableCount = 0;
    Value selected;

    explicit ArrayBrowse(int n, bool softTrack = true) {
        for (int i = 1; i <= n; ++i) src.rows.push_back("row " + std::to_string(i));
        browse = std::make_shared<XbpBrowse>(dlg.area(), XbpPartRef{}, Point{0, 0}, Size{420, 320});
        browse->softTrack = softTrack;
        // Bound before create() and addColumn(), so the browse has its navigation blocks by the
        // time it first needs rows.
        src.bind(*browse);
        // Counting stable reports lets a test wait for the end of a move even when the key changes
        // neither the cursor nor the source.
        browse->stableBlock = [this](const Value&, const Value&, XbpPartHandler&) { ++stableCount; };
        browse->itemSelected = [this](const Value& mp1, const Value&, XbpPartHandler&) { selected = mp1; };
        browse->create();
        browse->addColumn(textColumn(
            browse, "No.", [this] { return Value(double(src.pos + 1)); }, 60));
        browse->addColumn(textColumn(
            browse, "Text", [this] { return src.cell(); }, 200));
    }
    // rowTexts() takes a 1-based row and returns the column texts in a vector, so index 1 is the
    // second column, "Text".
    std::string cursorText() const { return browse->rowTexts(browse->rowPos())[1]; }
};

TEST(XbpBrowseTest, ArraySourceFillsThePageAndMovesWithKeysAndScrollBar) {
    ArrayBrowse t(100);
    auto& b = *t.browse;
    // The number of rows on a page depends on the font, so the expectations are written in terms
    // of rc.
    const int rc = b.rowCount();
    ASSERT_GT(rc, 3);
    EXPECT_EQ(b.rowsShown(), rc);
    EXPECT_EQ(b.rowPos(), 1);
    EXPECT_EQ(b.rowTexts(1)[1], "row 1");
    EXPECT_EQ(b.rowTexts(rc)[1], "row " + std::to_string(rc));
    EXPECT_EQ(t.src.pos, 0) << "the source stands on the cursor's row between moves";
    EXPECT_EQ(b.getColumn(2)->heading()->getCell(1), "Text");

    // Keys as the user presses them; each case: key, cursor row, source row (1-based) afterwards.
    struct Step {
        int key;
        int rowPos;
        long row;
    };
    // The steps build on each other: each starts where the one before ended. With rc = 12, Down
    // leads to row 2, PgDn to row 14, PgUp back to row 2, and the next PgUp can go back only one
    // row. The list must be longer than 2 + rc rows for the first page to move in full.
    const std::vector<Step> steps = {
        {KEY_DOWN, 2, 2},         {KEY_PGDN, 2, 2 + rc},  // a page further, the cursor keeps its row
        {KEY_PGUP, 2, 2},                                 // and back
        {KEY_PGUP, 1, 1},                                 // the top stops the page: the cursor goes to row 1
        {KEY_UP, 1, 1},                                   // nothing above the first row
        {KEY_CTRL_PGDN, rc, 100},                         // the last row at the bottom of the page
        {KEY_DOWN, rc, 100},                              // nothing below it
        {KEY_PGDN, rc, 100},      {KEY_UP, rc - 1, 99},  {KEY_CTRL_PGUP, 1, 1},
    };
    for (const Step& s : steps) {
        const int before = t.stableCount;
        ASSERT_TRUE(D::pressKey(b, s.key));
        // Waiting for a new stable report, not for a new position, because Up on the first row and
        // Down on the last leave the position as it was.
        ASSERT_TRUE(D::pumpUntil([&] { return t.stableCount > before; })) << "key " << s.key;
        EXPECT_EQ(b.rowPos(), s.rowPos) << "key " << s.key;
        EXPECT_EQ(t.src.pos + 1, s.row) << "key " << s.key;
        EXPECT_EQ(t.cursorText(), "row " + std::to_string(s.row)) << "key " << s.key;
        EXPECT_EQ(b.rowsShown(), rc) << "key " << s.key;
    }

    // The scroll bar shows the relative position and moves the source by it.
    ASSERT_TRUE(D::pressKey(b, KEY_CTRL_PGDN));
    // On the last row posBlock gives 100 * 99 / 99 = 100, the end of the scroll range.
    ASSERT_TRUE(D::pumpUntil([&] { return b.scrollValue() == 100; }));
    EXPECT_EQ(b.scrollRange(), (std::pair<int, int>{0, 100}));
    ASSERT_TRUE(GuiDriver::dragThumb(b, 50));
    // A thumb at 50 reaches goPosBlock as 50 and lands on pos 50 by rounding 49.5 up. The row
    // found becomes the first of the page, hence cursor row 1 below.
    ASSERT_TRUE(D::pumpUntil([&] { return t.src.pos == 50; }));
    EXPECT_EQ(t.cursorText(), "row 51");
    EXPECT_EQ(b.rowPos(), 1);
    // The last argument of scrollStep() chooses the step: false moves one row, here 50 to 51, and
    // true a whole page, 51 to 51 + rc.
    const long at = t.src.pos;
    ASSERT_TRUE(GuiDriver::scrollStep(b, true, false));
    ASSERT_TRUE(D::pumpUntil([&] { return t.src.pos == at + 1; }));
    ASSERT_TRUE(GuiDriver::scrollStep(b, true, true));
    ASSERT_TRUE(D::pumpUntil([&] { return t.src.pos == at + 1 + rc; }));

    // A page of a large source costs one skip per row, not a walk.
    ASSERT_TRUE(D::pressKey(b, KEY_CTRL_PGUP));
    ASSERT_TRUE(D::pumpUntil([&] { return t.src.pos == 0; }));
    // Cleared only after the jump to the top has arrived, so the count covers the one page move
    // that follows.
    t.src.skips = 0;
    ASSERT_TRUE(D::pressKey(b, KEY_PGDN));
    ASSERT_TRUE(D::pumpUntil([&] { return t.src.pos == rc; }));
    // One skip for each of the rc rows, plus three to spare for positioning. Going back over rows
    // already read would exceed this.
    EXPECT_LE(t.src.skips, rc + 3);
}

// A source without rows shows no rows where the browse knows the source's end; without the end block the end
// shows as one row (a table's phantom record). Rows the source gains show at the next move, and go again.
TEST(XbpBrowseTest, ASourceWithoutRowsShowsNoRowsWhereTheBrowseKnowsItsEnd) {
    struct Case {
        bool endBlock;
        int rowsShown;  // while the source is empty
        bool selects;   // Enter there chooses a row
    };
    for (const Case c : {Case{true, 0, false}, Case{false, 1, true}}) {
        SCOPED_TRACE(c.endBlock ? "with the end block" : "without it");
        // A new browse for each case, so that neither the end block nor a selection carries over.
        ArrayBrowse t(0);
        auto& b = *t.browse;
        // Skips stop at the last row, so this is true only while the list is empty: 0 >= 0 holds,
        // but on the second of two rows 1 >= 2 does not.
        if (c.endBlock)
            b.atEndBlock = makeBlock(
                [&t](std::span<const Value>) { return Value(t.src.pos >= long(t.src.rows.size())); });
        // The end block was set after the browse had been created and filled, so the rows must be
        // fetched again for it to count.
        b.refreshAll();
        EXPECT_EQ(b.rowsShown(), c.rowsShown);
        // The number column shows pos + 1, which is "1" even on an empty list. Its text is
        // therefore empty only when no row is drawn at all.
        EXPECT_EQ(b.rowTexts(1)[0].empty(), c.rowsShown == 0) << "the number column of the first row";
        // Enter comes last: the other keys must leave the row count alone first, and the check
        // after the loop looks at what Enter selected.
        for (int key : {KEY_DOWN, KEY_PGDN, KEY_CTRL_PGDN, KEY_UP, KEY_CTRL_PGUP, KEY_ENTER}) {
            ASSERT_TRUE(D::pressKey(b, key));
            D::settle();
            EXPECT_EQ(b.rowsShown(), c.rowsShown) << "key " << key;
        }
        // Without the end block the phantom row can be chosen, and selected receives its
        // phyPosBlock value; otherwise it keeps its initial nil.
        EXPECT_EQ(t.selected.isNil(), !c.selects);

        t.src.rows = {"row 1", "row 2"};
        b.goTop();
        // Exactly two in both cases: once there are real rows, no phantom row follows them.
        EXPECT_EQ(b.rowsShown(), 2);
        EXPECT_EQ(t.cursorText(), "row 1");
        t.src.rows.clear();
        t.src.pos = 0;
        b.goTop();
        EXPECT_EQ(b.rowsShown(), c.rowsShown);
    }
}

TEST(XbpBrowseTest, TheWheelMovesTheRowsAsTheArrowsDoAndOverTheScrollBarTheRowsFollowTheThumb) {
    ArrayBrowse t(100, false);  // as the table windows have it: the rows follow a dragged thumb on release
    auto& b = *t.browse;
    // The desktop setting may be 0, in which case one line is expected for a notch.
    const int lines = std::max(1, QApplication::wheelScrollLines());
    // Leaves room for the cursor to go down by one notch inside the page. Otherwise the rows would
    // scroll and the cursor would not reach row 1 + lines.
    ASSERT_GT(b.rowCount(), lines + 1);
    // Up at the top: nothing above the first row.
    int before = t.stableCount;
    ASSERT_TRUE(GuiDriver::wheel(b, -1));
    ASSERT_TRUE(D::pumpUntil([&] { return t.stableCount > before; }));
    EXPECT_EQ(b.rowPos(), 1);
    EXPECT_EQ(t.src.pos, 0);
    // Down over the rows: as many Down keys as the desktop's wheel setting says.
    ASSERT_TRUE(GuiDriver::wheel(b, 1));
    // With a setting of 3 lines, one notch takes pos from 0 to 3 and the cursor from row 1 to row
    // 4.
    ASSERT_TRUE(D::pumpUntil([&] { return t.src.pos == lines; }));
    EXPECT_EQ(b.rowPos(), 1 + lines);
    EXPECT_EQ(t.cursorText(), "row " + std::to_string(1 + lines));
    ASSERT_TRUE(GuiDriver::wheel(b, -1));
    ASSERT_TRUE(D::pumpUntil([&] { return t.src.pos == 0; }));
    // Over the scroll bar the thumb moves and the rows follow it at once.
    before = b.scrollValue();
    ASSERT_TRUE(GuiDriver::wheel(b, 10, true));
    // Thumb and source must agree, not merely both have moved. The formula is that of goPosBlock
    // with last() = 99, so a thumb at 30 wants 29.7, rounded to pos 30.
    ASSERT_TRUE(D::pumpUntil([&] {
        const int v = b.scrollValue();
        return v > before && t.src.pos == std::lround(v * 99 / 100.0);
    }));
    EXPECT_GT(t.src.pos, 0);
}

TEST(XbpBrowseTest, ColumnsScrolledOutOnTheLeftComeBackWhenTheBrowseIsMadeWideEnough) {
    ArrayBrowse t(10);
    auto& b = *t.browse;
    // With these the columns need 60 + 200 + 3 * 200 = 860 pixels: too many for the 420 of the
    // browse, but fewer than the 1000 it is given later.
    for (int i = 1; i <= 3; ++i)
        b.addColumn(textColumn(
            b.self<XbpBrowse>(), "Wide" + std::to_string(i), [] { return Value("w"); }, 200));
    b.refreshAll();
    ASSERT_TRUE(D::pressKey(b, KEY_END));
    ASSERT_TRUE(D::pumpUntil([&] { return b.colPos() == 5; }));
    // Makes sure that columns really went out of view on the left; without this the check after
    // resizing would prove nothing.
    ASSERT_GT(b.firstCol(), 1);
    b.setSize({1000, 320});
    b.refreshAll();
    EXPECT_EQ(b.firstCol(), 1);
    EXPECT_EQ(b.lastCol(), 5);
    EXPECT_EQ(b.colPos(), 5);
}

TEST(XbpBrowseTest, TheHorizontalBarTakesItsRoomFromTheColumnsAndCoversNone) {
    ArrayBrowse t(10);
    auto& b = *t.browse;
    // Height of the area that holds the columns, taken while 60 + 200 pixels still fit into 420
    // and no horizontal bar is needed.
    const int before = guiCall([&] { return b.childContainer()->height(); });
    // Made narrower than its columns: the bar shows, and every column ends above it.
    b.setSize({200, 320});
    D::settle();
    const int host = guiCall([&] { return b.childContainer()->height(); });
    // The browse keeps its height of 320 and loses only width, so the smaller height here comes
    // from the bar, which 260 pixels of columns in 200 call for.
    ASSERT_LT(host, before);
    for (int i = 1; i <= b.lastCol(); ++i) EXPECT_EQ(b.getColumn(i)->currentSize().height, host) << i;
}

TEST(XbpBrowseTest, ClickMovesTheCursorAndDoubleClickSelectsTheRow) {
    ArrayBrowse t(30);
    auto& b = *t.browse;
    // clickCell() takes row and column counted from 1, so row 4 corresponds to pos 3.
    ASSERT_TRUE(GuiDriver::clickCell(b, 4, 1));
    ASSERT_TRUE(D::pumpUntil([&] { return b.rowPos() == 4; }));
    EXPECT_EQ(b.colPos(), 1);
    EXPECT_EQ(t.src.pos, 3);
    ASSERT_TRUE(GuiDriver::clickCell(b, 6, 2, true));
    // selected starts as nil, so its turning into a number shows that itemSelected has run.
    ASSERT_TRUE(D::pumpUntil([&] { return t.selected.isNumber(); }));
    EXPECT_EQ(t.selected.num(), 6) << "itemSelected gets the row's phyPosBlock value";
    EXPECT_EQ(b.rowPos(), 6);
    EXPECT_EQ(b.colPos(), 2);
    // Enter selects the cursor's row as well.
    t.selected = Value();
    // selected was emptied just before, so the wait below cannot be satisfied by the value the
    // double click left.
    ASSERT_TRUE(D::pressKey(b, KEY_ENTER));
    ASSERT_TRUE(D::pumpUntil([&] { return t.selected.isNumber(); }));
    EXPECT_EQ(t.selected.num(), 6);

    const std::string png = GuiDriver::screenshotPath("browse_array.png");
    EXPECT_TRUE(D::screenshot(*t.dlg.dlg, png));
    EXPECT_TRUE(std::filesystem::file_size(png) > 0);
}

// Dark pixels (text) of what the widget shows in `r` (its own pixels, top-left origin).
int inkIn(const XbpWindow& w, const QRect& r) {
    // grab() renders the widget with its children into an image, so another window lying over the
    // dialog has no effect on the count.
    const QImage img = guiCall([&] { return w.widget()->grab().toImage(); });
    int ink = 0;
    // QRect's bottom() and right() are the last pixels inside, hence <=. Points outside the image
    // are skipped, so r may reach past the widget. Grey runs from 0 to 255, and under 100 leaves
    // out light backgrounds and the faint edges of smoothed letters.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.rect().contains(x, y) && qGray(img.pixel(x, y)) < 100) ++ink;
    return ink;
}

TEST(XbpBrowseTest, AColumnCutAtTheRightEdgeShowsItsHeadingAndFootingClippedLikeItsCells) {
    ArrayBrowse t(5);
    auto comment = textColumn(
        t.browse, "Comment", [] { return Value("a comment"); }, 600);
    // textColumn() sets only a heading, so the footing's caption is added here, before the column
    // joins the browse.
    comment->presParams.emplace_back(PP_COL_FA_CAPTION, Value("Comment"));
    t.browse->addColumn(comment);
    // forceStable() finishes the pending row work at once; the pixels read below would otherwise
    // depend on how far it had got.
    t.browse->refreshAll().forceStable();
    D::settle();
    // No. (60) and Text (200) leave the comment column about 140 of its 600 pixels.
    const QRect shown = guiCall([&] {
        QWidget* h = comment->heading()->widget();
        return QRect(h->mapTo(t.browse->widget(), QPoint(0, 0)), h->size())
            .intersected(t.browse->widget()->rect().adjusted(0, 0, -20, 0));
    });
    ASSERT_GT(shown.width(), 40);
    ASSERT_LT(shown.width(), 300);  // its middle lies far past the edge
    // The column begins near x = 260, so text centred over its full 600 pixels would sit around x
    // = 560, outside the 420 shown, and leave no ink here.
    EXPECT_GT(inkIn(*t.browse, shown), 20) << "the heading is drawn in the part that shows";
    const QRect foot = guiCall([&] {
        QWidget* f = comment->footing()->widget();
        return QRect(f->mapTo(t.browse->widget(), QPoint(0, 0)), f->size())
            .intersected(t.browse->widget()->rect().adjusted(0, 0, -20, 0));
    });
    EXPECT_GT(inkIn(*t.browse, foot), 20) << "the footing too";
    EXPECT_EQ(t.browse->lastCol(), 3);
    EXPECT_TRUE(D::screenshot(*t.dlg.dlg, GuiDriver::screenshotPath("browse_cut_column.png")));
}

// A heading wider than its whole column starts at the column's left, as its cells do, and is cut at the
// right: centred, it would show only its middle (here blanks) and lose its start.
TEST(XbpBrowseTest, AHeadingWiderThanItsColumnShowsItsStart) {
    ArrayBrowse t(5);
    // Only the two ends of the caption have ink. A column 50 pixels wide shows dark pixels only if
    // the text begins at the left, because the 60 blanks fill the middle.
    auto narrow = textColumn(
        t.browse, "WWWW" + std::string(60, ' ') + "W", [] { return Value("x"); }, 50);
    t.browse->addColumn(narrow);
    t.browse->refreshAll().forceStable();
    D::settle();
    const QRect head = guiCall([&] {
        QWidget* h = narrow->heading()->widget();
        return QRect(h->mapTo(t.browse->widget(), QPoint(0, 0)), h->size());
    });
    ASSERT_GT(head.width(), 20);
    // One pixel is taken off on each side so that a frame line is not counted as lettering.
    EXPECT_GT(inkIn(*t.browse, head.adjusted(1, 1, -1, -1)), 20) << "the caption's first letters show";
}

TEST(XbpBrowseTest, CellsAreDrawnAndMeasuredInTheirWindowsFontUnlessGivenOne) {
    DialogScope dlg{{420, 320}, {50, 50}, "Browse", {}, DLG_BORDER_NONE};
    // Set before the browse is made, so that the browse and its first column take over this font
    // rather than the default one.
    ASSERT_TRUE(dlg->drawingArea()->setFontCompoundName("20.Arial"));
    ArraySource src;
    src.rows = {"10/21/2011", "01/02/2003"};
    auto b = std::make_shared<XbpBrowse>(dlg.area(), XbpPartRef{}, Point{0, 0}, Size{420, 320});
    src.bind(*b);
    b->create();
    b->addColumn(textColumn(b, "Date", [&] { return src.cell(); }));  // measured: no width given
    auto own = textColumn(b, "Own", [&] { return src.cell(); });
    // Overrides the window's font for this column alone, so the two widths can be told apart
    // although both columns show the same values.
    own->presParams.emplace_back(PP_COL_DA_COMPOUNDNAME, Value("8.Arial"));
    b->addColumn(own);
    b->refreshAll().forceStable();
    // Rebuilds the expected sizes from Qt's own metrics: the ten characters of a date plus two X
    // as margin give the width, and the font's height plus 4 the row height. The small font is a
    // copy of the window's with only the point size changed.
    const auto [big, small, rowHeight] = guiCall([&] {
        const QFontMetrics window(dlg->drawingArea()->widget()->font());
        QFont f = dlg->drawingArea()->widget()->font();
        f.setPointSize(8);
        return std::make_tuple(window.horizontalAdvance(QStringLiteral("10/21/2011XX")),
                               QFontMetrics(f).horizontalAdvance(QStringLiteral("10/21/2011XX")),
                               window.height() + 4);
    });
    EXPECT_EQ(b->getColumn(1)->width(), big) << "measured in the window's font, which the cells are drawn in";
    EXPECT_EQ(b->getColumn(2)->width(), small) << "a column's own font";
    EXPECT_EQ(b->rowHeight(), rowHeight);
    // Every value the width was measured for shows whole: the last digit's ink lies inside the column.
    const QRect cells = guiCall([&] {
        QWidget* a = b->getColumn(1)->dataArea()->widget();
        return QRect(a->mapTo(b->widget(), QPoint(0, 0)), a->size());
    });
    // The last quarter of a width measured for about twelve characters takes in the final digit as
    // well as the margin. Two pixels are left off at the right so that a line at the column's edge
    // does not count, and only the first row is examined.
    const int rightQuarter = cells.width() / 4;
    EXPECT_GT(inkIn(*b, QRect(cells.right() - rightQuarter, cells.top(), rightQuarter - 2, rowHeight)), 5);
}

TEST(XbpBrowseTest, EmptySourceShowsOnePhantomRow) {
    ArrayBrowse t(0);
    auto& b = *t.browse;
    EXPECT_EQ(b.rowsShown(), 1);
    EXPECT_EQ(b.rowTexts(1)[1], "");
    EXPECT_EQ(b.rowPos(), 1);
    for (int key : {KEY_DOWN, KEY_PGDN, KEY_CTRL_PGDN, KEY_UP}) {
        // The source cannot move, so a new stable report is the only sign that the key was
        // handled.
        const int before = t.stableCount;
        ASSERT_TRUE(D::pressKey(b, key));
        ASSERT_TRUE(D::pumpUntil([&] { return t.stableCount > before; }));
        EXPECT_EQ(b.rowsShown(), 1);
        EXPECT_EQ(b.rowPos(), 1);
    }
}

// ---- a table source

class TableBrowseTest : public ::testing::Test {
  protected:
    // TearDown() runs before members are destroyed, so the table is closed by the time this
    // directory object goes.
    zytest::TempDir dir;
    void SetUp() override {
        const std::string file = dir.file("people.dbf");
        // Character fields are padded with blanks to their length, which is why a name is later
        // expected as "P1" and ten blanks.
        dbCreate(file,
                 Value::array({Value::array({"NAME", "C", 12, 0}), Value::array({"CITY", "C", 20, 0}),
                               Value::array({"AMOUNT", "N", 8, 0})}),
                 "DBFNTX");
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "PEOPLE", false));
        // Every tenth record is marked deleted, 100 of the 1000, but stays in the file. While
        // SET_DELETED is off, those records are visited and counted like the rest.
        for (int i = 1; i <= 1000; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value("P" + std::to_string(i)));
            fieldPut(2, Value("City " + std::to_string(i % 7)));
            fieldPut(3, Value(i * 10));
            if (i % 10 == 0) dbDelete();
        }
        dbCommit();
        dbGoTop();
    }
    void TearDown() override { dbCloseAll(); }

    // The blocks hold no table of their own and act on the current work area, so the table must be
    // selected whenever the browse calls them. No end block is bound, and an empty table therefore
    // shows a phantom row.
    static void bindTable(XbpBrowse& b) {
        b.skipBlock =
            makeBlock([](std::span<const Value> a) { return Value(double(dbSkipper(long(a[0].num())))); });
        b.goTopBlock = makeBlock([](std::span<const Value>) { return dbGoTop(), Value(); });
        b.goBottomBlock = makeBlock([](std::span<const Value>) { return dbGoBottom(), Value(); });
        b.phyPosBlock = makeBlock([](std::span<const Value>) { return Value(double(recNo())); });
        b.posBlock = makeBlock([](std::span<const Value>) { return Value(dbPosition()); });
        b.goPosBlock = makeBlock([](std::span<const Value> a) { return dbGoPosition(a[0].num()), Value(); });
        // Start and end of the scale on which posBlock and goPosBlock work: the last record shows
        // as 100, and 50 leads to about record 500 of 1000.
        b.firstPosBlock = makeBlock([](std::span<const Value>) { return Value(0); });
        b.lastPosBlock = makeBlock([](std::span<const Value>) { return Value(100); });
    }
};

TEST_F(TableBrowseTest, SkipsPagesJumpsFreezesAndColoursByRecord) {
    DialogScope dlg({360, 300}, {60, 60}, "Table", {}, DLG_BORDER_NONE);
    auto b = std::make_shared<XbpBrowse>(dlg.area(), XbpPartRef{}, Point{0, 0}, Size{360, 300});
    bindTable(*b);
    b->create();
    auto rec = textColumn(
        b, "RECORD #", [] { return Value(eof() ? std::string("<EOF>") : std::to_string(recNo())); }, 70);
    // deleted() looks at the current record, so the colour is right only if the block is evaluated
    // while the table stands on the row being filled.
    rec->colorBlock = makeBlock([](std::span<const Value>) {
        return deleted() ? Value::array({0, 3}) : Value::array({0, 9});
    });
    b->addColumn(rec);
    // Nine field columns of 110 pixels and the 70 of the first make 1060, far more than the 360 of
    // the browse, so panning has something to scroll.
    for (int round = 0; round < 3; ++round)
        for (int f = 1; f <= 3; ++f) {
            const std::string name = fieldName(f);
            b->addColumn(textColumn(
                b, name, [f] { return fieldGet(f); }, 110));
        }
    // Column 1 is frozen and the cursor starts in column 2, the first one that can scroll.
    b->setLeftFrozen(1);
    b->setColPos(2);
    b->refreshAll();
    const int rc = b->rowCount();
    EXPECT_EQ(recNo(), 1u);
    EXPECT_EQ(b->rowTexts(1)[0], "1");
    EXPECT_EQ(b->rowTexts(1)[1], "P1          ");
    EXPECT_EQ(b->cellColors(1, 1), (std::pair<int, int>{0, 9}));

    // Record 10 is deleted: its record-number cell is pink.
    for (int r = 1; r <= rc; ++r) {
        if (b->rowTexts(r)[0] == "10") {
            EXPECT_EQ(b->cellColors(r, 1), (std::pair<int, int>{0, 3}));
        }
    }

    ASSERT_TRUE(D::pressKey(*b, KEY_PGDN));
    // The cursor stays on the page's first row, so the record moves from 1 to 1 + rc, deleted ones
    // included.
    ASSERT_TRUE(D::pumpUntil([&] { return recNo() == std::uint32_t(1 + rc); }));
    EXPECT_EQ(b->rowTexts(b->rowPos())[0], std::to_string(1 + rc));

    ASSERT_TRUE(D::pressKey(*b, KEY_CTRL_PGDN));
    ASSERT_TRUE(D::pumpUntil([&] { return recNo() == 1000u; }));
    EXPECT_EQ(b->rowPos(), rc);
    EXPECT_EQ(b->rowTexts(rc)[1], "P1000       ");
    EXPECT_EQ(b->scrollValue(), 100);

    // The thumb to the middle: the table goes there without being walked.
    ASSERT_TRUE(GuiDriver::dragThumb(*b, 50));
    // Any record below 900 shows that the table has left record 1000; the line after it then
    // checks how near the middle it came.
    ASSERT_TRUE(D::pumpUntil([&] { return recNo() < 900u; }));
    EXPECT_NEAR(double(recNo()), 500.0, 10.0);
    EXPECT_EQ(b->rowPos(), 1);
    EXPECT_EQ(b->rowTexts(1)[0], std::to_string(recNo()));

    // Pan right through the field columns: the frozen record-number column stays in view.
    ASSERT_TRUE(b->getColumn(1)->isVisible());
    // The cursor starts in column 2, so the six steps want columns 3 to 8. Together these need 70
    // + 7 * 110 = 840 pixels, which forces the view to scroll.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(D::pressKey(*b, KEY_RIGHT));
        ASSERT_TRUE(D::pumpUntil([&, want = 3 + i] { return b->colPos() == want; }));
    }
    EXPECT_GT(b->firstCol(), 2) << "the view scrolled";
    EXPECT_FALSE(b->getColumn(2)->isVisible());
    EXPECT_TRUE(b->getColumn(1)->isVisible());
    EXPECT_EQ(b->getColumn(1)->currentPos().x, 0);
    EXPECT_TRUE(b->getColumn(b->colPos())->isVisible());
    // Home goes to the frozen column as well, not just to the first one that scrolls.
    ASSERT_TRUE(D::pressKey(*b, KEY_HOME));
    ASSERT_TRUE(D::pumpUntil([&] { return b->colPos() == 1; }));

    const std::string png = GuiDriver::screenshotPath("browse_table.png");
    EXPECT_TRUE(D::screenshot(*dlg.dlg, png));
}

TEST_F(TableBrowseTest, EmptyTableShowsThePhantomEndRow) {
    dbGoTop();
    // Runs while deleted records are still visible, so the loop reaches each record, including
    // those SetUp() had marked already.
    while (!eof()) {
        dbDelete();
        dbSkip(1);
    }
    set(SET_DELETED, Value(true));
    // With deleted records now hidden there is none to stop at, so the table ends at eof. The
    // setting outlives the browse and is switched off again at the end for the tests that follow.
    dbGoTop();
    DialogScope dlg({300, 200}, {60, 60}, "Empty", {}, DLG_BORDER_NONE);
    auto b = std::make_shared<XbpBrowse>(dlg.area(), XbpPartRef{}, Point{0, 0}, Size{300, 200});
    bindTable(*b);
    b->create();
    b->addColumn(textColumn(b, "RECORD #",
                            [] { return Value(eof() ? std::string("<EOF>") : std::to_string(recNo())); }));
    b->addColumn(textColumn(b, "NAME", [] { return fieldGet(1); }));
    EXPECT_EQ(b->rowsShown(), 1);
    EXPECT_EQ(b->rowTexts(1)[0], "<EOF>");
    // At eof a character field reads as blanks of its full length, 12 for NAME.
    EXPECT_EQ(b->rowTexts(1)[1], std::string(12, ' '));
    set(SET_DELETED, Value(false));
}

// A column that lays an entry field over the cursor's cell, as editable columns do.
class FieldColumn : public XbpColumn {
  public:
    using XbpColumn::XbpColumn;
    // Made at the first highlight and then reused for each row, so there is one field however far
    // the cursor travels.
    std::shared_ptr<XbpSle> editor;
    int dblClickRow = 0;

    // The base class runs first because dataArea() is needed here to attach the handler. The
    // handler turns the point in mp1 into a row; 0 in dblClickRow means no double click so far.
    void create() override {
        XbpColumn::create();
        dataArea()->lbDblClick = [this](const Value& mp1, const Value&, XbpPartHandler&) {
            const auto& a = *mp1.arr();
            dblClickRow = dataArea()->cellFromPos({int(a[0].num()), int(a[1].num())});
        };
    }
    // Runs for a row that loses the highlight as well as for one that gains it. The loss hides the
    // field, the gain moves it to the new cell.
    void hiliteRow(int nRowPos, bool lHilite, bool lFrame, bool lRepaint) override {
        XbpColumn::hiliteRow(nRowPos, lHilite, lFrame, lRepaint);
        if (!lHilite) {
            if (editor) editor->hide();
            return;
        }
        if (!editor) {
            editor = std::make_shared<XbpSle>(dataArea(), dataArea(), Point{}, Size{}, PresParams{}, false);
            editor->create();
        }
        const Value rect = dataArea()->cellRect(nRowPos);
        const auto& r = *rect.arr();
        // cellRect() gives left, bottom, right and top with y growing upwards, so the height is
        // top - bottom: {0, 180, 150, 200} makes a field of 150 by 20 at (0, 180).
        const int l = int(r[0].num()), bottom = int(r[1].num()), right = int(r[2].num()),
                  top = int(r[3].num());
        editor->setPosAndSize({l, bottom}, {right - l, top - bottom});
        // The link reads the source's current row, so the source must already stand on the
        // highlighted row. The field is shown only after it has its new place and text.
        editor->setData(dataLink().str());
        editor->show();
    }
};

TEST(XbpBrowseTest, ColumnSubclassPlacesAnEntryFieldOverTheCursorCell) {
    ArraySource src;
    for (int i = 1; i <= 40; ++i) src.rows.push_back("item " + std::to_string(i));
    DialogScope dlg({400, 300}, {40, 40}, "Edit", {}, DLG_BORDER_NONE);
    auto b = std::make_shared<XbpBrowse>(dlg.area(), XbpPartRef{}, Point{0, 0}, Size{400, 300});
    src.bind(*b);
    b->create();
    b->addColumn(textColumn(
        b, "No.", [&] { return Value(double(src.pos + 1)); }, 50));
    auto col = std::make_shared<FieldColumn>(
        b, XbpPartRef{}, Point{}, Size{}, PresParams{{PP_COL_HA_CAPTION, "Item"}, {PP_COL_DA_COLWIDTH, 150}});
    col->dataLink = makeBlock([&](std::span<const Value>) { return src.cell(); });
    b->addColumn(col);
    // Moving the cursor into column 2 highlights its cell, which creates the editor that the next
    // line requires.
    b->setColPos(2);
    ASSERT_TRUE(col->editor);

    // Each of these keys moves the source by at least one row, which the wait below relies on: pos
    // goes to 1, 2, 2 + rc and 1 + rc.
    for (int key : {KEY_DOWN, KEY_DOWN, KEY_PGDN, KEY_UP}) {
        const long before = src.pos;
        ASSERT_TRUE(D::pressKey(*b, key));
        ASSERT_TRUE(D::pumpUntil([&] { return src.pos != before; }));
        // Read again after each key, since the cell's rectangle changes with the cursor's row.
        const Value rect = col->dataArea()->cellRect(b->rowPos());
        ASSERT_EQ(rect.arr()->size(), 4u);
        const auto& r = *rect.arr();
        EXPECT_EQ(col->editor->currentPos(), (Point{int(r[0].num()), int(r[1].num())}));
        EXPECT_EQ(col->editor->currentSize(),
                  (Size{int(r[2].num() - r[0].num()), int(r[3].num() - r[1].num())}));
        EXPECT_EQ(col->editor->editBuffer(), "item " + std::to_string(src.pos + 1));
        EXPECT_TRUE(col->editor->isVisible());
    }
    // Leaving the column hides the editor; the cell area answers rows under points.
    ASSERT_TRUE(D::pressKey(*b, KEY_LEFT));
    ASSERT_TRUE(D::pumpUntil([&] { return b->colPos() == 1; }));
    EXPECT_FALSE(col->editor->isVisible());
    // A point outside the cells belongs to no row, which cellFromPos() reports as 0, since rows
    // count from 1.
    EXPECT_EQ(col->dataArea()->cellFromPos({5, -1}), 0);
    ASSERT_TRUE(GuiDriver::clickCell(*b, 3, 2, true));
    ASSERT_TRUE(D::pumpUntil([&] { return col->dblClickRow != 0; }));
    EXPECT_EQ(col->dblClickRow, 3);
    EXPECT_EQ(b->rowPos(), 3);
}

}  // namespace
}  // namespace xpp::test
