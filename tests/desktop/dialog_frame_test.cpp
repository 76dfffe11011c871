// Dialogs as the window manager frames them: outer sizes and positions, the drawing area, the maximise
// button, windows larger than the screen, combo boxes, message box titles.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "framed_window.h"
#include "platform/gui/create_control.h"
#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_file_dialog.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/thread.h"
#include "support/desktop_session.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

namespace xpp {
namespace {

using test::GuiDriver;

// Owns one dialog for the length of a scope. The constructor makes sure the desktop session runs
// and sets the title, border and maximise flag before create(), so the window is made with them.
// The destructor destroys the window, so a loop round starts without the dialog of the round
// before. Copying is deleted because two copies would destroy the same window twice.
struct Dialog {
    std::shared_ptr<XbpDialog> dlg;
    Dialog(Point pos, Size size, int border, bool maxButton = true) {
        zytest::DesktopSession::start();
        dlg = std::make_shared<XbpDialog>(XbpPartRef{}, XbpPartRef{}, pos, size);
        dlg->title = "Framed";
        dlg->border = border;
        dlg->maxButton = maxButton;
        dlg->create();
    }
    ~Dialog() { dlg->destroy(); }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
};

// Reads the window's property from the X server again on each call, which lets a test poll it
// while the window manager is still updating the list.
bool allows(const zytest::Framed& f, const std::string& action) {
    const auto actions = zytest::DesktopSession::start().atomNames(f.window, "_NET_WM_ALLOWED_ACTIONS");
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

TEST(DesktopDialog, TheFrameAndTheDrawingAreaMakeTheOuterSizeAndTheTopControlShowsWhole) {
    for (int border : {int(DLG_BORDER_FIXED_DIALOG), int(DLG_BORDER_FIXED), int(DLG_BORDER_SIZING_MAIN)}) {
        SCOPED_TRACE(border);
        Dialog d({100, 100}, {400, 300}, border);
        // Positions count upwards from the lower-left corner, so a label 24 high placed at
        // area.height - 24 ends exactly at the upper edge of the drawing area. If the area were
        // reckoned larger than what the frame leaves, this label would be the first thing cut off.
        const Size area = d.dlg->drawingArea()->currentSize();
        // A label laid at the very top of the drawing area, as the layouts lay their first line.
        auto top = createControl<XbpStatic>(d.dlg->drawingArea(), {8, area.height - 24}, {200, 24},
                                            [](XbpStatic& s) { s.caption = "Top line"; });
        const zytest::Framed f = zytest::framedWindow(*d.dlg);
        EXPECT_GT(f.top, 0) << "the window manager draws a title bar";
        EXPECT_NEAR(f.left + f.right + area.width, 400, 1);
        EXPECT_NEAR(f.top + f.bottom + area.height, 300, 1);
        EXPECT_EQ(d.dlg->currentSize(), (Size{400, 300}));
        EXPECT_EQ(d.dlg->currentPos(), (Point{100, 100}));
        const QRect outer = f.outer();
        // Qt counts y downwards from the top of the screen, the dialog upwards from the bottom,
        // and the dialog's position is its lower-left corner. On a desktop 1000 high, y 100 and
        // height 300 put the frame's top at 1000 - 100 - 300 = 600.
        EXPECT_EQ(outer.topLeft(), QPoint(100, desktopSize().height - 100 - 300)) << "the frame's corner";
        const QRect shown = zytest::screenRect(*top);
        EXPECT_TRUE(f.client.contains(shown)) << "the label lies whole inside the window's part";
        EXPECT_EQ(shown.top(), f.client.top());
    }
}

TEST(DesktopDialog, AWindowMovedReadAndSetBackFiveTimesKeepsItsOuterPosition) {
    Dialog d({120, 140}, {360, 240}, DLG_BORDER_SIZING_MAIN);
    // The frame's extents are read once and used for every later position and size, so the test
    // relies on the frame keeping its thickness while the window moves.
    const zytest::Framed f = zytest::framedWindow(*d.dlg);
    // The window manager applies a change in steps of its own: wait (bounded) until the X server has the
    // window where it was asked to go; the program then reads that place back, once it has seen the last
    // step.
    const auto placed = [&](Point p, Size s) {
        const int H = desktopSize().height;
        // Turns the outer position and size into the rectangle of the client window inside the
        // frame. With H 1000 and a frame of 1 left and right, 20 top and 5 bottom, {200, 180} and
        // {360, 240} give x 201, y 1000 - 180 - 240 + 20 = 600, width 358 and height 215.
        const zytest::DesktopSession::Rect want{p.x + f.left, H - p.y - s.height + f.top,
                                                s.width - f.left - f.right, s.height - f.top - f.bottom};
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a lambda that returns bool. The result covers the program's own reading; the X
        // server's place is reported as a failure here.
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            return zytest::DesktopSession::start().windowRect(f.window) == want;
        })) << "on the screen";
        return GuiDriver::pumpUntil([&] { return d.dlg->currentPos() == p && d.dlg->currentSize() == s; });
    };
    ASSERT_TRUE(d.dlg->setPos({200, 180}));
    ASSERT_TRUE(placed({200, 180}, {360, 240}));
    // Feeds the position read back into setPos. If one of the two meant the frame's corner and the
    // other the client's, the window would creep by the frame's thickness in each round.
    for (int i = 0; i < 5; ++i) {
        const Point read = d.dlg->currentPos();
        EXPECT_EQ(read, (Point{200, 180})) << "round " << i;
        ASSERT_TRUE(d.dlg->setPos(read));
        EXPECT_TRUE(placed({200, 180}, {360, 240})) << "round " << i;
    }
    // With the lower-left corner fixed, a height going from 240 to 200 moves the top edge 40
    // pixels down the screen, so the client window's y changes although currentPos() does not.
    ASSERT_TRUE(d.dlg->setSize({300, 200}));  // the lower-left corner stays
    EXPECT_TRUE(placed({200, 180}, {300, 200}));
    ASSERT_TRUE(d.dlg->setPosAndSize({150, 160}, {320, 220}));
    EXPECT_TRUE(placed({150, 160}, {320, 220}));
}

