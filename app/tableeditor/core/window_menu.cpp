/*
 * Keeps a numbered list of windows in step with the items of a menu, and moves, sizes, focuses and
 * closes those windows. windowStack_ holds the list order, and the window at list position n has
 * its item at offset_ + n, so each change to one must be matched in the other. currentWin_ is the
 * checked window; checkItem moves the check mark, and setChildWin adds restoring and focus. The
 * WinMenu functions find the menu by its id and tie a window's display focus to checkItem. create
 * must run before windows are listed, since it sets offset_.
 */
#include "app/tableeditor/core/window_menu.h"

#include <algorithm>

#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/caption_text.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_mdi.h"
#include "platform/sys/events.h"
#include "platform/value/value.h"

namespace zy {

namespace {

std::string TitleOf(const xpp::XbpWindowRef& w) {
    if (auto c = std::dynamic_pointer_cast<xpp::XbpMdiChild>(w)) return c->getTitle();
    if (auto d = std::dynamic_pointer_cast<xpp::XbpDialog>(w)) return d->getTitle();
    return {};
}

int FrameStateOf(const xpp::XbpWindowRef& w) {
    if (auto c = std::dynamic_pointer_cast<xpp::XbpMdiChild>(w)) return c->getFrameState();
    if (auto d = std::dynamic_pointer_cast<xpp::XbpDialog>(w)) return d->getFrameState();
    return xpp::FRAMESTATE_NORMALIZED;
}

void SetFrameStateOf(const xpp::XbpWindowRef& w, int state) {
    if (auto c = std::dynamic_pointer_cast<xpp::XbpMdiChild>(w))
        c->setFrameState(state);
    else if (auto d = std::dynamic_pointer_cast<xpp::XbpDialog>(w))
        d->setFrameState(state);
}

void Restore(const xpp::XbpWindowRef& w) {
    if (FrameStateOf(w) != xpp::FRAMESTATE_NORMALIZED) SetFrameStateOf(w, xpp::FRAMESTATE_NORMALIZED);
}

// Drops the fraction toward zero: 724.5 gives 724.
int Trunc(double v) {
    return int(v);
}

}  // namespace

WindowMenu::WindowMenu(xpp::XbpPartRef oParent) : XbpMenu(std::move(oParent)) {
    title = "~Window";
}

bool WindowMenu::isDerivedFrom(std::string_view name) const {
    return xpp::equalsIgnoreCase(name, "WindowMenu") || XbpMenu::isDerivedFrom(name);
}

void WindowMenu::create() {
    XbpMenu::create();
    // Wraps a member function as a callback that is handed the menu when called, so it captures
    // the member pointer and no reference to the menu.
    auto command = [](void (WindowMenu::*fn)()) -> xpp::Callback {
        return xpp::typed([fn](WindowMenu& m) { (m.*fn)(); });
    };
    XbpMenu::addItem(xpp::MenuItem("~Cascade", command(&WindowMenu::cascade)));
    XbpMenu::addItem(xpp::MenuItem("~Tile", command(&WindowMenu::tile)));
    XbpMenu::addItem(xpp::MenuItem("C~lose", command(&WindowMenu::closeWin)));
    XbpMenu::addItem(xpp::MenuItem("Close ~All", command(&WindowMenu::closeAll)));
    XbpMenu::addItem(xpp::MenuItem::separator());
    setName(xpp::Value(Id));
    // Counted after the fixed items are in: with four commands and a separator it is 5, and the
    // first window becomes item 6.
    offset_ = numItems();
}

void WindowMenu::onItemSelected(int pos) {
    XbpMenu::onItemSelected(pos);
    // With offset_ 5 and three windows, item 7 selects window 2; items up to 5 act through their
    // own callbacks.
    if (pos > offset_ && pos - offset_ <= winCount()) setChildWin(pos - offset_);
}

int WindowMenu::stackPos(const xpp::XbpWindowRef& oDlg) const {
    auto it = std::find(windowStack_.begin(), windowStack_.end(), oDlg);
    return it == windowStack_.end() ? 0 : int(it - windowStack_.begin()) + 1;
}

std::string WindowMenu::itemCaption(int n, const xpp::XbpWindowRef& oDlg) const {
    // The window's title (its table's file name) is shown as it is: a "~" in it is no selection letter.
    return "~" + std::to_string(n) + " " + xpp::literalCaption(TitleOf(oDlg));
}

xpp::Size WindowMenu::areaSize() const {
    // The way up is fixed: this menu's parent is the bar, and the bar's parent is the main dialog.
    // If either does not match, the result is a default Size.
    auto bar = setParent();
    auto main = bar ? std::dynamic_pointer_cast<XbpMainDialog>(bar->setParent()) : nullptr;
    if (main && main->tableArea()) return main->tableArea()->currentSize();
    return {};
}

void WindowMenu::addItem(const xpp::XbpWindowRef& oDlg) {
    if (!oDlg) return;
    auto owner = oDlg->setOwner();
    if (owner != oDlg->setParent()) {
        const int i = stackPos(std::dynamic_pointer_cast<xpp::XbpWindow>(owner));
        // An owner at position 1 of 3 puts the window at position 2. An owner in the last place
        // falls through to the append below, which is the same spot.
        if (i < winCount()) {
            insItem(i + 1, oDlg);
            return;
        }
    }
    windowStack_.push_back(oDlg);
    XbpMenu::addItem(xpp::MenuItem(itemCaption(winCount(), oDlg)));
    // True just for the first listed window, the moment the menu joins the bar.
    if (numItems() == offset_ + 1) {
        auto bar = std::dynamic_pointer_cast<xpp::XbpMenuBase>(setParent());
        auto me = std::static_pointer_cast<xpp::XbpMenu>(shared_from_this());
        if (bar) {
            if (bar->numItems() < menuPos) {
                bar->addItem(xpp::MenuItem(me));
                // Stores the position really taken, because delItem later removes the menu by it:
                // menuPos 9 on a bar of 5 items becomes 6.
                menuPos = bar->numItems();
            } else {
                bar->insItem(menuPos, xpp::MenuItem(me));
            }
        }
    }
    setChildWin(winCount());
}

void WindowMenu::insItem(int nStackPos, const xpp::XbpWindowRef& oDlg) {
    // winCount() is still the count before insertion, so winCount() + 1 means after the last
    // window.
    nStackPos = std::clamp(nStackPos, 1, winCount() + 1);
    windowStack_.insert(windowStack_.begin() + (nStackPos - 1), oDlg);
    XbpMenu::insItem(nStackPos + offset_, xpp::MenuItem(itemCaption(nStackPos, oDlg)));
    // The windows behind the new one have moved down by one, so their captions need new numbers:
    // inserting at 2 of 3 renumbers the former 2 and 3 as 3 and 4.
    for (int n = nStackPos + 1; n <= winCount(); ++n) setItem(windowStack_[std::size_t(n - 1)]);
    setChildWin(nStackPos);
}

void WindowMenu::setItem(const xpp::XbpWindowRef& oDlg) {
    const int i = stackPos(oDlg);
    if (i == 0) {
        addItem(oDlg);
        return;
    }
    // Starts from the existing item, so what it holds besides the caption is carried over.
    xpp::MenuItem item = getItem(i + offset_);
    item.caption = itemCaption(i, oDlg);
    if (!oDlg->isEnabled()) item.attr |= xpp::MENU_ATTR_DISABLED;
    XbpMenu::setItem(i + offset_, std::move(item));
}

void WindowMenu::delItem(const xpp::XbpWindowRef& oDlg) {
    const int i = stackPos(oDlg);
    if (i == 0 || status() != xpp::XBP_STAT_CREATE) return;
    // The item goes first, while i still fits both the menu and the list.
    XbpMenu::delItem(i + offset_);
    // Cleared so that the end of this method picks a successor; when another window is current, it
    // stays so.
    if (currentWin_ == oDlg) currentWin_.reset();
    windowStack_.erase(windowStack_.begin() + (i - 1));
    for (int n = i; n <= winCount(); ++n) setItem(windowStack_[std::size_t(n - 1)]);
    if (windowStack_.empty()) {
        currentWin_.reset();
        if (auto bar = std::dynamic_pointer_cast<xpp::XbpMenuBase>(setParent())) bar->delItem(menuPos);
    } else if (!currentWin_) {
        // Removing window 2 of 3 makes the former third current at position 2; removing window 3
        // of 3 falls back to 2.
        setChildWin(std::min(i, winCount()));
    }
}

void WindowMenu::checkItem(const xpp::XbpWindowRef& oDlg) {
    // Display-focus callbacks arrive here too, so a window that is already current costs nothing.
    if (oDlg == currentWin_ || status() != xpp::XBP_STAT_CREATE) return;
    const int i = stackPos(oDlg);
    if (i == 0) return;
    // The old item is found through currentWin_, so this must come before currentWin_ is replaced.
    if (const int c = stackPos(currentWin_); c > 0) XbpMenu::checkItem(c + offset_, false);
    XbpMenu::checkItem(i + offset_, true);
    currentWin_ = oDlg;
}

void WindowMenu::setChildWin(int nStackPos) {
    if (nStackPos < 1 || nStackPos > winCount()) return;
    checkItem(windowStack_[std::size_t(nStackPos - 1)]);
    // checkItem leaves currentWin_ alone while the menu is not in its created state, so it can
    // still be null here.
    if (!currentWin_) return;
    if (FrameStateOf(currentWin_) == xpp::FRAMESTATE_MINIMIZED)
        SetFrameStateOf(currentWin_, xpp::FRAMESTATE_NORMALIZED);
    xpp::setAppFocus(currentWin_);
}

void WindowMenu::closeWin() {
    // The local copy keeps the window alive during its close event, in which delItem may reset
    // currentWin_.
    if (auto w = currentWin_) w->handleEvent(xpp::EVENT_CLOSE, {}, {});
}

void WindowMenu::closeAll() {
    // At most one pass per window listed now: a window that stays listed after its close event does not
    // keep the command going.
    for (int passes = winCount(); passes > 0 && !windowStack_.empty(); --passes) {
        // A copy, since closing may erase this entry from the list.
        xpp::XbpWindowRef last = windowStack_.back();
        last->handleEvent(xpp::EVENT_CLOSE, {}, {});
    }
}

// Positions are bottom-left corners with y growing upward, so a top edge is y plus height. For a
// current window at (100, 200), 300 high, the top is 500; a new window 200 high goes to (124,
// 276), its top at 476. With no current window it goes to the top-left corner of the area.
xpp::Point WindowMenu::nextWinPos(xpp::Size aSize) const {
    const xpp::Size D = areaSize();
    if (numItems() <= offset_ || !currentWin_) return {0, D.height - aSize.height};
    // A minimised window is no guide to placing. The search starts at the area's top-left corner
    // and moves to a window that lies further right or has a lower top than the best so far. If
    // all are minimised, the corner itself is the base.
    if (FrameStateOf(currentWin_) == xpp::FRAMESTATE_MINIMIZED) {
        int x = 0, top = D.height;
        for (const auto& w : windowStack_) {
            if (FrameStateOf(w) == xpp::FRAMESTATE_MINIMIZED) continue;
            const xpp::Point p = w->currentPos();
            const int wTop = p.y + w->currentSize().height;
            if (p.x > x || wTop < top) {
                x = p.x;
                top = wTop;
            }
        }
        return {x + 24, top - aSize.height - 24};
    }
    const xpp::Point p = currentWin_->currentPos();
    const int top = p.y + currentWin_->currentSize().height;
    return {p.x + 24, top - aSize.height - 24};
}

void WindowMenu::cascade() {
    if (windowStack_.empty()) return;
    const xpp::Size D = areaSize();
    const xpp::Size S{Trunc(D.width * 0.9), Trunc(D.height * 0.9)};
    const auto& first = windowStack_.front();
    first->setSize(S);
    Restore(first);
    first->toFront();
    for (int i = 1; i <= winCount(); ++i) {
        const auto w = windowStack_[std::size_t(i - 1)];
        xpp::Point pos{0, D.height - S.height};
        // Steps from the previous window, which setChildWin(i - 1) made current. In an area of
        // 1000 by 600 the size is 900 by 540, and the positions run (0, 60), (24, 36), (48, 12).
        if (i > 1 && currentWin_) {
            const xpp::Point c = currentWin_->currentPos();
            pos = {c.x + 24, c.y - 24};
        }
        Restore(w);
        w->setPosAndSize(pos, S);
        w->toFront();
        setChildWin(i);
    }
}

void WindowMenu::tile() {
    const int n = winCount();
    if (n == 0) return;
    const xpp::Size D = areaSize();
    // An odd count is laid out as one less, as the last two windows share a cell, and there are at
    // least two columns. Six or seven windows give 3 columns by 2 rows; three give 2 by 1.
    int columns = n % 2 == 0 ? n / 2 : (n - 1) / 2;
    columns = std::max(columns, 2);
    const int rows = n % 2 == 0 ? n / columns : (n - 1) / columns;
    const auto& first = windowStack_.front();
    Restore(first);
    first->toFront();
    setChildWin(1);
    if (n == 1) {
        first->setPosAndSize({0, 0}, D);
        Restore(first);
        first->toFront();
        setChildWin(1);
    } else {
        const double cellW = double(D.width) / columns;
        const double cellH = double(D.height) / std::max(rows, 1);
        int c = 1, r = 1;
        for (int i = 1; i <= n; ++i) {
            const auto& w = windowStack_[std::size_t(i - 1)];
            Restore(w);
            const double x = cellW * (c - 1);
            // Row 1 is at the top: with a height of 600 and two rows, r = 1 gives y = 300 and r =
            // 2 gives 0.
            const double y = D.height - cellH * r;
            // With five windows, 1 to 3 fill whole cells, 4 takes the upper half of the last cell
            // and 5 the lower. The continue skips the column step, which keeps c and r on that
            // cell.
            if (n % 2 == 1 && i == n - 1) {
                w->setPosAndSize({Trunc(x), Trunc(y + cellH / 2)}, {Trunc(cellW), Trunc(cellH / 2)});
                w->toFront();
                continue;  // the last window takes the lower half of the same cell
            }
            if (n % 2 == 1 && i == n)
                w->setPosAndSize({Trunc(x), Trunc(y)}, {Trunc(cellW), Trunc(cellH / 2)});
            else
                w->setPosAndSize({Trunc(x), Trunc(y)}, {Trunc(cellW), Trunc(cellH)});
            w->toFront();
            if (++c > columns) {
                c = 1;
                ++r;
            }
        }
    }
    // setChildWin(1) above has given the focus to the first window, so it is handed back here.
    if (auto state = editorState(); state && state->oFocusBrowse) {
        // The table that had the focus keeps it: where a cell of its browse is open, the cell keeps it.
        const xpp::XbpPartRef browse = state->oFocusBrowse;
        bool inBrowse = false;
        for (xpp::XbpPartRef p = xpp::setAppFocus(); p && !inBrowse; p = p->setParent())
            inBrowse = p == browse;
        if (!inBrowse) xpp::setAppFocus(state->oFocusBrowse);
    }
}

void WindowMenu::enableItem(const xpp::XbpWindowRef& oDlg) {
    // The window itself is enabled below even when it has no item.
    if (const int i = stackPos(oDlg); i > 0) XbpMenu::enableItem(i + offset_);
    oDlg->enable();
}

void WindowMenu::disableItem(const xpp::XbpWindowRef& oDlg) {
    if (const int i = stackPos(oDlg); i > 0) XbpMenu::disableItem(i + offset_);
    oDlg->disable();
}

std::shared_ptr<WindowMenu> WinMenu() {
    auto app = xpp::setAppWindow();
    // Found by the id that create gave the menu as its name.
    return app ? std::dynamic_pointer_cast<WindowMenu>(app->childFromName(xpp::Value(WindowMenu::Id)))
               : nullptr;
}

void WinMenuAdd(const xpp::XbpWindowRef& oDlg) {
    auto menu = WinMenu();
    if (!menu || !oDlg) return;
    // Held weakly, because the menu's list refers to the window and a strong reference back from
    // its callback would keep both alive.
    std::weak_ptr<WindowMenu> ref = menu;
    xpp::on(oDlg, &xpp::XbpWindow::setDisplayFocus, [ref](xpp::XbpWindow& w) {
        if (auto m = ref.lock()) m->checkItem(w.self<xpp::XbpWindow>());
    });
    menu->addItem(oDlg);
}

void WinMenuDel(const xpp::XbpWindowRef& oDlg) {
    auto menu = WinMenu();
    if (!menu || !oDlg) return;
    // Removed before delisting, so that focus changes made by delItem no longer call back through
    // this window.
    oDlg->setDisplayFocus = nullptr;
    menu->delItem(oDlg);
}

void WinMenuDisable(const xpp::XbpWindowRef& oDlg) {
    if (auto menu = WinMenu(); menu && oDlg) menu->disableItem(oDlg);
}

void WinMenuEnable(const xpp::XbpWindowRef& oDlg) {
    if (auto menu = WinMenu(); menu && oDlg) menu->enableItem(oDlg);
}

}  // namespace zy
