#include "platform/gui/window_frame.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace xpp::guiimpl {

namespace {

// How long a window waits for the window manager to tell the frame it will draw (it answers in milliseconds).
constexpr int kFrameAnswerBoundMs = 1000;

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

struct XcbClose {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

xcb_atom_t atomOf(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!r || r->format != 32) return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return {v, v + xcb_get_property_value_length(r.get()) / 4};
}

QMargins marginsOf(const std::vector<uint32_t>& extents) {  // left, right, top, bottom
    if (extents.size() != 4) return {};
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

// Asks an X window manager for the frame it will draw around `window` (_NET_REQUEST_FRAME_EXTENTS) and waits
// for its answer in the window's _NET_FRAME_EXTENTS. Zero margins when no manager that supports the request
// runs or none answers within the bound.
QMargins askWindowManager(xcb_window_t window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return {};
    // Qt's requests for the window (its decoration hints) reach the server before the window manager looks.
    xcb_connection_t* qt = x11->connection();
    free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));

    // A connection of our own, whose events are ours to wait for (Qt's connection is read by Qt's own
    // thread).
    std::unique_ptr<xcb_connection_t, XcbClose> own(xcb_connect(qgetenv("DISPLAY").constData(), nullptr));
    xcb_connection_t* c = own.get();
    if (xcb_connection_has_error(c)) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t supported = atomOf(c, "_NET_SUPPORTED");
    const xcb_atom_t request = atomOf(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atomOf(c, "_NET_FRAME_EXTENTS");
    const auto atoms = property32(c, root, supported);
    if (std::find(atoms.begin(), atoms.end(), request) == atoms.end()) return {};

    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kFrameAnswerBoundMs);
    for (;;) {
        while (Reply<xcb_generic_event_t> e{xcb_poll_for_event(c)}) {
            if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
            const auto* pn = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
            if (pn->window == window && pn->atom == extents) return marginsOf(property32(c, window, extents));
        }
        if (xcb_connection_has_error(c)) return {};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return {};
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, int(left));
    }
}