TEST(DesktopDialog, NoMaximiseButtonWhereMaxButtonIsFalse) {
    struct Case {
        int border;
        bool maxButton, maximises;
    };
    const Case cases[] = {
        {DLG_BORDER_FIXED, false, false},         // the vault browser, the tool windows
        {DLG_BORDER_DIALOG, false, false},        // the directory picker
        {DLG_BORDER_FIXED_DIALOG, false, false},  // the editor's dialogs
        {DLG_BORDER_SIZING_MAIN, true, true},
    };
    for (const Case& c : cases) {
        Dialog d({50, 50}, {300, 200}, c.border, c.maxButton);
        const zytest::Framed f = zytest::framedWindow(*d.dlg);
        // The window manager works the window's hints out again when the program changes them after the
        // window is shown: wait (bounded) until its actions are the ones the hints give, then check each.
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            return allows(f, "_NET_WM_ACTION_MAXIMIZE_HORZ") == c.maximises &&
                   allows(f, "_NET_WM_ACTION_MAXIMIZE_VERT") == c.maximises &&
                   allows(f, "_NET_WM_ACTION_CLOSE");
        })) << c.border;
        EXPECT_EQ(allows(f, "_NET_WM_ACTION_MAXIMIZE_HORZ"), c.maximises) << c.border;
        EXPECT_EQ(allows(f, "_NET_WM_ACTION_MAXIMIZE_VERT"), c.maximises) << c.border;
        EXPECT_TRUE(allows(f, "_NET_WM_ACTION_CLOSE")) << c.border;
    }
}

