// What window tests do with a window: make and destroy it with the scope, find its controls by caption or
// by name, type into its fields, open a dialog by a key or a menu item and wait for it, wait until a
// window is gone, and look at a screenshot it saved. Built on GuiDriver, which acts on the real widgets.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_sle.h"
#include "platform/value/text.h"
#include "support/gui_driver.h"

namespace xpp::test {

// A window of class W made with `args`, created, and destroyed with the scope unless it is gone already.
template <class W>
class Opened {
  public:
    template <class... Args>
    explicit Opened(Args&&... args) : w(std::make_shared<W>(std::forward<Args>(args)...)) {
        w->create();
        GuiDriver::settle();
    }
    ~Opened() {
        if (w->status() == XBP_STAT_CREATE) w->destroy();
        GuiDriver::settle();
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    W* operator->() const { return w.get(); }
    W& operator*() const { return *w; }

    std::shared_ptr<W> w;
};

// Destroys a window made elsewhere when the scope ends, unless it is gone already.
struct Closing {
    std::shared_ptr<XbpWindow> window;
    ~Closing() {
        if (window && window->status() == XBP_STAT_CREATE) window->destroy();
    }
};

// Makes a window the calling thread's application window for the scope, and puts the previous one back.
class AppWindowScope {
  public:
    explicit AppWindowScope(const XbpWindowRef& window) : previous_(setAppWindow(window)) {}
    ~AppWindowScope() { setAppWindow(previous_); }
    AppWindowScope(const AppWindowScope&) = delete;
    AppWindowScope& operator=(const AppWindowScope&) = delete;

  private:
    XbpWindowRef previous_;
};

// The first control of class T below `part` (depth first, in creation order) that `pick` accepts.
template <class T>
std::shared_ptr<T> findControl(const XbpPartRef& part, const std::function<bool(const T&)>& pick = {}) {
    if (!part) return nullptr;
    for (const auto& c : part->childList()) {
        if (auto t = std::dynamic_pointer_cast<T>(c))
            if (!pick || pick(*t)) return t;
        if (auto deeper = findControl<T>(c, pick)) return deeper;
    }
    return nullptr;
}

// The first control of class T below `part` whose name (setName) is `key`, or whose caption is `key`
// ("~" markers ignored on both sides).
template <class T = XbpWindow>
std::shared_ptr<T> controlNamed(const XbpPartRef& part, const std::string& key) {
    const auto plain = [](std::string s) {
        std::erase(s, '~');
        return s;
    };
    return findControl<T>(part, [&](const T& c) {
        const Value name = c.setName();
        if (name.isString() && name.str() == key) return true;
        if constexpr (requires { c.caption; })
            return c.caption.isString() && plain(c.caption.str()) == plain(key);
        return false;
    });
}

// Handles this thread's events until `target` has the keys and the thread that owns it has handled what it
// was doing: a window that gives its first control the keys when it opens has done so, and a focus moved by
// the test stays where it was put. False when that did not come within the bound.
inline bool waitKeysIn(const XbpWindow& target) {
    return GuiDriver::pumpUntil([&] { return GuiDriver::hasKeys(target); }) &&
           GuiDriver::waitForThread(target.ownerThread()) && GuiDriver::hasKeys(target);
}

// Replaces what the entry field holds by typing `text` into it as a user would (focus, all marked, the
// keys; Delete for an empty text), and waits until the field shows it (trailing blanks aside). The focus
// stays in the field.
inline void typeInto(XbpSle& field, const std::string& text) {
    ASSERT_TRUE(GuiDriver::focus(field));
    field.setMarked({1, int(field.editBuffer().size()) + 1});
    if (text.empty())
        ASSERT_TRUE(GuiDriver::pressKey(KEY_DEL));
    else
        ASSERT_TRUE(GuiDriver::typeText(text));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return rtrim(field.editBuffer()) == rtrim(text); }));
}

// Replaces the field's text as a user would (End, Shift+Home, then the keys, or Del for none) and leaves the
// field with Tab, so that what the field does on leaving runs.
inline void enterInto(XbpSle& field, const std::string& text) {
    ASSERT_TRUE(GuiDriver::pressKey(field, KEY_END));
    ASSERT_TRUE(GuiDriver::pressKey(field, KEY_SH_HOME));
    if (text.empty()) {
        ASSERT_TRUE(GuiDriver::pressKey(field, KEY_DEL));
    } else {
        ASSERT_TRUE(GuiDriver::typeText(field, text));
    }
    ASSERT_TRUE(GuiDriver::pressKey(field, KEY_TAB));
    GuiDriver::settle();
}