// The frame an X window manager has drawn around `window`, as it states it on the window
// (_NET_FRAME_EXTENTS), in the X server's pixels; asked on Qt's own connection (GUI thread). Empty while the
// manager has not framed the window yet, and where no manager that states frames runs (`statesFrames` is
// false then).
std::optional<QMargins> statedFrame(xcb_window_t window, bool& statesFrames) {
    statesFrames = false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t extents = atomOf(c, "_NET_FRAME_EXTENTS");
    const auto stated = property32(c, window, extents);
    if (stated.size() == 4) {
        statesFrames = true;
        return marginsOf(stated);
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto atoms = property32(c, root, atomOf(c, "_NET_SUPPORTED"));
    statesFrames = std::find(atoms.begin(), atoms.end(), extents) != atoms.end();
    return std::nullopt;
}

bool hasFrame(const QWidget* top) {
    const Qt::WindowFlags f = top->windowFlags();
    if (f & Qt::FramelessWindowHint) return false;
    const Qt::WindowType type = top->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

bool fixedSize(const QWidget* top) {
    return top->minimumSize() == top->maximumSize();
}

// The frame an X window manager draws around windows like `top`, in the X server's pixels: asked for a
// hidden stand-in window of the same kind, since the manager's look at a window makes Qt take that window's
// first X geometry again, over the one it is about to get. Answers are kept by the kind of window (GUI thread
// only; program-wide by nature, as the window manager is). A window whose frame turns out otherwise is fitted
// again (keepOuterGeometry).
QMargins x11Frame(const QWidget* top) {
    static std::map<std::pair<int, bool>, QMargins> known;
    const std::pair<int, bool> kind{int(top->windowFlags()), fixedSize(top)};
    if (auto it = known.find(kind); it != known.end()) return it->second;
    QWidget standIn(nullptr, top->windowFlags());
    if (kind.second) standIn.setFixedSize(100, 100);
    const QMargins m = askWindowManager(xcb_window_t(standIn.winId()));
    if (!m.isNull()) known[kind] = m;
    return m;
}

// Margins in the X server's pixels as the toolkit's pixels on a screen of `ratio` device pixels to one of the
// toolkit's, rounded as the toolkit rounds the frame it reports once the window is framed.
QMargins toolkitPixels(const QMargins& px, qreal ratio) {
    if (ratio == 1.0 || ratio <= 0.0) return px;
    const auto side = [ratio](int v) { return int(std::lround(v / ratio)); };
    return QMargins(side(px.left()), side(px.top()), side(px.right()), side(px.bottom()));
}

// The screen a rectangle of the desktop (the toolkit's pixels) opens on: the one that holds its centre, else
// the one that holds the largest part of it, else the one nearest to it, else the primary screen.
QScreen* screenOf(const QRect& r) {
    if (QScreen* s = QGuiApplication::screenAt(r.center())) return s;
    QScreen* best = nullptr;
    long long bestArea = -1, bestDistance = -1;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry(), common = g.intersected(r);
        const long long area = common.isEmpty() ? 0 : (long long)common.width() * common.height();
        const QPoint d = r.center() - QPoint(std::clamp(r.center().x(), g.left(), g.right()),
                                             std::clamp(r.center().y(), g.top(), g.bottom()));
        const long long distance = (long long)d.x() * d.x() + (long long)d.y() * d.y();
        if (area > bestArea || (area == bestArea && distance < bestDistance)) {
            best = s;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

qreal ratioOf(QScreen* s) {
    return s ? s->devicePixelRatio() : 1.0;
}

void placeInner(QWidget* top, const QRect& inner) {
    if (fixedSize(top)) top->setFixedSize(inner.size());
    top->setGeometry(inner);
    // The widget passes a change of its place alone, or of its size alone, to its window with the window's
    // own other half; and it passes nothing when it holds the rectangle already. The window's half may be one
    // the window manager reported for an earlier request while this one was on its way (Qt keeps it and
    // tells the widget nothing when it equals the one reported before): the window manager would be asked
    // for a rectangle no one asked for, and the widget would go on holding one the window does not have. The
    // window is asked for the whole rectangle.
    if (QWindow* h = top->windowHandle(); h && top->isVisible() && h->geometry() != inner)
        h->setGeometry(inner);
}

// The frame a window was laid out for, kept with the window; fits the window again when its frame changes,
// and once more when it first shows framed where its frame does not lie on its screen.
class FrameKeeper : public QObject {
  public:
    explicit FrameKeeper(QWidget* top) : QObject(top), top_(top) {}

    // The frame in the toolkit's pixels. Before the window has been shown, the frame the window manager will
    // draw, for the screen the window opens on (`screen`; null: the screen it is on now): the manager tells
    // it in the X server's pixels, which a screen that scales has more of than the toolkit's.
    QMargins margins(QScreen* screen = nullptr) {
        if (!known_) {
            known_ = true;
            if (hasFrame(top_)) {
                if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                    x11_ = true;
                    serverPixels_ = x11Frame(top_);
                } else if (QWindow* h = top_->windowHandle()) {
                    margins_ = h->frameMargins();
                }
            }
        }
        if (x11_ && !framed_) {
            if (!screen && top_->windowHandle()) screen = top_->windowHandle()->screen();
            margins_ =
                toolkitPixels(serverPixels_, ratioOf(screen ? screen : QGuiApplication::primaryScreen()));
        }
        return margins_;
    }

    // Whether the window has been on the screen: its first size and place are behind it.
    bool everShown() const { return everShown_; }

    // The program asked for `inner` as the window's own part.
    void asked(const QRect& inner) { asked_ = inner; }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) everShown_ = true;
        switch (e->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Paint:
            case QEvent::WindowActivate:
                refit();
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void refit() {
        QWindow* h = top_->windowHandle();
        if (refitting_ || !known_ || !h || !top_->isVisible()) return;
        if (top_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
        const QMargins now = frameNow(h);
        // Before the window manager has framed the window there is no frame; a frame that vanishes is left as
        // is.
        if (now.isNull()) return;
        // The outer rectangle stays: the window's own part takes what the new frame leaves. Until the window
        // first shows framed, that is the rectangle the program asked for last: the widget's may still mix it
        // with a place or size the window manager reported for an earlier request (no one has moved the
        // window yet).
        QRect outer =
            (!placedOnScreen_ && asked_.isValid() ? asked_ : top_->geometry()).marginsAdded(margins_);
        bool change = now != margins_;
        framed_ = true;
        if (!placedOnScreen_) {
            // The first time the window shows framed, its whole frame lies on the screen it opened on,
            // however its size and place came about (a size asked on another screen or at another scale).
            placedOnScreen_ = true;
            const QRect fit = fitOnScreen(outer, h->screen());
            change = change || fit != outer;
            outer = fit;
        }
        if (!change) return;
        margins_ = now;
        refitting_ = true;
        placeInner(top_, outer.marginsRemoved(now));
        refitting_ = false;
    }

    // The frame around the shown window as the window manager has it now, in the toolkit's pixels; null
    // while it has not framed the window. Under X, the frame the manager states on the window: Qt reckons the
    // frame from the window's place in its frame window, and one reckoned while the manager is still taking
    // the window on (reparented, not yet moved to its place in the frame) is wrong, and Qt keeps it a while:
    // a window fitted to it would land off its place by the title bar's height. Qt's reckoning only tells
    // when to ask the manager again.
    QMargins frameNow(QWindow* h) {
        const QMargins qt = h->frameMargins();
        if (!x11_ || qt.isNull()) return qt;
        if (framed_ && qt == qtSaid_) return margins_;
        bool statesFrames = false;
        const std::optional<QMargins> stated = statedFrame(xcb_window_t(h->winId()), statesFrames);
        if (!statesFrames) return qt;
        if (!stated) return {};
        qtSaid_ = qt;
        return toolkitPixels(*stated, ratioOf(h->screen()));
    }

    QWidget* top_;
    QMargins margins_;       // the frame the window is laid out for, in the toolkit's pixels
    QMargins serverPixels_;  // the frame the X window manager said it draws, in the X server's pixels
    QMargins qtSaid_;        // Qt's reckoning of the frame when the X window manager's was last read
    QRect asked_;            // the window's own part as the program asked for it last
    bool known_ = false;
    bool x11_ = false;             // the frame came from the X window manager
    bool framed_ = false;          // the window has been seen framed: margins_ is the frame it has
    bool placedOnScreen_ = false;  // the window showed framed and was made to fit its screen
    bool everShown_ = false;
    bool refitting_ = false;
};

FrameKeeper* keeperOf(QWidget* top) {
    for (QObject* c : top->children())
        if (auto* k = dynamic_cast<FrameKeeper*>(c)) return k;
    return new FrameKeeper(top);  // owned by the window
}

}  // namespace

QMargins frameMargins(QWidget* top) {
    top->winId();
    return keeperOf(top)->margins();
}

void setOuterGeometry(QWidget* top, const QRect& outer) {
    top->winId();
    FrameKeeper* k = keeperOf(top);
    // Until a window first shows, whatever size and place it is given is its first: it opens on the screen.
    const QRect place = !top->isVisible() && !k->everShown() ? fitOnScreen(outer) : outer;
    const QRect inner = place.marginsRemoved(k->margins(screenOf(place)));
    k->asked(inner);
    placeInner(top, inner);
}

QRect fitOnScreen(const QRect& outer) {
    return fitOnScreen(outer, screenOf(outer));
}

QRect fitOnScreen(const QRect& outer, QScreen* screen) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return outer;
    if (!screen) return outer;
    const QRect work = screen->availableGeometry();
    if (work.isEmpty()) return outer;
    QRect fit(outer.topLeft(),
              QSize(std::min(outer.width(), work.width()), std::min(outer.height(), work.height())));
    fit.moveLeft(std::clamp(fit.left(), work.left(), work.left() + work.width() - fit.width()));
    fit.moveTop(std::clamp(fit.top(), work.top(), work.top() + work.height() - fit.height()));
    return fit;
}

QRect outerGeometry(QWidget* top) {
    return top->geometry().marginsAdded(frameMargins(top));
}

void keepOuterGeometry(QWidget* top) {
    FrameKeeper* k = keeperOf(top);
    top->removeEventFilter(k);
    top->installEventFilter(k);
}

}  // namespace xpp::guiimpl
