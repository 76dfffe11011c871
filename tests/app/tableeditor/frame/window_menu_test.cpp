/*
 * Drives the editor's window menu and table area through a live editor and checks captions, check
 * marks, positions and sizes. The fixture starts an EditorThread per test, addWindow creates plain
 * child windows and lists them, and helpers read the menus and rectangles back. Menu and window
 * work goes through inEditor, which runs it in the editor's thread, while GuiDriver picks menu
 * items from the test's thread as a user would. Coordinates count from the lower left corner with
 * y growing upwards, so a window that moves down the screen gets a smaller y. Resizes take effect
 * later, so those tests poll until the layout has arrived.
 */
#include "app/tableeditor/core/window_menu.h"

#include <gtest/gtest.h>

#include "app/common/dbe_sys.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/frame/open_file.h"
#include "editor_fixture.h"
#include "platform/gui/xbp_mdi.h"
#include "support/gui_driver.h"
#include "tests/app/common/table_fixture.h"
#include "tests/app/common/test_dirs.h"

using xpp::test::GuiDriver;

namespace {

// A window's place in the area: pos is its lower left corner, so its top edge lies at pos.y +
// size.height.
struct Rect {
    xpp::Point pos;
    xpp::Size size;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// GoogleTest finds this by argument lookup when a comparison fails and prints, say, {24,376
// 300x200} instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "{" << r.pos.x << "," << r.pos.y << " " << r.size.width << "x" << r.size.height << "}";
}

class WindowMenuTest : public ::testing::Test {
  protected:
    // The engines are registered before the first editor starts, and the static keeps this to once
    // per process however many tests run. The comma expression just gives the initializer a value
    // to store.
    void SetUp() override {
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        editor = std::make_unique<zytest::EditorThread>(xpp::Value(dir.path().string()), xpp::Value(),
                                                        xpp::Value("DBFNTX"));
        ASSERT_TRUE(editor->main);
    }
    // In the editor's thread.
    void inEditor(const std::function<void()>& fn) { ASSERT_TRUE(zytest::RunInOwner(editor->main, fn)); }

    // A plain child window in the table area, placed where the menu says and listed; closing it delists
    // it (unless `stubborn`) and destroys it. Editor thread only.
    std::shared_ptr<xpp::XbpMdiChild> addWindow(const std::string& title, bool stubborn = false) {
        auto area = editor->main->tableArea();
        const xpp::Size size{300, 200};
        // The position is asked for before the window is listed, so it follows from the windows
        // already in the menu.
        auto w = std::make_shared<xpp::XbpMdiChild>(area, area, zy::WinMenu()->nextWinPos(size), size);
        w->title = title;
        w->create();
        if (!stubborn) {
            // The handler reaches its window through self. Capturing w would make the window own
            // itself through its own close slot, and it would never be freed.
            w->close = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler& self) {
                auto win = std::dynamic_pointer_cast<xpp::XbpWindow>(self.selfRef());
                // Delisted first, so the menu does not hold an entry for a destroyed window; win
                // keeps the object alive until the handler returns.
                zy::WinMenuDel(win);
                win->destroy();
            };
        } else {
            // Refuses to close: the event is taken, but the window stays both open and listed.
            w->close = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {};
        }
        zy::WinMenuAdd(w);
        windows.push_back(w);
        return w;
    }

    // Item numbers start at 1. The title is read from the submenu, so an item on the bar without
    // one would break this. Editor thread only.
    std::vector<std::string> barCaptions() {
        std::vector<std::string> out;
        auto bar = editor->main->menuBar();
        for (int i = 1; i <= bar->numItems(); ++i) out.push_back(bar->getItem(i).submenu->title);
        return out;
    }
    // The window items' captions, a "*" after the checked one.
    std::vector<std::string> windowItems() {
        std::vector<std::string> out;
        auto m = zy::WinMenu();
        // offset() counts the fixed entries above the windows: with 5 of them, three windows are
        // items 6 to 8.
        for (int i = m->offset() + 1; i <= m->numItems(); ++i)
            out.push_back(m->getItem(i).caption + (m->isItemChecked(i) ? "*" : ""));
        return out;
    }
    static Rect rectOf(const xpp::XbpWindowRef& w) { return {w->currentPos(), w->currentSize()}; }

