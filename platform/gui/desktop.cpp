/*
 * Answers the desktop's size from a program-wide override when one is set, else from the primary
 * screen, which is asked in the GUI thread.
 */
#include "platform/gui/desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <atomic>

namespace xpp {

namespace {
std::atomic<int> gDeskW{0}, gDeskH{0};  // size set for tests; 0 = the screen's. Program-wide by nature.
}

XbpDesktop::XbpDesktop(Tag) : XbpWindow(NoParentTag{}) {}

Size XbpDesktop::currentSize() const {
    return desktopSize();
}

XbpWindowRef appDesktop() {
    static XbpWindowRef desk = [] {
        auto d = std::shared_ptr<XbpDesktop>(new XbpDesktop(XbpDesktop::Tag{}));
        return XbpWindowRef(d);
    }();
    return desk;
}

Size desktopSize() {
    // Both parts must be positive for the override to count: {800, 0} still gives the screen's
    // size, like {0, 0}.
    if (gDeskW > 0 && gDeskH > 0) return {gDeskW, gDeskH};
    return guiCall([] {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s || QGuiApplication::platformName() == QLatin1String("offscreen")) return Size{1024, 768};
        const QRect r = s->geometry();
        return Size{r.width(), r.height()};
    });
}

void setDesktopSize(Size s) {
    gDeskW = s.width;
    gDeskH = s.height;
}

}  // namespace xpp
