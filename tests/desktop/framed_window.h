// What the desktop shows of a top-level window: the frame the window manager drew around it, its outer
// rectangle, and a screenshot of the screen there (frame included); and a click into the program that waits
// until the program has it. For the desktop tests.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/gui_thread.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/sys/thread_id.h"
#include "support/desktop_session.h"
#include "support/gui_driver.h"
#include "tests/desktop/stacking.h"

namespace zytest {

struct Framed {
    std::uint32_t window = 0;                      // the X window of the dialog's own part
    int left = 0, right = 0, top = 0, bottom = 0;  // the frame, as the window manager reports it
    QRect client;                                  // the dialog's own part, in the X server's pixels
    QRect outer() const { return client.adjusted(-left, -top, right, bottom); }
};

// Waits (bounded) until the window manager has taken the dialog on (framed and mapped it), then answers the
// frame and the dialog's part.
inline Framed framedWindow(const xpp::XbpWindow& d) {
    Framed f;
    f.window = xpp::guiCall([&] { return std::uint32_t(d.widget()->winId()); });
    std::vector<std::uint32_t> e;
    EXPECT_TRUE(xpp::test::GuiDriver::pumpUntil([&] {
        const DesktopSession& s = DesktopSession::start();
        if (!s.managed(f.window)) return false;
        e = s.frameExtents(f.window);
        return e.size() == 4 && xpp::guiCall([&] { return d.widget()->isVisible(); });
    })) << "the window manager framed and mapped the window";
    xpp::test::GuiDriver::settle();
    if (e.size() == 4) {
        f.left = int(e[0]);
        f.right = int(e[1]);
        f.top = int(e[2]);
        f.bottom = int(e[3]);
    }
    // The program has seen where the window manager put the window: its view and the X server's agree.
    // (in the X server's pixels: the toolkit's times the screen's device pixel ratio)
    const auto seen = [&] {
        return xpp::guiCall([&] {
            QWidget* w = d.widget();
            const qreal r = w->devicePixelRatioF();
            const QPoint at = w->mapToGlobal(QPoint(0, 0));
            return QRect(int(at.x() * r), int(at.y() * r), int(w->width() * r), int(w->height() * r));
        });
    };
    QRect server;
    EXPECT_TRUE(xpp::test::GuiDriver::pumpUntil([&] {
        const auto x = DesktopSession::start().windowRect(f.window);
        server = QRect(x.x, x.y, x.width, x.height);
        f.client = seen();
        return server == f.client;
    })) << "the program sees the window where the X server has it: the program at ("
        << f.client.x() << ", " << f.client.y() << ") " << f.client.width() << "x" << f.client.height()
        << ", the X server at (" << server.x() << ", " << server.y() << ") " << server.width() << "x"
        << server.height();
    return f;
}

// Whether the X window `id` (a top-level window of this program) has the keyboard as the X server, the window
// manager and the program all see it: the server sends the keys to it, the window manager has made it active
// (its title bar drawn active) and the program has taken the focus into it. Keys the X server sends before
// the program has taken the focus go to the window the program still holds for focused. After a message box
// or another window of the program closes, the program's focus comes back first, while the window manager may
// still be passing the keyboard back: keys typed then can go to the window that closed, or nowhere. The
// program's focus window and the manager's active window alone do not tell where the server sends the keys.
// Keys typed through the X server wait for this.
inline bool keyboardOnScreenIn(std::uint32_t id) {
    const bool focused = xpp::guiCall([&] {
        const QWindow* w = QGuiApplication::focusWindow();
        return w && std::uint32_t(w->winId()) == id;
    });
    const DesktopSession& desk = DesktopSession::start();
    return id && focused && desk.activeWindow() == id && desk.inputFocus() == id;
}

// Whether the X window `id` has the keyboard for good: the calling thread has handled what was queued for it
// (the program's focus moves are made), the window manager has carried out every request made before (it
// goes through the program's activations in turn, late under load, and the keyboard may pass through a
// window on its way), and then the keyboard is there.
inline bool keyboardStaysIn(std::uint32_t id) {
    return xpp::test::GuiDriver::waitForThread(xpp::threadId()) &&
           DesktopSession::start().managerCaughtUp() && keyboardOnScreenIn(id);
}

// The same for a top-level window of the program.
inline bool hasKeyboardOnScreen(const xpp::XbpWindow& topLevel) {
    const std::uint32_t id = xpp::guiCall([&] {
        QWidget* w = topLevel.widget();
        return w && w->windowHandle() ? std::uint32_t(w->winId()) : 0u;
    });
    return keyboardOnScreenIn(id);
}

// Counts, in the GUI thread, the mouse buttons let go that the window system delivered to the program.
class ReleasesSeen : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!o->isWindowType()) return false;  // each event once, as its window gets it
        if (e->type() == QEvent::MouseButtonRelease) ++count;
        return false;
    }
    std::atomic<int> count{0};
};

// Clicks (`clicks` times, `button`) at a place of the screen where `onto`, a top-level window of this
// program, shows, through the X server (once the X server has it there), and returns once the program's GUI
// thread has the clicks, before the program has acted on them: keys typed next come right behind them. Typed
// before a click has reached the program, keys may pass it: the window manager holds a click on a window
// until it has acted on it, and lets keys through. A click that the window manager keeps (on a frame) or a
// wheel turn never reaches the program as such: click those with DesktopSession::clickAsUser and wait for
// what they do.
inline bool clickIntoProgram(std::uint32_t onto, int x, int y, int button = 1, int clicks = 1) {
    ReleasesSeen* seen = xpp::guiCall([] {
        static QPointer<ReleasesSeen> filter;  // GUI thread only; owned by the application
        if (!filter) {
            filter = new ReleasesSeen(qApp);
            qApp->installEventFilter(filter);
        }
        return filter.data();
    });
    const int before = seen->count;
    DesktopSession::start().clickAsUser(onto, x, y, button, clicks);
    return xpp::test::GuiDriver::pumpUntil([&] { return seen->count >= before + clicks; }, 5000);
}

