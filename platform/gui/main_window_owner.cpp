#include "platform/gui/main_window_owner.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <cstdint>

namespace xpp::guiimpl {

void keepAboveOwner(QWidget* window, QWidget* owner) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window || !owner) return;
    window->winId();
    owner->winId();
    QWindow* handle = window->windowHandle();
    if (!handle) return;
    // The toolkit takes the mark off a window of the normal kind whenever it maps it, after it has told that
    // the window is shown: the mark is put back from the event loop; the window manager follows the change.
    QObject::connect(
        handle, &QWindow::visibleChanged, window,
        [window, owner = QPointer<QWidget>(owner)](bool shown) {
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (!shown || !owner || !x11 || !x11->connection()) return;
            xcb_connection_t* c = x11->connection();
            const auto ownerId = std::uint32_t(owner->window()->winId());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                                XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
            xcb_flush(c);
        },
        Qt::QueuedConnection);
}

}  // namespace xpp::guiimpl
