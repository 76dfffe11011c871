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
    const QVariant kept = widget->property(kKeptKeysProp);
    return kept.isValid() && kept.value<QList<int>>().contains(code);
}
}  // namespace guiimpl

}  // namespace xpp