    // Order matters here. homeScope needs home's path, so home comes first; destruction runs
    // backwards, so the windows are released and the editor ends before the home setting and the
    // folders go.
    zytest::TempDir dir, home;
    zytest::HomeScope homeScope{home.path().string()};
    std::unique_ptr<zytest::EditorThread> editor;
    std::vector<std::shared_ptr<xpp::XbpMdiChild>> windows;
};

// One session through the menu's whole life: it appears between Utilities and Help with the first
// window, goes with the last and comes back with the next. The steps build on each other, so an
// added or removed window changes the numbers expected further down.
TEST_F(WindowMenuTest, ListsNumbersChecksRenumbersAndLeavesWithTheLastWindow) {
    std::vector<std::string> bar, items;
    inEditor([&] {
        EXPECT_EQ(barCaptions(), (std::vector<std::string>{"~File", "~Utilities", "~Help"}));
        for (const char* t : {"ONE", "TWO", "THREE"}) addWindow(t);
        bar = barCaptions();
        items = windowItems();
        auto m = zy::WinMenu();
        // Four commands and a separator come before the first window item; windowItems() relies on
        // this count.
        EXPECT_EQ(m->offset(), 5);
        std::vector<std::string> fixed;
        for (int i = 1; i <= 5; ++i)
            fixed.push_back(m->getItem(i).style == xpp::MENU_STYLE_SEPARATOR ? "-" : m->getItem(i).caption);
        EXPECT_EQ(fixed, (std::vector<std::string>{"~Cascade", "~Tile", "C~lose", "Close ~All", "-"}));
    });
    EXPECT_EQ(bar, (std::vector<std::string>{"~File", "~Utilities", "~Window", "~Help"}));
    EXPECT_EQ(items, (std::vector<std::string>{"~1 ONE", "~2 TWO", "~3 THREE*"}));
    EXPECT_TRUE(GuiDriver::screenshot(*editor->main, GuiDriver::screenshotPath("kestrix_window_menu.png")));

    // Closing the second renumbers the third, which stays current.
    inEditor([&] { windows[1]->handleEvent(xpp::EVENT_CLOSE, {}, {}); });
    inEditor([&] { items = windowItems(); });
    EXPECT_EQ(items, (std::vector<std::string>{"~1 ONE", "~2 THREE*"}));

    // "C~lose" picked as a user would: the current (last) window goes, the one now last becomes current.
    ASSERT_TRUE(GuiDriver::pickMenu(*editor->main, "~Window/C~lose"));
    inEditor([&] { items = windowItems(); });
    EXPECT_EQ(items, (std::vector<std::string>{"~1 ONE*"}));

    // Choosing a window item makes it current.
    inEditor([&] { addWindow("FOUR"); });
    ASSERT_TRUE(GuiDriver::pickMenu(*editor->main, "~Window/~1 ONE"));
    inEditor([&] { items = windowItems(); });
    EXPECT_EQ(items, (std::vector<std::string>{"~1 ONE*", "~2 FOUR"}));

    ASSERT_TRUE(GuiDriver::pickMenu(*editor->main, "~Window/Close ~All"));
    inEditor([&] {
        bar = barCaptions();
        EXPECT_EQ(zy::WinMenu()->winCount(), 0);
        // With no window listed there is no current one either, rather than a leftover reference
        // to the last one closed.
        EXPECT_FALSE(zy::WinMenu()->currentWin());
    });
    EXPECT_EQ(bar, (std::vector<std::string>{"~File", "~Utilities", "~Help"}));
    inEditor([&] {
        addWindow("FIVE");
        bar = barCaptions();
    });
    EXPECT_EQ(bar, (std::vector<std::string>{"~File", "~Utilities", "~Window", "~Help"}));
}

// closeAll must end even when a window refuses to close. GOES would agree, but it stands before
// STAYS in the list and its turn does not come.
TEST_F(WindowMenuTest, CloseAllStopsAfterOnePassPerListedWindow) {
    std::size_t left = 0;
    inEditor([&] {
        addWindow("KEEPS", true);
        addWindow("GOES");
        addWindow("STAYS", true);
        zy::WinMenu()->closeAll();
        left = std::size_t(zy::WinMenu()->winCount());
    });
    // Three passes: the last window refuses each time, so the others are never reached.
    EXPECT_EQ(left, 3u);
}

