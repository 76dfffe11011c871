// Reading the window manager's stack for the desktop tests: where a window lies, whether windows lie in an
// order, and a user's click on a title bar.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gui/gui_thread.h"
#include "platform/gui/xbp_window.h"
#include "support/desktop_session.h"
#include "support/gui_driver.h"

namespace zytest {

inline std::uint32_t xWindow(const QWidget* w) {
    return std::uint32_t(w->winId());
}

inline std::uint32_t xWindow(const xpp::XbpWindow& w) {
    return xpp::guiCall([&] { return xWindow(w.widget()->window()); });
}

// The X window of the top-level window that shows `w` (a menu, a dialog, a main window), from any thread.
inline std::uint32_t topLevelXWindow(const QWidget* w) {
    return xpp::guiCall([&] { return xWindow(w->window()); });
}

// The X window of the message box that is open now (0 while none is shown and managed).
inline std::uint32_t openBox() {
    const std::uint32_t box = xpp::guiCall([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) return xWindow(w);
        return std::uint32_t(0);
    });
    return box && DesktopSession::start().managed(box) ? box : 0;
}

// Where the window lies in the window manager's stack, from the bottom (-1 when it is not there).
inline int level(std::uint32_t window) {
    const auto stack = DesktopSession::start().stackingOrder();
    const auto it = std::find(stack.begin(), stack.end(), window);
    return it == stack.end() ? -1 : int(it - stack.begin());
}

// Whether `order` lists the windows from the lowest to the highest, as the window manager stacks them.
inline bool stackedInOrder(const std::vector<std::uint32_t>& order) {
    const auto stack = DesktopSession::start().stackingOrder();
    int last = -1;
    for (std::uint32_t w : order) {
        const auto it = std::find(stack.begin(), stack.end(), w);
        if (it == stack.end()) return false;
        const int at = int(it - stack.begin());
        if (at <= last) return false;
        last = at;
    }
    return true;
}

// How long a request to the window manager is given before it is sent again.
constexpr int kAskAgainMs = 300;

// The user clicks `window`'s title bar: waits (bounded) until the window manager has raised it over `below`
// (0: none) and the windows in `above` lie over it in that order. The request goes again now and then until
// the window manager has acted on it.
inline bool clickTitleBar(std::uint32_t window, std::uint32_t below,
                          const std::vector<std::uint32_t>& above) {
    std::vector<std::uint32_t> order;
    if (below) order.push_back(below);
    order.push_back(window);
    order.insert(order.end(), above.begin(), above.end());
    using xpp::test::GuiDriver;
    return GuiDriver::pumpUntil([&] {
        if (stackedInOrder(order)) return true;
        DesktopSession::start().raiseAsUser(window);
        return GuiDriver::pumpUntil([&] { return stackedInOrder(order); }, kAskAgainMs);
    });
}

}  // namespace zytest