// The rectangle of a control on the screen.
inline QRect screenRect(const xpp::XbpWindow& control) {
    return xpp::guiCall([&] {
        QWidget* w = control.widget();
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    });
}

// The screen's pixels in `r` (what the desktop shows there now, frames included).
inline QImage grabScreen(const QRect& r) {
    return xpp::guiCall([&] {
        QScreen* s = QGuiApplication::primaryScreen();
        return s->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    });
}

inline int colourCount(const QImage& img, const QRect& part) {
    std::set<QRgb> seen;
    const QRect r = part.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) seen.insert(img.pixel(x, y) & 0xffffff);
    return int(seen.size());
}

// The control of the drawing area whose top edge lies highest (the layout's first line).
inline std::shared_ptr<xpp::XbpWindow> HighestControl(const xpp::XbpDialog& d) {
    std::shared_ptr<xpp::XbpWindow> best;
    int bestTop = -1;
    for (const auto& c : d.drawingArea()->childList()) {
        auto w = std::dynamic_pointer_cast<xpp::XbpWindow>(c);
        if (!w || !w->isVisible()) continue;
        const int top = w->currentPos().y + w->currentSize().height;
        if (top > bestTop) {
            bestTop = top;
            best = w;
        }
    }
    return best;
}

// Checks what a user sees of a dialog under the window manager: the frame plus the dialog's part make the
// outer size the program asked for, and `topControl`, the control the layout puts highest, lies whole inside
// the drawing area and is drawn there. Saves the screen's picture of the whole window as `png` (in the
// screenshot folder) and checks its pixels: the frame and the controls are drawn, nothing is blank.
inline void expectShownAsLaidOut(const xpp::XbpDialog& d, xpp::Size outer, const xpp::XbpWindow& topControl,
                                 const std::string& png) {
    const Framed f = framedWindow(d);
    EXPECT_NEAR(f.left + f.right + f.client.width(), outer.width, 1) << png;
    EXPECT_NEAR(f.top + f.bottom + f.client.height(), outer.height, 1) << png;
    EXPECT_GT(f.top, f.bottom) << "a title bar is drawn: " << png;
    EXPECT_EQ(d.currentSize(), outer) << png;

    const QRect area = screenRect(*d.drawingArea());
    const QRect control = screenRect(topControl);
    EXPECT_TRUE(area.contains(control)) << png << ": the top control lies inside the drawing area";
    const int gapAbove = control.top() - area.top();
    const int top = topControl.currentPos().y + topControl.currentSize().height;
    EXPECT_EQ(gapAbove, d.drawingArea()->currentSize().height - top)
        << png
        << ": the top control sits where the layout puts it, counted from the area's lower-left corner";

    // The picture shows the window once it is drawn: the program draws its part and the window manager its
    // frame, each in its own time, and on a busy machine the window manager may still move the window after
    // it first framed it. Pump until both are there, reading where the window is each time.
    Framed now = f;
    QRect inShot;
    const auto titleBar = [&](const QImage& img) { return QRect(0, 0, img.width(), now.top); };
    const auto part = [&](const QImage& img) {
        return QRect(0, now.top, img.width(), img.height() - now.top);
    };
    QImage shot;
    EXPECT_TRUE(xpp::test::GuiDriver::pumpUntil([&] {
        const DesktopSession& s = DesktopSession::start();
        const auto x = s.windowRect(f.window);
        const std::vector<std::uint32_t> e = s.frameExtents(f.window);
        if (e.size() == 4) {
            now.left = int(e[0]);
            now.right = int(e[1]);
            now.top = int(e[2]);
            now.bottom = int(e[3]);
        }
        now.client = QRect(x.x, x.y, x.width, x.height);
        inShot = screenRect(topControl).translated(-now.outer().topLeft());
        shot = grabScreen(now.outer());
        return colourCount(shot, inShot) > 2 && colourCount(shot, titleBar(shot)) > 1 &&
               colourCount(shot, part(shot)) > 8;
    })) << png
        << ": the top control and the title bar are drawn";
    const std::string path = xpp::test::GuiDriver::screenshotPath(png);
    EXPECT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
    EXPECT_EQ(shot.size(), now.outer().size()) << png;
    EXPECT_GT(colourCount(shot, inShot), 2) << png << ": the top control is drawn";
    EXPECT_GT(colourCount(shot, titleBar(shot)), 1) << png << ": the title bar is drawn";
    EXPECT_GT(colourCount(shot, part(shot)), 8) << png << ": the window's part is not blank";
}

// As expectShownAsLaidOut, once the program's events are handled, and the window manager offers no maximise
// for the window (a window of fixed size).
inline void expectShownWhole(const xpp::XbpDialog& d, xpp::Size outer, const xpp::XbpWindow& topControl,
                             const std::string& png) {
    xpp::test::GuiDriver::settle();
    expectShownAsLaidOut(d, outer, topControl, png);
    const auto actions = DesktopSession::start().atomNames(framedWindow(d).window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MAXIMIZE_HORZ"), 0) << png;
}

}  // namespace zytest
