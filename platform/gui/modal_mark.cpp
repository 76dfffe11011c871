#include "platform/gui/modal_mark.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gui/app_event_filter.h"
#include "platform/gui/gui_internal.h"

namespace xpp::guiimpl {

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};

xcb_atom_t atomOf(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's own _NET_WM_STATE with `state` added or taken out. A window not yet taken on by the window
// manager is read with it as it is mapped; Qt adds its own states to what the property holds.
void writeState(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t state, bool on) {
    std::unique_ptr<xcb_get_property_reply_t, FreeReply> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_ATOM, 0, 1024), nullptr));
    std::vector<xcb_atom_t> atoms;
    if (r && r->format == 32) {
        const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
        atoms.assign(v, v + xcb_get_property_value_length(r.get()) / 4);
    }
    const bool has = std::find(atoms.begin(), atoms.end(), state) != atoms.end();
    if (has == on) return;
    if (on)
        atoms.push_back(state);
    else
        std::erase(atoms, state);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, prop, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
}

// Asks the window manager to add or take out `state` of a window it manages (EWMH _NET_WM_STATE message).
void askState(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t state, bool on) {
    constexpr uint32_t kRemove = 0, kAdd = 1, kFromApplication = 1;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = prop;
    ev.data.data32[0] = on ? kAdd : kRemove;
    ev.data.data32[1] = state;
    ev.data.data32[3] = kFromApplication;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
}

// The top-level window of the program whose X window is `id`; nullptr for none (a window of another program).
QWidget* programWindow(xcb_window_t id) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId() == id) return w;
    return nullptr;
}

// The window of the program `w` belongs to on the screen: its transient parent as the toolkit knows it, else
// as the X server has it (WM_TRANSIENT_FOR, which a main window with an owner is given directly); nullptr
// when it belongs to none, or to a window that is not one of the program's top-level windows.
QWidget* windowBelow(xcb_connection_t* c, const QWidget* w) {
    if (const QWindow* parent = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr)
        return programWindow(xcb_window_t(parent->winId()));
    std::unique_ptr<xcb_get_property_reply_t, FreeReply> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->winId()), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return nullptr;
    const xcb_window_t id = *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
    return id == XCB_WINDOW_NONE ? nullptr : programWindow(id);
}

// The windows of the program `top` belongs to on the screen, in turn, up to the first that belongs to none
// of them (the toolkit's group leader stands for the program as a whole). `reachesUnblocked`: one of them is
// not kept from input.
std::vector<QPointer<QWidget>> windowsBelow(xcb_connection_t* c, const QWidget* top, bool& reachesUnblocked) {
    std::vector<QPointer<QWidget>> below;
    reachesUnblocked = false;
    const QWidget* w = top;
    for (int depth = 0; depth < 32; ++depth) {
        QWidget* next = windowBelow(c, w);
        if (!next) break;
        if (!inputBlocked(next)) reachesUnblocked = true;
        below.push_back(next);
        w = next;
    }
    return below;
}

// The modal windows left unmarked (see markModal) with the windows below them that they block: when one of
// those is made active, the keyboard goes on to the modal window. GUI thread only.
class UnmarkedModals : public QObject {
  public:
    using QObject::QObject;

    static UnmarkedModals& instance() { return appEventFilter<UnmarkedModals>(); }

    void add(QWidget* modal, std::vector<QPointer<QWidget>> below) {
        remove(modal);
        std::erase_if(below, [](const QPointer<QWidget>& w) { return !w || !inputBlocked(w); });
        modals_.push_back({modal, std::move(below)});
    }
    void remove(QWidget* modal) {
        std::erase_if(modals_, [modal](const Entry& e) { return !e.modal || e.modal == modal; });
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::WindowActivate || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || !inputBlocked(w)) return false;
        // The newest modal window that lies above the window made active and blocks it.
        for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
            if (!it->modal || !it->modal->isVisible()) continue;
            if (std::find(it->below.begin(), it->below.end(), w) == it->below.end()) continue;
            QTimer::singleShot(0, it->modal, [m = it->modal] {
                if (m && m->isVisible() && !m->isActiveWindow()) raiseAndActivate(m);
            });
            break;
        }
        return false;
    }

  private:
    struct Entry {
        QPointer<QWidget> modal;
        std::vector<QPointer<QWidget>> below;
    };
    std::vector<Entry> modals_;
};

}  // namespace

void markModal(QWidget* top, bool modal) {
    if (!top || !top->isWindow() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    top->winId();
    // Modal to a window not on the screen (one hidden meanwhile), the window would be modal to the program's
    // whole group of windows for the window manager.
    const QWindow* below = top->windowHandle() ? top->windowHandle()->transientParent() : nullptr;
    if (!top->windowHandle() || (modal && !(below && below->isVisible()))) return;
    xcb_connection_t* c = x11->connection();
    UnmarkedModals::instance().remove(top);
    if (modal) {
        bool reachesUnblocked = false;
        auto below = windowsBelow(c, top, reachesUnblocked);
        if (reachesUnblocked) {
            UnmarkedModals::instance().add(top, std::move(below));
            return;
        }
    }
    const xcb_window_t w = xcb_window_t(top->winId());
    const xcb_atom_t prop = atomOf(c, "_NET_WM_STATE");
    const xcb_atom_t state = atomOf(c, "_NET_WM_STATE_MODAL");
    if (prop == XCB_ATOM_NONE || state == XCB_ATOM_NONE) return;
    // Both: the property for a window the window manager has not taken on yet (it reads it then), the
    // message for one it has (it owns the property from then on). Whichever comes first, the mark holds.
    writeState(c, w, prop, state, modal);
    if (top->isVisible()) askState(c, w, prop, state, modal);
    xcb_flush(c);
}

}  // namespace xpp::guiimpl
