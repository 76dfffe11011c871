// Small helpers for GUI tests: a dialog that is destroyed at the end of the test, controls made in one line.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/create_control.h"
#include "platform/gui/xbp_dialog.h"

namespace xpp::test {

// A top-level dialog, created and shown, destroyed with the scope. A dialog without border (DLG_BORDER_NONE)
// has a drawing area of exactly its size.
struct DialogScope {
    std::shared_ptr<XbpDialog> dlg;
    explicit DialogScope(Size size = {300, 200}, Point pos = {100, 100}, const std::string& title = "Test",
                         XbpPartRef owner = {}, int border = DLG_BORDER_SIZING_MAIN) {
        dlg = std::make_shared<XbpDialog>(XbpPartRef{}, std::move(owner), pos, size);
        dlg->title = title;
        dlg->border = border;
        dlg->create();
    }
    ~DialogScope() {
        if (dlg) dlg->destroy();
    }
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;
    XbpDialog* operator->() const { return dlg.get(); }
    XbpPartRef area() const { return dlg->drawingArea(); }
};

// Makes and creates a control of class T in `parent` (createControl with one configuring option).
template <class T>
std::shared_ptr<T> make(const XbpPartRef& parent, Point pos, Size size, auto&& configure) {
    return createControl<T>(parent, pos, size, [&](T& c) { configure(c); });
}

template <class T>
std::shared_ptr<T> make(const XbpPartRef& parent, Point pos, Size size) {
    return createControl<T>(parent, pos, size);
}

}  // namespace xpp::test
