#include "platform/gui/menu_keys.h"

#include <QList>
#include <QVariant>
#include <QWidget>

#include "platform/gui/gui_thread.h"

namespace xpp {

namespace {
constexpr const char* kKeptKeysProp = "xbpKeysKeptFromMenus";
}  // namespace

bool keepKeysFromMenus(XbpWindow& control, const std::vector<int>& codes) {
    return guiCall([&] {
        QWidget* w = control.widget();
        if (!w) return false;
        QList<int> kept(codes.begin(), codes.end());
        w->setProperty(kKeptKeysProp, QVariant::fromValue(kept));
        return true;
    });
}

namespace guiimpl {
bool keepsKeyFromMenus(const QWidget* widget, int code) {
    // A control inside one that keeps the key (a browse's cell editor) passes the keys it does not use up to
    // it: the key is kept for it too, so that it does the same wherever the focus stands within the control.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant kept = w->property(kKeptKeysProp);
        if (kept.isValid() && kept.value<QList<int>>().contains(code)) return true;
    }
    return false;
}
}  // namespace guiimpl

}  // namespace xpp
