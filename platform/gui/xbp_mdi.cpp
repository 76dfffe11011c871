/*
 * Puts child windows into a Qt MDI area that fills its parent. Closing or activating a child does
 * not run callbacks directly: event filters and a signal handler post events to the object that
 * stands for the window, which handles them in handleEvent(). A child is built in steps: the frame
 * with an empty client widget, then a drawing area, then the link by which that area follows the
 * client's size. From then on childContainer() answers the drawing area.
 */
#include "platform/gui/xbp_mdi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "platform/gui/gui_internal.h"
#include "platform/gui/pictures.h"
#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

// The area fills its parent widget and follows its size.
class MdiHost : public QMdiArea {
  public:
    explicit MdiHost(QWidget* parent) : QMdiArea(parent) {
        if (parent) {
            // The filter catches the parent's later resizes; the geometry set next covers the size
            // it already has.
            parent->installEventFilter(this);
            setGeometry(parent->rect());
        }
        // Qt names only the window that is active now, so active_ remembers the one before. Going
        // from A to B posts the loss to A, then the gain to B; when none is active any more, only
        // the loss is posted. A repeated signal for the same window posts nothing.
        connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* now) {
            if (now == active_) return;
            if (active_) guiimpl::postToXbpOf(active_, EVENT_KILL_DISPLAY_FOCUS);
            active_ = now;
            if (now) guiimpl::postToXbpOf(now, EVENT_SET_DISPLAY_FOCUS);
        });
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // Lets the parent go on to handle the event itself.
        return false;
    }

  private:
    // Turns null when the window is deleted, so no focus loss is posted to a window that is gone.
    QPointer<QMdiSubWindow> active_;
};

// The child's client: its drawing area fills it.
class ChildClient : public QWidget {
  public:
    // Turns null if the drawing area's widget goes first, which resizeEvent() checks for.
    QPointer<QWidget> area;

  protected:
    void resizeEvent(QResizeEvent*) override {
        if (area) area->setGeometry(rect());
    }
};

// The close box asks the owner thread instead of closing.
class CloseRequest : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Close) return false;
        // Ignoring the event tells Qt the close was refused, and returning true keeps the window's
        // own handler from hiding it. The window stays until the object handles EVENT_CLOSE.
        e->ignore();
        guiimpl::postToXbpOf(o, EVENT_CLOSE);
        return true;
    }
};

// A child window maximized, restored or minimized is hidden while its geometry changes, which moves the
// focus out of it; the control in it that had the focus has it again when the change is done, as if it never
// left.
class StateChangeKeepsFocus : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        // handling_ lets a state change sent during the hand-over below pass straight to the
        // window.
        if (e->type() != QEvent::WindowStateChange || handling_) return false;
        auto* sub = static_cast<QWidget*>(o);
        QPointer<QWidget> had = QApplication::focusWidget();
        // Focus outside this window, say in another child, is not to be pulled back here.
        if (had && had != sub && !sub->isAncestorOf(had)) had = nullptr;
        handling_ = true;
        // Called directly so that the change is complete on return and the focus can be put back.
        // The cast is needed because event() is public in QObject but protected in QWidget.
        static_cast<QObject*>(sub)->event(e);
        handling_ = false;
        if (had && had != QApplication::focusWidget() && had->isVisible() &&
            !(sub->windowState() & Qt::WindowMinimized))
            had->setFocus(Qt::OtherFocusReason);
        // The window has had the event already; false would deliver it a second time.
        return true;
    }

  private:
    bool handling_ = false;
};

QMdiSubWindow* subOf(QWidget* w) {
    return static_cast<QMdiSubWindow*>(w);
}

}  // namespace

// ---- area

bool XbpMdiArea::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpMdiArea") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpMdiArea::createWidget(QWidget* qtParent) {
    auto* a = new MdiHost(qtParent);
    a->setFocusPolicy(Qt::NoFocus);
    return a;
}

QWidget* XbpMdiArea::childContainer() const {
    return widget();
}

bool XbpMdiArea::cascade() {
    return withWidget([](QWidget* w) { static_cast<QMdiArea*>(w)->cascadeSubWindows(); });
}

bool XbpMdiArea::tile() {
    return withWidget([](QWidget* w) { static_cast<QMdiArea*>(w)->tileSubWindows(); });
}

XbpMdiChildRef XbpMdiArea::activeChild() const {
    return guiCall([&]() -> XbpMdiChildRef {
        QWidget* w = widget();
        if (!w) return nullptr;
        return std::dynamic_pointer_cast<XbpMdiChild>(
            guiimpl::xbpOf(static_cast<QMdiArea*>(w)->activeSubWindow()));
    });
}