TEST(DesktopComboBox, TheClosedBoxIsOneLineHighAndItsListOpensBelowItShowingUpToEightItems) {
    for (const int items : {5, 12}) {
        SCOPED_TRACE(items);
        Dialog d({100, 100}, {300, 200}, DLG_BORDER_FIXED_DIALOG);
        // The layouts give a box and its list some 96 pixels: room for only a few lines of list.
        auto c = createControl<XbpComboBox>(d.dlg->drawingArea(), {12, 12}, {108, 96},
                                            [](XbpComboBox& cb) { cb.type = COMBO_DROPDOWNLIST; });
        for (int i = 1; i <= items; ++i) c->addItem("ENGINE" + std::to_string(i));
        zytest::framedWindow(*d.dlg);
        const QRect box = zytest::screenRect(*c);
        const int line = guiCall([&] { return c->widget()->sizeHint().height(); });
        EXPECT_EQ(box.height(), line);
        EXPECT_LT(box.height(), 40) << "one line, not the 96 pixels of box and list";
        const QRect area = zytest::screenRect(*d.dlg->drawingArea());
        // The control's rectangle starts 12 above the area's bottom and is 96 high, so its top
        // lies 108 above the bottom. In an area 270 high the closed box must start 162 below the
        // area's top: it sits at the upper end of its rectangle, and the rest is left to the list.
        EXPECT_EQ(box.top(), area.top() + d.dlg->drawingArea()->currentSize().height - (12 + 96));

        ASSERT_TRUE(GuiDriver::focus(*c->sle()));
        ASSERT_TRUE(GuiDriver::pressKey(KEY_ALT + KEY_DOWN));
        QRect list;
        int rowsShown = 0;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            // Returns an empty rectangle while the popup is hidden, which keeps the wait going.
            // The row count is taken in the same call as the geometry, so both describe the same
            // state of the list.
            list = guiCall([&] {
                QAbstractItemView* view = static_cast<QComboBox*>(c->widget())->view();
                QWidget* popup = view->window();
                if (!popup->isVisible()) return QRect();
                // The row height is held to at least 1 because Qt gives -1 when there is no such
                // row to measure. A viewport 160 high with rows of 20 gives 8.
                rowsShown = view->viewport()->height() / std::max(1, view->sizeHintForRow(0));
                return popup->geometry();
            });
            return !list.isEmpty();
        }));
        // QRect::bottom() is the last row of pixels inside the rectangle: a box at 100 and 25 high
        // ends at 124, and a list flush below it starts at 125. The check accepts a start from 123
        // on, which leaves room for borders that overlap.
        EXPECT_GE(list.top(), box.bottom() - 1) << "the list opens below the box";
        EXPECT_GE(rowsShown, std::min(8, items)) << "the list shows up to eight items";
        EXPECT_TRUE(
            guiCall([] { return QGuiApplication::primaryScreen()->availableGeometry(); }).contains(list))
            << "the list lies inside the screen";
        const zytest::Framed f = zytest::framedWindow(*d.dlg);
        // The picture covers the frame and the list together, since the popup is a window of its
        // own and may reach beyond the dialog.
        const QImage shot = zytest::grabScreen(f.outer().united(list));
        EXPECT_TRUE(shot.save(QString::fromStdString(
            GuiDriver::screenshotPath("desktop_combo_list_" + std::to_string(items) + ".png"))));
        // The popup is closed before the end of the round destroys the dialog that owns its combo
        // box.
        guiCall([&] {
            static_cast<QComboBox*>(c->widget())->hidePopup();
            return 0;
        });
    }
}

TEST(DesktopWindow, AWindowAskedLargerThanTheScreenOpensInsideItsWorkArea) {
    const QRect work = guiCall([] { return QGuiApplication::primaryScreen()->availableGeometry(); });
    // The starting points cover the corner, a place beyond the left and bottom edges, and one far
    // to the upper right. The test counts on a screen smaller than 4000 by 3000.
    for (const Point at : {Point{0, 0}, Point{-300, -200}, Point{900, 700}}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        Dialog d(at, {4000, 3000}, DLG_BORDER_SIZING_MAIN);
        const zytest::Framed f = zytest::framedWindow(*d.dlg);
        EXPECT_TRUE(work.contains(f.outer())) << "frame included";
        EXPECT_LE(d.dlg->currentSize().width, work.width());
        EXPECT_LE(d.dlg->currentSize().height, work.height());
    }
    // A window of a size that fits opens where it was asked to.
    Dialog d({40, 60}, {500, 400}, DLG_BORDER_FIXED_DIALOG);
    zytest::framedWindow(*d.dlg);
    EXPECT_EQ(d.dlg->currentPos(), (Point{40, 60}));
    EXPECT_EQ(d.dlg->currentSize(), (Size{500, 400}));
}

