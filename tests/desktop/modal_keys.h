// A user's click on the title bar of a window that has a modal dialog or box above it, under the window
// manager: the keyboard stays in the modal window, and keys typed then land there.
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QMenu>
#include <string>

#include "platform/gui/xbp_dialog.h"
#include "support/desktop_session.h"
#include "support/gui_driver.h"
#include "support/gui_kit.h"

namespace zytest {

// The rectangle a managed client window covers on the screen with its frame, and the height of its title bar
// (the frame's top); an empty rectangle while the window manager has not framed it.
struct OuterFrame {
    QRect rect;
    int titleBar = 0;
};

inline OuterFrame outerFrame(std::uint32_t window) {
    const DesktopSession& s = DesktopSession::start();
    const auto e = s.frameExtents(window);
    const auto r = s.windowRect(window);
    if (e.size() != 4 || r.width == 0) return {};
    return {QRect(r.x - int(e[0]), r.y - int(e[2]), r.width + int(e[0] + e[1]), r.height + int(e[2] + e[3])),
            int(e[2])};
}

// Clicks `window`'s title bar as a user does, where no window lying above it covers it, away from the
// frame's icon and buttons; false when no such spot is found.
inline bool clickTitleBarAsUser(std::uint32_t window) {
    const DesktopSession& s = DesktopSession::start();
    const auto stack = s.stackingOrder();
    auto it = std::find(stack.begin(), stack.end(), window);
    if (it == stack.end()) return false;
    std::vector<QRect> above;
    for (++it; it != stack.end(); ++it) above.push_back(outerFrame(*it).rect);
    const OuterFrame own = outerFrame(window);
    if (own.rect.isEmpty() || own.titleBar <= 0) return false;
    const int y = own.rect.top() + own.titleBar / 2;
    for (int x = own.rect.left() + 40; x < own.rect.right() - 90; x += 5) {
        const QPoint p(x, y);
        if (std::none_of(above.begin(), above.end(), [&](const QRect& r) { return r.contains(p); })) {
            s.clickAsUser(window, x, y);
            return true;
        }
    }
    return false;
}

// A plain window of no one's in a corner of the screen, on top of the others: the keyboard is there before
// the user clicks the window that asked.
class Elsewhere {
  public:
    Elsewhere() {
        window_ = std::make_shared<xpp::XbpDialog>(xpp::XbpPartRef{}, xpp::XbpPartRef{}, xpp::Point{900, 30},
                                                   xpp::Size{320, 90});
        window_->title = "Elsewhere";
        window_->alwaysOnTop = true;  // in sight over the program's big windows
        window_->create();
        // On the screen before the test goes on: shown by the window manager only later, it would take the
        // keyboard from a window the test opened meanwhile.
        const std::uint32_t id = x();
        if (!xpp::test::GuiDriver::pumpUntil([&] { return DesktopSession::start().managed(id); }))
            ADD_FAILURE() << "the window manager did not show the window \"Elsewhere\"";
    }
    ~Elsewhere() { window_->destroy(); }
    Elsewhere(const Elsewhere&) = delete;
    Elsewhere& operator=(const Elsewhere&) = delete;
    std::uint32_t x() const {
        return xpp::guiCall([&] { return std::uint32_t(window_->widget()->winId()); });
    }

  private:
    std::shared_ptr<xpp::XbpDialog> window_;
};

// The user's road, one look at a time (asked again and again until it answers true, from the test thread or
// from the GUI thread while a box holds the thread that asked): the keyboard elsewhere, a click on the title
// bar of the window that asked (`asker`, or of the window it belongs to when that is hidden), then `keys`
// typed, each pressed and let go in turn. The keys are typed only when the window manager gave the keyboard
// to `modal`.
class ClickThenType {
  public:
    ClickThenType(std::uint32_t elsewhere, std::uint32_t asker, std::uint32_t modal,
                  std::vector<std::uint32_t> keys)
        : elsewhere_(elsewhere), asker_(asker), modal_(modal), keys_(std::move(keys)) {}

    bool step() {
        const DesktopSession& s = DesktopSession::start();
        const auto now = std::chrono::steady_clock::now();
        switch (state_) {
            case 0:
                clickTitleBarAsUser(elsewhere_);
                since_ = now;
                state_ = 1;
                return false;
            case 1:
                if (s.activeWindow() == elsewhere_) {
                    // A box wider than the window that asked may hide its title bar: the user clicks the
                    // window that window belongs to.
                    for (std::uint32_t w = asker_; w && !clicked_; w = s.transientFor(w))
                        clicked_ = clickTitleBarAsUser(w);
                    since_ = now;
                    state_ = 2;
                } else if (now - since_ > std::chrono::seconds(3)) {
                    state_ = 0;  // asked again, after the time a double click takes
                }
                return false;
            case 2: {
                const std::uint32_t active = s.activeWindow();
                if ((active == elsewhere_ || active == 0) && now - since_ < std::chrono::seconds(5))
                    return false;
                keyboard_ = active;
                if (active == modal_) {
                    if (beforeKeys) beforeKeys();
                    for (std::uint32_t k : keys_) s.typeAsUser({k});
                }
                state_ = 3;
                return true;
            }
            default:
                return true;
        }
    }
    std::function<void()> beforeKeys;  // what the test looks at once the keyboard is in the modal window

    bool clicked() const { return clicked_; }
    // The window the window manager gave the keyboard after the click.
    std::uint32_t keyboard() const { return keyboard_; }
    bool typed() const { return state_ == 3 && keyboard_ == modal_; }

  private:
    std::uint32_t elsewhere_, asker_, modal_;
    std::vector<std::uint32_t> keys_;
    int state_ = 0;
    bool clicked_ = false;
    std::uint32_t keyboard_ = 0;
    std::chrono::steady_clock::time_point since_;
};

// Alt+F typed as a user: the title of the menu it opens ("" when none opens within the bound); the menu is
// closed again by Esc.
inline std::string menuOpenedByAltF() {
    constexpr std::uint32_t kAltKey = 0xffe9, kEscKey = 0xff1b;
    using xpp::test::GuiDriver;
    DesktopSession::start().typeAsUser({kAltKey, 'f'});
    std::string menu;
    GuiDriver::pumpUntil(
        [&] {
            menu = xpp::guiCall([] {
                QMenu* m = xpp::test::shownPopupMenu();
                return m ? m->title().toStdString() : std::string();
            });
            return !menu.empty();
        },
        5000);
    if (!menu.empty()) {
        DesktopSession::start().typeAsUser({kEscKey});
        GuiDriver::pumpUntil([] { return xpp::test::shownPopupMenu() == nullptr; });
    }
    return menu;
}

}  // namespace zytest