TEST_F(WindowMenuTest, PlacementCascadeAndTileFollowTheirArithmetic) {
    // Three shapes of tiling: 1 fills the area, 3 splits one column of a 2 x 1 grid, 5 splits one
    // cell of a 2 x 2 grid.
    for (int n : {1, 3, 5}) {
        xpp::Size D;
        std::vector<Rect> placed, cascaded, tiled;
        xpp::XbpWindowRef current;
        inEditor([&] {
            // Windows of the previous round must go from the menu and from the vector, or
            // placement would continue from them and index i would no longer match the i-th
            // window.
            zy::WinMenu()->closeAll();
            windows.clear();
            D = editor->main->tableArea()->currentSize();
            for (int i = 1; i <= n; ++i) addWindow("W" + std::to_string(i));
            // Rectangles are copied after each step, since cascade and tile move the same windows
            // again.
            for (const auto& w : windows) placed.push_back(rectOf(w));
            zy::WinMenu()->cascade();
            for (const auto& w : windows) cascaded.push_back(rectOf(w));
            current = zy::WinMenu()->currentWin();
            zy::WinMenu()->tile();
            for (const auto& w : windows) tiled.push_back(rectOf(w));
        });
        ASSERT_EQ(int(placed.size()), n);
        for (int i = 0; i < n; ++i) {
            // Steps of 24 right and down from the top left: in an area 600 high the third window
            // (i = 2) lies at x 48, y 600 - 200 - 48 = 352.
            EXPECT_EQ(placed[i], (Rect{{24 * i, D.height - 200 - 24 * i}, {300, 200}})) << n << " " << i;
            // Nine tenths of the area, cut to whole pixels: 1001 x 601 gives 900 x 540, and the
            // second window then lies at y 601 - 540 - 24 = 37.
            const xpp::Size S{int(D.width * 0.9), int(D.height * 0.9)};
            EXPECT_EQ(cascaded[i], (Rect{{24 * i, D.height - S.height - 24 * i}, S})) << n << " " << i;
        }
        EXPECT_EQ(current, windows.back()) << n;
        std::vector<Rect> expected;
        const int W = D.width, H = D.height;
        if (n == 1) {
            expected = {{{0, 0}, D}};
        } else if (n == 3) {  // 2 x 1: the right half split
            expected = {{{0, 0}, {W / 2, H}}, {{W / 2, H / 2}, {W / 2, H / 2}}, {{W / 2, 0}, {W / 2, H / 2}}};
        } else {  // 2 x 2: the bottom-right cell split
            // Halves stay fractional until the last step. For 801 x 601, cw is 400.5 and ch 300.5:
            // the upper row starts at y 300, cells are 400 x 300, and the split cell gives two
            // windows 150 high at y 150 and y 0.
            const double cw = W / 2.0, ch = H / 2.0;
            expected = {{{0, int(H - ch)}, {int(cw), int(ch)}},
                        {{int(cw), int(H - ch)}, {int(cw), int(ch)}},
                        {{0, 0}, {int(cw), int(ch)}},
                        {{int(cw), int(ch / 2)}, {int(cw), int(ch / 2)}},
                        {{int(cw), 0}, {int(cw), int(ch / 2)}}};
        }
        EXPECT_EQ(tiled, expected) << n;
    }
    EXPECT_TRUE(GuiDriver::screenshot(*editor->main, GuiDriver::screenshotPath("kestrix_tiled_windows.png")));
}

TEST_F(WindowMenuTest, NextPlaceBesideTheRightmostOrLowestWhenTheCurrentIsMinimised) {
    xpp::Size D;
    xpp::Point next, allMinimised;
    inEditor([&] {
        D = editor->main->tableArea()->currentSize();
        for (const char* t : {"A", "B", "C"}) addWindow(t);
        // C was added last and is current, so placement would normally start from it; minimised,
        // it no longer counts and A and B remain.
        windows[2]->setFrameState(xpp::FRAMESTATE_MINIMIZED);
        next = zy::WinMenu()->nextWinPos({300, 200});
        windows[0]->setFrameState(xpp::FRAMESTATE_MINIMIZED);
        windows[1]->setFrameState(xpp::FRAMESTATE_MINIMIZED);
        allMinimised = zy::WinMenu()->nextWinPos({300, 200});
    });
    // B (24 right of A, 24 lower) is chosen: the new window goes 24 right of and below B's top-left corner.
    EXPECT_EQ(next, (xpp::Point{48, D.height - 24 - 200 - 24}));
    // The same spot as beside a 200 high window in the area's top left corner: for an area 500
    // high, x 24 and y 276.
    EXPECT_EQ(allMinimised, (xpp::Point{24, D.height - 200 - 24}));
}

}  // namespace