// Handles this thread's events until a dialog titled `title` shows that is not among `before` (those showing
// before the user acted): the one the action opened, never one of that title still ending. Null when none
// came within the bound.
inline std::shared_ptr<XbpDialog> waitNewDialog(const std::string& title,
                                                const std::vector<std::shared_ptr<XbpDialog>>& before) {
    std::shared_ptr<XbpDialog> d;
    EXPECT_TRUE(GuiDriver::pumpUntil([&] {
        for (const auto& shown : GuiDriver::dialogsTitled(title))
            if (std::find(before.begin(), before.end(), shown) == before.end()) d = shown;
        return d != nullptr;
    })) << title;
    return d;
}

// Presses `key` in `target` and waits for the dialog titled `title` it opens (null when none came).
inline std::shared_ptr<XbpDialog> openByKey(XbpWindow& target, int key, const std::string& title) {
    const auto before = GuiDriver::dialogsTitled(title);
    EXPECT_TRUE(GuiDriver::pressKey(target, key));
    return waitNewDialog(title, before);
}

// Picks the menu item `path` ("File/Open") of `owner` and waits for the dialog titled `title` it opens.
inline std::shared_ptr<XbpDialog> openByMenu(XbpDialog& owner, const std::string& path,
                                             const std::string& title) {
    const auto before = GuiDriver::dialogsTitled(title);
    EXPECT_TRUE(GuiDriver::pickMenu(owner, path)) << path;
    return waitNewDialog(title, before);
}

// Whether the window is gone: released, or no longer created.
template <class W>
bool isGone(const std::weak_ptr<W>& window) {
    auto w = window.lock();
    return !w || w->status() != XBP_STAT_CREATE;
}

// Handles this thread's events until the window is gone; false when it is still there after the bound.
template <class W>
bool waitGone(const std::weak_ptr<W>& window) {
    return GuiDriver::pumpUntil([&] { return isGone(window); });
}

// The same for a window the test holds.
inline bool waitGone(const XbpWindow& window) {
    return GuiDriver::pumpUntil([&] { return window.status() != XBP_STAT_CREATE; });
}

// Handles this thread's events until the window is gone and the thread that owns it is done with what its
// end does after the window went (a modal dialog's loop gives the focus back then): what the test does next
// meets the program as a user who acts after the end meets it, not a focus still on its way back.
inline bool waitEnded(const XbpWindow& window) {
    return waitGone(window) && GuiDriver::waitForThread(window.ownerThread());
}

// The drop-down or pop-up menu shown now; null when none is.
inline QMenu* shownPopupMenu() {
    return guiCall([] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return m && m->isVisible() ? m : nullptr;
    });
}

// Handles this thread's events until `count` message boxes have opened since the last clearMessageBoxes() and
// none is open any more. A box is recorded when it opens, and its answer's click runs after that: until then
// the window it blocks loses a click, as a user's click on a blocked window is lost.
inline bool waitBoxesAnswered(std::size_t count) {
    return GuiDriver::pumpUntil(
        [count] { return GuiDriver::messageBoxes().size() >= count && !GuiDriver::messageBoxOpen(); });
}

// Saves a screenshot of `w` for review and checks what it shows: it can be read back, it is not blank, and
// every visible control of the window lies inside it.
inline void expectScreenshotShows(const XbpWindow& w, const std::string& name) {
    const std::string path = GuiDriver::screenshotPath(name);
    ASSERT_TRUE(GuiDriver::screenshot(w, path)) << name;
    const auto seen = GuiDriver::lookAtScreenshot(w, path);
    ASSERT_TRUE(seen.read) << name;
    EXPECT_GT(seen.width, 0) << name;
    EXPECT_GT(seen.height, 0) << name;
    EXPECT_GT(seen.colours, 1) << name << " is blank";
    EXPECT_GT(seen.controls, 0) << name;
    EXPECT_EQ(seen.controlsInside, seen.controls) << name;
}

}  // namespace xpp::test
