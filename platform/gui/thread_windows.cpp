/*
 * Answers questions about one application thread's windows from two sources: the desktop's child
 * list, searched afresh on each call, and an activation order per thread that is kept here.
 * Blocking marks the thread's windows and hands back weak references, which the caller keeps and
 * later passes to unblockWindows. A blocked dialog no longer counts as modal, so blocking changes
 * what stackingParent and blockingModal find.
 */
#include "platform/gui/thread_windows.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <map>

#include "platform/gui/desktop.h"
#include "platform/gui/gui_internal.h"
#include "platform/gui/xbp_dialog.h"

namespace xpp::guiimpl {

namespace {

// The newest application-modal dialog of `thread` that is not blocked itself; only a shown one when `shown`.
QWidget* newestModal(int thread, bool shown) {
    QWidget* newest = nullptr;
    for (const XbpPartRef& p : appDesktop()->childList()) {
        auto dlg = std::dynamic_pointer_cast<XbpDialog>(p);
        if (!dlg || dlg->ownerThread() != thread || dlg->getModalState() != DISP_APPMODAL) continue;
        QWidget* w = dlg->widget();
        // A later match replaces an earlier one, so the newest is the last that fits in
        // childList() order.
        if (w && (w->isVisible() || !shown) && !inputBlocked(w)) newest = w;
    }
    return newest;
}

}  // namespace

QWidget* stackingParent(int thread, QWidget* ownerTop) {
    QWidget* newest = newestModal(thread, true);
    return newest ? newest : ownerTop;
}

QWidget* blockingModal(int thread) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (const QVariant t = top->property(kModalToThread); t.isValid() && t.toInt() == thread) return top;
    // Passing false lets a dialog count before it is shown, unlike in stackingParent.
    return newestModal(thread, false);
}

namespace {

bool standsOnDesktop(const QWidget* top) {
    return top && top->isWindow() && top->isVisible() && top->windowType() != Qt::Popup &&
           top->windowType() != Qt::ToolTip;
}

// The top-level windows of each thread in the order they were made active, the latest last. GUI thread only.
std::map<int, std::vector<QPointer<QWidget>>>& activations() {
    static std::map<int, std::vector<QPointer<QWidget>>> windows;
    return windows;
}

}  // namespace

void noteActiveWindow(int thread, QWidget* topLevel) {
    auto& order = activations()[thread];
    // Removing the window first keeps it listed once, and entries of destroyed widgets go with it.
    // Activating A, B, A leaves B, A: askingWindow tries A, then B when A is hidden.
    std::erase_if(order, [topLevel](const QPointer<QWidget>& w) { return !w || w == topLevel; });
    order.emplace_back(topLevel);
}

void forgetActivations(int thread) {
    activations().erase(thread);
}

QWidget* askingWindow(int thread, bool* ofThread) {
    if (ofThread) *ofThread = true;
    if (const XbpWindowRef focus = focusOf(thread))
        if (QWidget* w = focus->widget(); w && standsOnDesktop(w->window())) return w->window();
    if (auto it = activations().find(thread); it != activations().end())
        for (auto w = it->second.rbegin(); w != it->second.rend(); ++w)
            if (standsOnDesktop(*w)) return *w;
    // From here on the answer is not the thread's own, also when it is nullptr.
    if (ofThread) *ofThread = false;
    QWidget* active = QApplication::activeWindow();
    return standsOnDesktop(active) ? active : nullptr;
}

std::vector<std::weak_ptr<XbpWindow>> blockThreadWindows(int thread, const QWidget* except) {
    std::vector<std::weak_ptr<XbpWindow>> blocked;
    for (const XbpPartRef& p : appDesktop()->childList()) {
        auto win = std::dynamic_pointer_cast<XbpWindow>(p);
        if (!win || win->ownerThread() != thread || !win->widget() || win->widget() == except) continue;
        setInputBlocked(win->widget(), true);
        blocked.push_back(win);
    }
    return blocked;
}

void unblockWindows(const std::vector<std::weak_ptr<XbpWindow>>& blocked) {
    // A window destroyed since it was blocked no longer locks and is skipped.
    for (const auto& weak : blocked)
        if (auto win = weak.lock())
            if (QWidget* w = win->widget()) setInputBlocked(w, false);
}

}  // namespace xpp::guiimpl