TEST(DesktopMessageBox, ABoxIsWideEnoughForItsWholeTitleAndItsText) {
    struct Case {
        std::string title, text, png;
    };
    const Case cases[] = {
        {"Bulk Replace Data: the records of the scope have been replaced", "Done.",
         "desktop_box_long_title.png"},
        {"Error!", "No order open: Seek needs a controlling order", "desktop_box_short_title.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto t = std::make_shared<Thread>();
        // The box waits for its answer, so it runs on a thread of its own while this one measures
        // and answers it. The case is captured by copy, so the thread does not depend on the
        // loop's variable.
        t->start([c] { confirmBox(nullptr, c.text, c.title, MBOX_OK, MBOX_ICON_INFORMATION); });
        std::uint32_t box = 0;
        // A visible box is not enough: its frame extents are meaningful once the window manager
        // has taken the window over. An id of 0 stands for no box yet and keeps the wait going.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            box = guiCall([] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<QMessageBox*>(w) && w->isVisible()) return std::uint32_t(w->winId());
                return std::uint32_t(0);
            });
            return box && zytest::DesktopSession::start().managed(box);
        }));
        GuiDriver::settle();
        const auto& desk = zytest::DesktopSession::start();
        const auto frame = desk.frameExtents(box);
        ASSERT_EQ(frame.size(), 4u);
        const auto client = desk.windowRect(box);
        // The extents come in the order left, right, top, bottom. A client 300 wide with 1 at each
        // side makes 302.
        const int outer = client.width + int(frame[0] + frame[1]);
        // The title as the window manager draws it (a small bold sans face), and its title bar's icon and
        // buttons, each about as wide as the bar is high.
        const int title = guiCall([&] {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPointSize(8);
            f.setBold(true);
            return QFontMetrics(f).horizontalAdvance(QString::fromStdString(c.title));
        });
        // Four bar heights are allowed for the icon and buttons: a title 380 wide under a bar 20
        // high asks for at least 460.
        EXPECT_GE(outer, title + 4 * int(frame[2])) << "the title bar holds the whole title";
        const int text = guiCall([&] {
            return QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(c.text));
        });
        EXPECT_GE(client.width, text) << "the text's line is whole";
        const QImage shot = zytest::grabScreen(QRect(client.x - int(frame[0]), client.y - int(frame[2]),
                                                     outer, client.height + int(frame[2] + frame[3])));
        EXPECT_TRUE(shot.save(QString::fromStdString(GuiDriver::screenshotPath(c.png))));
        // The answer lets confirmBox return and the thread end. Waiting until no box is open keeps
        // the next round from finding this one and measuring it under the wrong title.
        ASSERT_TRUE(GuiDriver::answerOpenMessageBox("OK"));
        EXPECT_TRUE(t->synchronize(GuiDriver::kBoundMs / 10));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    }
}

TEST(DesktopFileDialog, TheListsColumnsShowTheirTextsWholeAtTheDialogsSize) {
    zytest::TempDir dir;
    for (const char* name : {"people.dbf", "a table with a rather long name of its own.dbf", "PEOPLE.NTX"}) {
        std::ofstream(dir.file(name)) << std::string(123456, 'x');
    }
    struct Seen {
        bool listed = false;
        int viewport = 0;
        std::vector<int> right, size, needed;
        QImage shot;
    };
    // Shared between the callback, which fills it while the dialog is open, and the checks, which
    // read it after open() has returned.
    auto seen = std::make_shared<Seen>();
    // Set up before open(), as the dialog must be measured while open() is still running. The
    // callback returns false until the list holds the three files, so widths are not taken from a
    // list half filled.
    GuiDriver::answerNextFileDialog({}, [seen](QWidget& dlg) {
        auto* list = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!list || !list->model() || list->model()->rowCount(list->rootIndex()) < 3) return false;
        QHeaderView* h = list->header();
        seen->listed = true;
        seen->viewport = list->viewport()->width();
        // Emptied before filling, so that a repeated call replaces the measurements and there is
        // still one entry per column.
        seen->right.clear();
        seen->size.clear();
        seen->needed.clear();
        for (int i = 0; i < h->count(); ++i) {
            seen->right.push_back(h->sectionViewportPosition(i) + h->sectionSize(i));
            seen->size.push_back(h->sectionSize(i));
            // A column needs the wider of its heading and its contents. The cast is there because
            // QTreeView makes sizeHintForColumn protected while the base class has it public; the
            // call is virtual and still reaches the tree view's own version.
            seen->needed.push_back(
                std::max(h->sectionSizeHint(i), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(i)));
        }
        seen->shot = dlg.grab().toImage();
        return true;
    });
    XbpFileDialog fd;
    fd.title = "Open";
    fd.fileFilters = {{"All Files", "*.*"}};
    EXPECT_TRUE(fd.open(dir.path().string() + "/").isNil());
    ASSERT_TRUE(seen->listed) << "the dialog listed the folder";
    // Fatal, because the loop below indexes the vectors up to 3.
    ASSERT_EQ(seen->size.size(), 4u) << "name, size, type, date";
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(seen->right[i], seen->viewport) << "column " << i << " lies inside the list";
        // The name column is exempt: it may cut a long file name short, as long as it ends inside
        // the list and leaves the other columns their full width.
        if (i > 0) {
            EXPECT_GE(seen->size[i], seen->needed[i]) << "column " << i << " shows its texts whole";
        }
    }
    EXPECT_TRUE(
        seen->shot.save(QString::fromStdString(GuiDriver::screenshotPath("desktop_file_dialog.png"))));
}

}  // namespace
}  // namespace xpp