namespace {

TEST_F(WindowMenuTest, ResizingTheMainWindowStretchesTheEarliestTableWindowOnly) {
    inEditor([&] {
        addWindow("FIRST");
        addWindow("SECOND");
    });
    const xpp::Size before = editor->main->currentSize();
    ASSERT_TRUE(editor->main->setSize({before.width - 100, before.height - 60}));
    xpp::Size area, first, second;
    // The new layout arrives through later events, so the sizes are read again until it does. The
    // first window starts at 300x200, and its equality with the area shows that the stretch has
    // happened.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        inEditor([&] {
            area = editor->main->tableArea()->currentSize();
            first = windows[0]->currentSize();
            second = windows[1]->currentSize();
        });
        return first == area;
    }));
    EXPECT_EQ(second, (xpp::Size{300, 200}));
    const xpp::Size client = editor->main->drawingArea()->currentSize();
    // In a drawing area 400 high the table area gets 341, and the tool bar's lower edge lies at
    // 359.
    EXPECT_EQ(area, (xpp::Size{client.width, client.height - 59}));
    EXPECT_EQ(editor->main->oStatusBar->currentSize(), (xpp::Size{client.width, 20}));
    EXPECT_EQ(editor->main->oToolBar->currentPos(), (xpp::Point{0, client.height - 41}));
}

TEST_F(WindowMenuTest, AfterAShrinkAndAGrowEveryTableWindowLiesInsideTheAreaTitleBarInView) {
    std::vector<std::shared_ptr<zy::XbpBrowseDialog>> tables;
    for (const char* name : {"ONE.DBF", "TWO.DBF", "THREE.DBF"}) {
        const std::string file = dir.file(name);
        zytest::makeTable(file, {{"NAME", "C", 10, 0}}, {{xpp::Value("A")}, {xpp::Value("B")}});
        inEditor([&] { tables.push_back(zy::OpenTableWindow(editor->main, file, "DBFNTX", false, false)); });
        ASSERT_TRUE(tables.back());
    }
    const xpp::Size before = editor->main->currentSize();
    // The shrink comes first because positions count from the bottom: a window 200 high at y 300
    // reaches 500 and would stick out above an area cut to 440. Growing back must not push any of
    // them out again.
    for (const xpp::Size size : {xpp::Size{before.width - 220, before.height - 160}, before}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_TRUE(editor->main->setSize(size));
        xpp::Size area;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            bool laidOut = false;
            inEditor([&] {
                const xpp::Size client = editor->main->drawingArea()->currentSize();
                area = editor->main->tableArea()->currentSize();
                // Waits for the first table as well as the area, since the area can have its new
                // size before its windows have been laid out.
                laidOut =
                    area == xpp::Size{client.width, client.height - 59} && tables[0]->currentSize() == area;
            });
            return laidOut;
        }));
        for (const auto& t : tables) {
            SCOPED_TRACE(t->getTitle());
            const Rect r = rectOf(t);
            EXPECT_GE(r.pos.x, 0) << r;
            EXPECT_GE(r.pos.y, 0) << r;
            EXPECT_LE(r.pos.x + r.size.width, area.width) << r;
            EXPECT_LE(r.pos.y + r.size.height, area.height) << r;
            // What the screen shows: the frame, title bar included, inside the area's visible part.
            bool inView = false;
            // Qt widgets may be touched in the GUI thread alone. A child's geometry is given in
            // its parent's coordinates, so contains() compares the two directly; a missing widget
            // or parent leaves inView false and fails the check.
            xpp::runInGui([&] {
                const QWidget* w = t->widget();
                inView = w && w->parentWidget() && w->parentWidget()->rect().contains(w->geometry());
            });
            EXPECT_TRUE(inView);
        }
    }
    EXPECT_EQ(rectOf(tables[0]), (Rect{{0, 0}, editor->main->tableArea()->currentSize()}));
    inEditor([] {});  // the windows' own layouts after the last resize
    GuiDriver::settle();
    GuiDriver::screenshot(*editor->main, GuiDriver::screenshotPath("table_windows_after_resize.png"));
}

}  // namespace