std::vector<XbpMdiChildRef> XbpMdiArea::activationOrder() const {
    return guiCall([&] {
        std::vector<XbpMdiChildRef> out;
        QWidget* w = widget();
        if (!w) return out;
        const auto list = static_cast<QMdiArea*>(w)->subWindowList(QMdiArea::ActivationHistoryOrder);
        // Qt lists the oldest activation first, so the walk goes backwards: A, B, C activated in
        // that order come out as C, B, A.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (auto c = std::dynamic_pointer_cast<XbpMdiChild>(guiimpl::xbpOf(*it))) out.push_back(c);
        return out;
    });
}

// ---- child

XbpMdiChild::~XbpMdiChild() = default;

bool XbpMdiChild::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpMdiChild") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpMdiChild::createWidget(QWidget* qtParent) {
    auto* area = qobject_cast<QMdiArea*>(qtParent);
    // Without an MDI area as parent no widget is made.
    if (!area) return nullptr;
    auto* client = new ChildClient();
    // The frame Qt wraps around the client becomes this object's widget; the client is reached
    // through it with subOf(w)->widget().
    QMdiSubWindow* sub = area->addSubWindow(client);
    // Closing must not delete the frame, whose life is governed by this object.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(guiimpl::toQt(title));
    if (icon) sub->setWindowIcon(guiimpl::pictureIcon(icon));
    // Both filters are children of the frame and are deleted with it.
    sub->installEventFilter(new CloseRequest(sub));
    sub->installEventFilter(new StateChangeKeepsFocus(sub));
    return sub;
}

void XbpMdiChild::create() {
    if (status() == XBP_STAT_CREATE) return;
    XbpWindow::create();
    // Without a created frame there is nothing to put a drawing area into.
    if (status() != XBP_STAT_CREATE) return;
    // The size given is that of the whole child window; the geometry set below cuts it down to the
    // client, which is smaller by the frame and title bar.
    drawingArea_ = std::make_shared<XbpIWindow>(selfRef(), selfRef(), Point{0, 0}, size);
    drawingArea_->create();
    runInGui([&] {
        QWidget* w = widget();
        if (!w || !drawingArea_->widget()) return;
        auto* client = static_cast<ChildClient*>(subOf(w)->widget());
        client->area = drawingArea_->widget();
        drawingArea_->widget()->setGeometry(client->rect());
    });
}

void XbpMdiChild::destroy() {
    XbpWindow::destroy();
    drawingArea_.reset();
}

QWidget* XbpMdiChild::childContainer() const {
    // While the drawing area has no widget yet, the answer is the bare client.
    if (drawingArea_ && drawingArea_->widget()) return drawingArea_->widget();
    QWidget* w = widget();
    return w ? subOf(w)->widget() : nullptr;
}

std::string XbpMdiChild::getTitle() const {
    return queryWidget(title, [](QWidget* w) { return guiimpl::fromQt(w->windowTitle()); });
}

bool XbpMdiChild::setTitle(const std::string& t) {
    // Kept in the field too, so a title set before create() is used by createWidget() and answered
    // by getTitle().
    title = t;
    return withWidget([&](QWidget* w) { w->setWindowTitle(guiimpl::toQt(t)); });
}

bool XbpMdiChild::activate() {
    return withWidget([](QWidget* w) {
        auto* sub = subOf(w);
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    });
}

bool XbpMdiChild::isActive() const {
    return queryWidget(false, [](QWidget* w) {
        auto* sub = subOf(w);
        return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    });
}

bool XbpMdiChild::setFrameState(int state) {
    return withWidget([&](QWidget* w) {
        auto* sub = subOf(w);
        switch (state) {
            case 1:
                sub->showMinimized();
                break;
            case 2:
                sub->showMaximized();
                break;
            // Any number but 1 and 2 restores the window, so 0 acts like 3.
            default:
                sub->showNormal();
        }
    });
}

int XbpMdiChild::getFrameState() const {
    return queryWidget(3, [](QWidget* w) {
        const auto st = w->windowState();
        // Tested first because a window can carry both flags: one maximised and then minimised
        // answers 1.
        if (st & Qt::WindowMinimized) return 1;
        if (st & Qt::WindowMaximized) return 2;
        return 3;
    });
}

void XbpMdiChild::onClose() {
    // With a slot set the child stays open unless the slot destroys it.
    if (close)
        fire(close);
    else
        destroy();
}

void XbpMdiChild::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    if (nEvent == EVENT_CLOSE)
        onClose();
    else
        XbpWindow::handleEvent(nEvent, mp1, mp2);
}

}  // namespace xpp
