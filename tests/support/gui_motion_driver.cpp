/*
 * Hands a made-up move event straight to the widget in the GUI thread, without moving the system's
 * pointer.
 */
#include "support/gui_motion_driver.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/gui/gui_thread.h"

namespace xpp::test {

bool GuiMotionDriver::moveMouse(XbpWindow& target, Point p) {
    return guiCall([&] {
        QWidget* w = target.widget();
        if (!w || !w->isVisible()) return false;
        // Qt counts y from the top: in a widget 100 high, p.y 0 becomes 99.
        const QPointF local(p.x, w->height() - 1 - p.y);
        QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        return true;
    });
}

}  // namespace xpp::test
