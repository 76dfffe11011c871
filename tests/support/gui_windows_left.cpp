#include "support/gui_windows_left.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/gui/gui_internal.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/qt_text.h"
#include "support/gui_driver.h"

namespace xpp::test {

namespace {

bool among(const std::vector<std::weak_ptr<XbpWindow>>& list, const XbpWindowRef& w) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.lock() == w; });
}

bool among(const std::vector<XbpWindowRef>& list, const XbpWindowRef& w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

struct Left {
    const void* widget = nullptr;
    std::string title;
    bool operator==(const Left&) const = default;
};

// The message boxes showing and every other window shown since `before` (not kept), looked at in the GUI
// thread; with `close` each is also closed as the user would: a box with its escape button, a window with
// its close box.
std::vector<Left> scan(const std::vector<std::weak_ptr<XbpWindow>>& before,
                       const std::vector<XbpWindowRef>& keep, bool close) {
    return guiCall([&] {
        std::vector<Left> found;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                found.push_back(
                    {w, guiimpl::fromQt(box->windowTitle()) + ": " + guiimpl::fromQt(box->text())});
                if (!close) continue;
                if (QAbstractButton* escape = box->escapeButton())
                    escape->click();
                else
                    box->reject();
                continue;
            }
            const XbpWindowRef x = guiimpl::xbpOf(w);
            if (!x || x->status() != XBP_STAT_CREATE || among(before, x) || among(keep, x)) continue;
            found.push_back({w, guiimpl::fromQt(w->windowTitle())});
            if (!close) continue;
            QCloseEvent ev;
            QCoreApplication::sendEvent(w, &ev);
        }
        return found;
    });
}

}  // namespace

WindowsLeftOpen::WindowsLeftOpen() {
    runInGui([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                if (XbpWindowRef x = guiimpl::xbpOf(w)) before_.push_back(x);
    });
}

std::vector<std::string> WindowsLeftOpen::closeLeft(const std::vector<XbpWindowRef>& keep) {
    std::vector<std::string> left;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GuiDriver::kBoundMs);
    for (;;) {
        const auto found = scan(before_, keep, true);
        if (found.empty()) break;
        for (const auto& f : found)
            if (std::find(left.begin(), left.end(), f.title) == left.end()) left.push_back(f.title);
        // The owners handle the closes: the next round starts once what is left has changed (a window that
        // waited on a modal one takes its close only after that one ended).
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0 ||
            !GuiDriver::pumpUntil([&] { return scan(before_, keep, false) != found; },
                                  int(remaining.count()))) {
            std::fprintf(stderr, "Windows left open would not close within the bound\n");
            break;
        }
    }
    if (!left.empty()) {
        std::string names;
        for (const auto& title : left) names += " \"" + title + "\"";
        std::fprintf(stderr, "The test left windows open, closed now:%s\n", names.c_str());
    }
    return left;
}

}  // namespace xpp::test
