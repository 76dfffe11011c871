#include "platform/gui/xbp_dialog.h"

#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/gui/gui_internal.h"
#include "platform/gui/main_window_owner.h"
#include "platform/gui/modal_mark.h"
#include "platform/gui/pictures.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/thread_windows.h"
#include "platform/gui/window_frame.h"
#include "platform/gui/xbp_menu.h"

namespace xpp {

namespace {

bool sizable(int border) {
    return border == DLG_BORDER_SIZING || border == DLG_BORDER_SIZING_MAIN;
}

// The dialog's frame: a menu bar (when there is one) over the drawing area, which takes the rest.
class DialogFrame : public QWidget {
  public:
    DialogFrame(QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f) {}
    QPointer<QWidget> area;

    void layoutContent() {
        int top = 0;
        if (auto* bar = findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            top = bar->sizeHint().height();
            bar->setGeometry(0, 0, width(), top);
        }
        if (area) {
            area->setGeometry(0, top, width(), std::max(0, height() - top));
            guiimpl::placeChildren(area);
        }
    }

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest) layoutContent();
        return QWidget::event(e);
    }

    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        layoutContent();
    }
};

// Moves an owned window along when its owner moves. Both are moved and read by their outer rectangles,
// through the frames the window manager reported: Qt's own idea of a frame changes when the window manager
// frames a window, which is no move, and a move of a window's own position would put its frame where its part
// stood until the window manager has framed it.
class OwnerFollower : public QObject {
  public:
    OwnerFollower(QWidget* owned, QWidget* owner)
        : QObject(owned), owned_(owned), owner_(owner), ownerAt_(guiimpl::outerGeometry(owner).topLeft()) {
        owner->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Move || !owned_ || !owner_) return false;
        const QPoint now = guiimpl::outerGeometry(owner_).topLeft();
        const QPoint delta = now - ownerAt_;
        ownerAt_ = now;
        if (!delta.isNull())
            guiimpl::setOuterGeometry(owned_, guiimpl::outerGeometry(owned_).translated(delta));
        return false;
    }

  private:
    QPointer<QWidget> owned_, owner_;
    QPoint ownerAt_;  // the owner's outer top-left corner when last seen
};

// GUI thread: the top-level window of `x`'s widget; nullptr without one.
QWidget* windowOf(const XbpWindowRef& x) {
    QWidget* w = x ? x->widget() : nullptr;
    return w ? w->window() : nullptr;
}

}  // namespace

XbpDialog::~XbpDialog() {
    releaseModal();
}

bool XbpDialog::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpDialog") || XbpWindow::isDerivedFrom(name);
}

// The top-level widget of the window a dialog belongs to: its owner's; none for a main window (sizable, with
// a place of its own on the desktop), which only follows its owner. A dialog-framed window that no one owns
// (a picker, a dialog of a thread without an application window) belongs to the window the user asked it
// from.
QWidget* XbpDialog::ownerWindow() const {
    if (border == DLG_BORDER_SIZING_MAIN) return nullptr;
    if (QWidget* ow = ownerWidget()) return ow->window();
    if (border == DLG_BORDER_DIALOG || border == DLG_BORDER_FIXED_DIALOG)
        return guiimpl::askingWindow(ownerThread());
    return nullptr;
}

QWidget* XbpDialog::ownerWidget() const {
    auto owner = std::dynamic_pointer_cast<XbpWindow>(setOwner());
    return owner ? owner->widget() : nullptr;
}

