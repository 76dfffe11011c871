// Dialogs as the window manager frames them: outer sizes and positions, the drawing area, the maximise
// button, combo boxes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <algorithm>
#include <memory>

#include "framed_window.h"
#include "platform/gui/create_control.h"
#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_static.h"
#include "support/desktop_session.h"
#include "support/gui_driver.h"

namespace xpp {
namespace {

using test::GuiDriver;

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

bool allows(const zytest::Framed& f, const std::string& action) {
    const auto actions = zytest::DesktopSession::start().atomNames(f.window, "_NET_WM_ALLOWED_ACTIONS");
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

TEST(DesktopDialog, TheFrameAndTheDrawingAreaMakeTheOuterSizeAndTheTopControlShowsWhole) {
    for (int border : {int(DLG_BORDER_FIXED_DIALOG), int(DLG_BORDER_FIXED), int(DLG_BORDER_SIZING_MAIN)}) {
        SCOPED_TRACE(border);
        Dialog d({100, 100}, {400, 300}, border);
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
        EXPECT_EQ(outer.topLeft(), QPoint(100, desktopSize().height - 100 - 300)) << "the frame's corner";
        const QRect shown = zytest::screenRect(*top);
        EXPECT_TRUE(f.client.contains(shown)) << "the label lies whole inside the window's part";
        EXPECT_EQ(shown.top(), f.client.top());
    }
}

TEST(DesktopDialog, AWindowMovedReadAndSetBackFiveTimesKeepsItsOuterPosition) {
    Dialog d({120, 140}, {360, 240}, DLG_BORDER_SIZING_MAIN);
    const zytest::Framed f = zytest::framedWindow(*d.dlg);
    // The window manager applies a change in steps of its own: wait (bounded) until the X server has the
    // window where it was asked to go; the program then reads that place back, once it has seen the last
    // step.
    const auto placed = [&](Point p, Size s) {
        const int H = desktopSize().height;
        const zytest::DesktopSession::Rect want{p.x + f.left, H - p.y - s.height + f.top,
                                                s.width - f.left - f.right, s.height - f.top - f.bottom};
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            return zytest::DesktopSession::start().windowRect(f.window) == want;
        })) << "on the screen";
        return GuiDriver::pumpUntil([&] { return d.dlg->currentPos() == p && d.dlg->currentSize() == s; });
    };
    ASSERT_TRUE(d.dlg->setPos({200, 180}));
    ASSERT_TRUE(placed({200, 180}, {360, 240}));
    for (int i = 0; i < 5; ++i) {
        const Point read = d.dlg->currentPos();
        EXPECT_EQ(read, (Point{200, 180})) << "round " << i;
        ASSERT_TRUE(d.dlg->setPos(read));
        EXPECT_TRUE(placed({200, 180}, {360, 240})) << "round " << i;
    }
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

TEST(DesktopComboBox, TheClosedBoxIsOneLineHighAndItsListOpensBelowIt) {
    Dialog d({100, 100}, {300, 200}, DLG_BORDER_FIXED_DIALOG);
    auto c = createControl<XbpComboBox>(d.dlg->drawingArea(), {12, 12}, {108, 96},
                                        [](XbpComboBox& cb) { cb.type = COMBO_DROPDOWNLIST; });
    for (const char* e : {"DBFNTX", "DBFCDX", "FOXCDX", "SDFDBE", "DELDBE"}) c->addItem(e);
    zytest::framedWindow(*d.dlg);
    const QRect box = zytest::screenRect(*c);
    const int line = guiCall([&] { return c->widget()->sizeHint().height(); });
    EXPECT_EQ(box.height(), line);
    EXPECT_LT(box.height(), 40) << "one line, not the 96 pixels of box and list";
    const QRect area = zytest::screenRect(*d.dlg->drawingArea());
    EXPECT_EQ(box.top(), area.top() + d.dlg->drawingArea()->currentSize().height - (12 + 96));

    ASSERT_TRUE(GuiDriver::focus(*c->sle()));
    ASSERT_TRUE(GuiDriver::pressKey(KEY_ALT + KEY_DOWN));
    QRect list;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        list = guiCall([&] {
            QWidget* popup = static_cast<QComboBox*>(c->widget())->view()->window();
            return popup->isVisible() ? popup->geometry() : QRect();
        });
        return !list.isEmpty();
    }));
    EXPECT_GE(list.top(), box.bottom() - 1) << "the list opens below the box";
    guiCall([&] {
        static_cast<QComboBox*>(c->widget())->hidePopup();
        return 0;
    });
}

}  // namespace
}  // namespace xpp