QWidget* XbpDialog::createWidget(QWidget* qtParent) {
    // A dialog that belongs to a window is of the dialog kind: the window system keeps it above that window
    // (WM_TRANSIENT_FOR) and raises the two together.
    QWidget* belongsTo = qtParent ? nullptr : ownerWindow();
    Qt::WindowFlags f = qtParent ? Qt::Widget : (belongsTo ? Qt::Dialog : Qt::Window);
    if (!qtParent) {
        if (border == DLG_BORDER_NONE || !titleBar) {
            f |= Qt::FramelessWindowHint;
        } else {
            f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (sysMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (minButton) f |= Qt::WindowMinimizeButtonHint;
            if (maxButton && sizable(border)) f |= Qt::WindowMaximizeButtonHint;
        }
        if (alwaysOnTop) f |= Qt::WindowStaysOnTopHint;
    }
    auto* frame = new DialogFrame(qtParent, f);
    frame->setWindowTitle(guiimpl::toQt(title));
    if (icon) frame->setWindowIcon(guiimpl::pictureIcon(icon));
    frame->setFocusPolicy(Qt::NoFocus);
    if (!qtParent) {
        // Sizes are outer ones: the window's own part is what the desktop's frame leaves. The frame of a
        // window of fixed size is asked for one (a window manager draws no sizing handles there).
        if (!sizable(border)) frame->setFixedSize(size.width, size.height);
        const QMargins m = guiimpl::frameMargins(frame);
        const QSize extra(m.left() + m.right(), m.top() + m.bottom());
        if (sizable(border)) {
            if (minSize.width > 0 || minSize.height > 0)
                frame->setMinimumSize(std::max(0, minSize.width - extra.width()),
                                      std::max(0, minSize.height - extra.height()));
        } else {
            frame->setFixedSize(size.width - extra.width(), size.height - extra.height());
        }
        // A dialog stands above the window it belongs to, or above the modal dialog of the thread that is up
        // over that window, where the user works; a main window is only transient for its owner.
        QWidget* owned = ownerWidget();
        QWidget* above = belongsTo ? guiimpl::stackingParent(ownerThread(), belongsTo)
                                   : (owned ? owned->window() : nullptr);
        if (above) {
            frame->winId();
            above->winId();
            if (frame->windowHandle() && above->windowHandle())
                frame->windowHandle()->setTransientParent(above->windowHandle());
        }
        if (!belongsTo && above) guiimpl::keepAboveOwner(frame, above);
        if (owned && moveWithOwner) new OwnerFollower(frame, owned->window());
    }
    return frame;
}

void XbpDialog::create() {
    if (status() == XBP_STAT_CREATE) return;
    const bool wasVisible = visible;
    visible = false;  // shown once the drawing area is in place
    XbpWindow::create();
    visible = wasVisible;
    drawingArea_ = std::make_shared<XbpIWindow>(selfRef(), selfRef(), Point{0, 0}, size);
    drawingArea_->create();
    runInGui([&] {
        auto* frame = static_cast<DialogFrame*>(widget());
        if (!frame) return;
        frame->area = drawingArea_->widget();
        frame->layoutContent();
        if (visible) frame->show();
    });
}

void XbpDialog::destroy() {
    // The windows it kept from input take keys again before it goes from the screen, and it goes from there
    // first: once it hands on its keys, those it was given since, and those the window system still types
    // into it, are its heir's, which the window manager may give the keyboard at once.
    releaseModal();
    runInGui([this] {
        QWidget* w = widget();
        if (!w || !w->isWindow()) return;
        if (handingOn_) guiimpl::keepKeysOfEndingWindow(w, windowOf(keysHeir_.lock()));
        w->hide();
    });
    menuBar_.reset();
    XbpWindow::destroy();
    drawingArea_.reset();
}

void XbpDialog::handOnKeys(const XbpWindowRef& heir) {
    handingOn_ = true;
    keysHeir_ = heir;
    runInGui([this, &heir] {
        if (QWidget* w = widget(); w && w->isWindow()) guiimpl::keepKeysOfEndingWindow(w, windowOf(heir));
    });
}

QWidget* XbpDialog::childContainer() const {
    if (drawingArea_ && drawingArea_->widget()) return drawingArea_->widget();
    return widget();
}

std::shared_ptr<XbpMenuBar> XbpDialog::menuBar() {
    if (menuBar_ || status() != XBP_STAT_CREATE) return menuBar_;
    menuBar_ = std::make_shared<XbpMenuBar>(selfRef());
    menuBar_->create();
    runInGui([&] {
        if (auto* frame = static_cast<DialogFrame*>(widget())) frame->layoutContent();
    });
    return menuBar_;
}

std::string XbpDialog::getTitle() const {
    return queryWidget(title, [](QWidget* w) { return guiimpl::fromQt(w->windowTitle()); });
}

bool XbpDialog::setTitle(const std::string& t) {
    title = t;
    return withWidget([&](QWidget* w) { w->setWindowTitle(guiimpl::toQt(t)); });
}

bool XbpDialog::setSize(Size s, bool repaint) {
    // A fixed window keeps its size fixed, at the new size.
    return XbpWindow::setSize(s, repaint);
}

bool XbpDialog::setAlwaysOnTop(bool onTop) {
    alwaysOnTop = onTop;
    return withWidget([&](QWidget* w) {
        Qt::WindowFlags f = w->windowFlags();
        f.setFlag(Qt::WindowStaysOnTopHint, onTop);
        if (f == w->windowFlags()) return;
        // A window on the screen is told to the window system as it stands: setting the widget's flags would
        // take it off the screen and make its native window anew, which the window manager need not take on
        // again, and would place again from a position read before it had framed the window.
        if (QWindow* handle = w->windowHandle(); handle && w->isWindow() && w->isVisible()) {
            w->overrideWindowFlags(f);
            handle->setFlags(f);
            return;
        }
        w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    });
}

bool XbpDialog::setModalState(int state) {
    if (status() != XBP_STAT_CREATE) return false;
    if (state == modalState_) return true;
    if (state != DISP_APPMODAL) {
        releaseModal();
        return true;
    }
    // The GUI thread reads the state with the windows it blocks (a key typed into one of them is the
    // dialog's).
    runInGui([&] {
        modalState_ = DISP_APPMODAL;
        blocked_ = guiimpl::blockThreadWindows(ownerThread(), widget());
        guiimpl::keepKeysOfBlockedWindows(blocked_, widget());
        // The window manager keeps the keys in the dialog, also when the window below it is clicked.
        guiimpl::markModal(widget(), true);
    });
    return true;
}

void XbpDialog::releaseModal() {
    if (modalState_ != DISP_APPMODAL) return;
    runInGui([&] {
        modalState_ = DISP_MODELESS;
        guiimpl::unblockWindows(blocked_);
        if (QWidget* w = widget()) guiimpl::markModal(w, false);
    });
    blocked_.clear();
}

bool XbpDialog::setFrameState(int state) {
    return withWidget([&](QWidget* w) {
        switch (state) {
            case FRAMESTATE_MINIMIZED:
                w->setWindowState(Qt::WindowMinimized);
                break;
            case FRAMESTATE_MAXIMIZED:
                w->setWindowState(Qt::WindowMaximized);
                break;
            default:
                w->setWindowState(Qt::WindowNoState);
        }
    });
}

int XbpDialog::getFrameState() const {
    return queryWidget(int(FRAMESTATE_NORMALIZED), [](QWidget* w) {
        const auto st = w->windowState();
        if (st & Qt::WindowMinimized) return int(FRAMESTATE_MINIMIZED);
        if (st & Qt::WindowMaximized) return int(FRAMESTATE_MAXIMIZED);
        return int(FRAMESTATE_NORMALIZED);
    });
}

void XbpDialog::onClose() {
    if (close)
        fire(close);
    else
        destroy();
}

void XbpDialog::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    if (nEvent == EVENT_CLOSE)
        onClose();
    else
        XbpWindow::handleEvent(nEvent, mp1, mp2);
}

}  // namespace xpp
